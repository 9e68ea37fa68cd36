/*
 * Tests for ZuzaToolClient, which finds an executable by name or path, runs it with arguments and
 * an environment overlay, and returns its exit status and both output streams as a ProcessResult
 * or throws a typed ZuzaToolError. The resolve tests change HOME, PATH and the working folder
 * through scoped helpers that put them back afterwards. The run tests drive a fake tool program
 * through FAKE_* variables: it can exit, die by a signal, write bulk output, linger, or wait for a
 * release file, and it writes a record of what it saw to the file that lastFakeRecord reads back.
 * The tests cover deadlock-free draining, descriptor hygiene, signal state, UTF-8 repair and
 * concurrent runs.
 */
#include <reelbase/ZuzaToolClient.h>

#include "Executables.h"
#include "FailingPoll.h"
#include "FakeTools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

// POSIX does not declare environ in any header, so it is declared here. It is read to snapshot
// this process's environment and handed to posix_spawn.
extern char** environ;

namespace {

using namespace reelyard::testing;
using reelbase::ProcessResult;
using reelbase::ZuzaToolClient;
using reelbase::ZuzaToolError;
namespace fs = std::filesystem;

// Runs the action and returns the ZuzaToolError it throws; other exception types pass through. If
// nothing is thrown, ADD_FAILURE marks the test failed without stopping it, and a launchFailed
// error is returned so the caller's own expectations still run.
ZuzaToolError captureError(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZuzaToolError& error) {
        return error;
    }
    ADD_FAILURE() << "no ZuzaToolError thrown";
    return ZuzaToolError::launchFailed("(none)");
}

// Keeps the working folder of the process for the test's duration.
class ScopedCwd {
public:
    // old_ is set in the initialiser list before the body changes folders, so the destructor
    // returns to the folder that was current before. The working folder belongs to the whole
    // process, so every thread sees the change.
    explicit ScopedCwd(const fs::path& to) : old_(fs::current_path()) { fs::current_path(to); }
    ~ScopedCwd() { fs::current_path(old_); }

private:
    fs::path old_;
};

// ---- resolving ----

TEST(ZuzaToolResolve, TildeExpandsToHomeAndErrorsCarryTheTextAsGiven) {
    TempDir home;
    makeExecutable(home.path() / "bin" / "tool");
    ScopedEnv homeEnv("HOME", home.path());

    // HOME points at the temporary folder, so the leading "~" expands to it and the existing file
    // resolves to its full path.
    EXPECT_EQ(ZuzaToolClient::resolveExecutable("~/bin/tool"), home.path() / "bin" / "tool");

    fs::remove(home.path() / "bin" / "tool");
    // Once the file is gone, resolving fails, and the error's detail and message quote the text as
    // the caller wrote it, "~" included, not the expanded path.
    ZuzaToolError error = captureError([] { ZuzaToolClient::resolveExecutable("~/bin/tool"); });
    EXPECT_EQ(error.kind(), ZuzaToolError::Kind::executableNotFound);
    EXPECT_EQ(error.detail(), "~/bin/tool");
    EXPECT_STREQ(error.what(), "Required executable not found: ~/bin/tool");
}

// Only a leading "~" is expanded. "~" alone or "~/" uses HOME. "~name" uses that account's home
// folder; the root cases assume root's home is /root. An unknown account and a "~" later in the
// text are left unchanged.
TEST(ZuzaToolResolve, TildeExpansion) {
    ScopedEnv home("HOME", "/home/someone");
    const std::pair<const char*, std::string> cases[] = {
        {"~", "/home/someone"},
        {"~/bin/tool", "/home/someone/bin/tool"},
        {"~root/bin/tool", "/root/bin/tool"},
        {"~root", "/root"},
        {"~no-such-account-here/tool", "~no-such-account-here/tool"},
        {"a~/tool", "a~/tool"},
        {"tool", "tool"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(reelbase::executables::expandTilde(text), expected) << text;
    }
}

TEST(ZuzaToolResolve, PathWithSlashIsRelativeToWorkingFolderAndNeverSearched) {
    TempDir work;
    TempDir searched;
    makeExecutable(searched.path() / "bin" / "tool");
    ScopedEnv path("PATH", searched.path());
    ScopedCwd cwd(work.path());

    // A name containing a slash is looked up only against the working folder. PATH names a folder
    // that holds bin/tool, but the lookup still fails.
    EXPECT_EQ(captureError([] { ZuzaToolClient::resolveExecutable("bin/tool"); }).kind(),
              ZuzaToolError::Kind::executableNotFound);

    makeExecutable(work.path() / "bin" / "tool");
    fs::path resolved = ZuzaToolClient::resolveExecutable("bin/tool");
    EXPECT_TRUE(resolved.is_absolute());
    // fs::equivalent checks that both paths name the same file rather than the same text. The test
    // needs this because the returned path only has to be absolute.
    EXPECT_TRUE(fs::equivalent(resolved, work.path() / "bin" / "tool"));
}

TEST(ZuzaToolResolve, SearchOrder) {
    TempDir dir;
    fs::path first = dir.path() / "first";
    fs::path second = dir.path() / "second";
    makeExecutable(second / "true");
    makeExecutable(second / "tool");
    // Things that never count as an executable file.
    fs::create_directories(first / "tool");
    // The temporary ofstream is closed at the end of this statement, before the permissions
    // change, so "plain" exists as a readable but non-executable file.
    std::ofstream(first / "plain") << "data";
    fs::permissions(first / "plain", fs::perms::owner_read | fs::perms::owner_write);
    makeExecutable(second / "plain");
    fs::create_symlink(second / "tool", first / "linked");

    struct Case {
        const char* label;
        std::optional<std::string> path;
        const char* name;
        std::optional<fs::path> expected; // nullopt: not found
    };
    // first holds a folder named "tool", a non-executable "plain" and a link to second/tool;
    // second holds executables. Each case shows which entry wins. For example, with PATH
    // "first:second", "plain" skips first/plain and resolves to second/plain. The first three
    // cases assume /usr/bin/true exists on the host.
    const Case cases[] = {
        {"PATH folder beats /usr/bin", second.string(), "true", second / "true"},
        {"PATH unset: fixed folders only", std::nullopt, "true", fs::path("/usr/bin/true")},
        {"PATH empty: fixed folders only", std::string(), "true", fs::path("/usr/bin/true")},
        {"empty parts are skipped", "::" + first.string() + "::" + second.string() + ":", "tool",
         second / "tool"},
        {"a directory never resolves", first.string() + ":" + second.string(), "tool",
         second / "tool"},
        {"a file without execute permission is skipped", first.string() + ":" + second.string(),
         "plain", second / "plain"},
        {"a link to an executable resolves as the link", first.string(), "linked",
         first / "linked"},
        {"nothing anywhere", second.string(), "no-such-tool-anywhere", std::nullopt},
        {"empty name", second.string(), "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A nullopt path is the "PATH unset" case; an empty string is the "PATH empty" case. Both
        // fall back to the fixed folders alone.
        ScopedEnv path("PATH", c.path);
        if (c.expected) {
            // The link case expects the link's own path, not the path of the file it points to.
            EXPECT_EQ(ZuzaToolClient::resolveExecutable(c.name), *c.expected);
        } else {
            ZuzaToolError error = captureError([&] { ZuzaToolClient::resolveExecutable(c.name); });
            EXPECT_EQ(error.kind(), ZuzaToolError::Kind::executableNotFound);
            // The detail is the name exactly as given; in the empty-name case it is the empty
            // string.
            EXPECT_EQ(error.detail(), c.name);
        }
    }
}

// A desktop session's PATH often lacks the user's own tool folders.
TEST(ZuzaToolResolve, UserToolFoldersComeAfterPathAndBeforeTheSystemFolders) {
    TempDir home;
    TempDir bin;
    fs::path local = home.path() / ".local" / "bin";
    makeExecutable(local / "tool");
    makeExecutable(local / "sh");
    makeExecutable(bin.path() / "tool");
    // HOME points at the temporary home, which puts its .local/bin first among the fixed folders
    // checked below.
    ScopedEnv homeEnv("HOME", home.path());

    struct Case {
        const char* label;
        std::optional<std::string> path;
        const char* name;
        fs::path expected;
    };
    const Case cases[] = {
        {"PATH first", bin.path().string(), "tool", bin.path() / "tool"},
        {"then ~/.local/bin", std::string(), "tool", local / "tool"},
        {"~/.local/bin before /usr/bin", std::string(), "sh", local / "sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedEnv path("PATH", c.path);
        EXPECT_EQ(ZuzaToolClient::resolveExecutable(c.name), c.expected);
    }
    // The fixed folders in the order they are searched after PATH: the user's folder under HOME
    // first, then four system folders.
    EXPECT_EQ(reelbase::executables::fixedSearchFolders(),
              (std::vector<fs::path>{local, "/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin",
                                     "/usr/bin", "/bin"}));
}

TEST(ZuzaToolResolve, PathsThatAreNoExecutableFile) {
    TempDir dir;
    fs::create_directories(dir.path() / "folder");
    std::ofstream(dir.path() / "data") << "data";
    // The fourth case is 15 bytes with a NUL at index 9. Read as a C string it would be
    // "/bin/true", which exists, so resolving must reject it rather than return /bin/true. The
    // detail keeps all 15 bytes.
    const std::string cases[] = {
        (dir.path() / "folder").string(), (dir.path() / "data").string(),
        (dir.path() / "missing").string(),
        std::string("/bin/true\0/evil", 15), // a NUL would cut the path short
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        ZuzaToolError error = captureError([&] { ZuzaToolClient::resolveExecutable(value); });
        EXPECT_EQ(error.kind(), ZuzaToolError::Kind::executableNotFound);
        EXPECT_EQ(error.detail(), value);
    }
}

// ---- errors ----

TEST(ZuzaToolErrorText, ExactTextsAndEquality) {
    // The fields are executable, arguments, exit status, stdout, stderr, and in "killed" below a
    // sixth true field marking a death by signal, in which case the status holds the signal
    // number.
    ProcessResult quiet{"/bin/x", {"a"}, 3, "out", ""};
    ProcessResult loud{"/bin/x", {"a"}, 1, "", "boom\n"};
    EXPECT_STREQ(ZuzaToolError::executableNotFound("tool").what(),
                 "Required executable not found: tool");
    EXPECT_STREQ(ZuzaToolError::launchFailed("why").what(), "Could not launch film command: why");
    EXPECT_STREQ(ZuzaToolError::commandFailed(quiet).what(), "Zuza command exited 3.");
    // When stderr is non-empty, the message is stderr verbatim, trailing newline included.
    // Otherwise the message reports the exit status.
    EXPECT_STREQ(ZuzaToolError::commandFailed(loud).what(), "boom\n");
    ProcessResult killed{"/bin/x", {"a"}, 9, "", "", true};
    EXPECT_STREQ(ZuzaToolError::commandFailed(killed).what(),
                 "Zuza command was killed by signal 9.");
    // Equality compares the carried results: the killed and the quiet result differ, so their
    // errors are unequal.
    EXPECT_FALSE(ZuzaToolError::commandFailed(killed) == ZuzaToolError::commandFailed(quiet));
    EXPECT_STREQ(ZuzaToolError::invalidJSON("bad").what(),
                 "Zuza command returned invalid JSON: bad");

    EXPECT_EQ(ZuzaToolError::commandFailed(quiet), ZuzaToolError::commandFailed(quiet));
    EXPECT_FALSE(ZuzaToolError::commandFailed(quiet) == ZuzaToolError::commandFailed(loud));
    // The same detail text under two different kinds gives unequal errors, so the kind takes part
    // in equality.
    EXPECT_FALSE(ZuzaToolError::launchFailed("x") == ZuzaToolError::invalidJSON("x"));
    EXPECT_EQ(ZuzaToolError::commandFailed(loud).result()->stderr, "boom\n");
    // Only commandFailed errors carry a ProcessResult; the other kinds return an empty optional.
    EXPECT_FALSE(ZuzaToolError::launchFailed("x").result().has_value());
}

// ---- running ----

class ZuzaToolRun : public ::testing::Test {
protected:
    // Every test in this fixture starts from a fresh client for the fake tool and a fresh
    // temporary folder; recordFile lives inside that folder.
    ZuzaToolClient fake{fakeProgram("fake_tool").string()};
    TempDir dir;
    fs::path recordFile = dir.path() / "record";

    // The settings become the child's environment overlay. FAKE_RECORD is always added so the fake
    // writes its record of argv, folder, environment, descriptors and signals to recordFile.
    ProcessResult runFake(std::map<std::string, std::string> settings,
                          const std::vector<std::string>& arguments = {"x"}) const {
        settings["FAKE_RECORD"] = recordFile.string();
        return fake.run(arguments, settings);
    }
    // Takes the settings by value so they can be moved into the run; it returns the ZuzaToolError
    // the run is expected to throw.
    ZuzaToolError failFake(std::map<std::string, std::string> settings) const {
        return captureError([&] { runFake(std::move(settings)); });
    }
};

TEST_F(ZuzaToolRun, SuccessCarriesEverything) {
    ProcessResult result =
        runFake({{"FAKE_STDOUT", "reply"}, {"FAKE_STDERR", "noise\n"}}, {"a b", "", "--c"});
    EXPECT_EQ(result.executable, fakeProgram("fake_tool"));
    EXPECT_EQ(result.arguments, (std::vector<std::string>{"a b", "", "--c"}));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.stdout, "reply");
    EXPECT_EQ(result.stderr, "noise\n");
    FakeRecord run = lastFakeRecord(recordFile);
    // argv[0] in the child is the full path the client resolved, followed by the arguments
    // unchanged.
    EXPECT_EQ(run.argv,
              (std::vector<std::string>{fakeProgram("fake_tool").string(), "a b", "", "--c"}));
    // No working folder is chosen for the child; it inherits the test process's folder.
    EXPECT_EQ(run.cwd, fs::current_path().string());
}

TEST_F(ZuzaToolRun, FailuresByStatus) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> settings;
        int status;
        std::string text;
    };
    // The status field holds either the exit code or the signal number. The message comes from
    // stderr when there is any, as in "killed by SIGTERM after writing"; otherwise it comes from
    // the status. "exit 9" and "killed by SIGKILL" share status 9 yet get different texts.
    const Case cases[] = {
        {"silent exit 3", {{"FAKE_EXIT", "3"}}, 3, "Zuza command exited 3."},
        {"stderr is the text, untrimmed",
         {{"FAKE_EXIT", "1"}, {"FAKE_STDERR", "word\n"}},
         1,
         "word\n"},
        {"exit 255",
         {{"FAKE_EXIT", "255"}, {"FAKE_STDOUT", "partial"}},
         255,
         "Zuza command exited 255."},
        {"killed by SIGKILL", {{"FAKE_SIGNAL", "9"}}, 9, "Zuza command was killed by signal 9."},
        {"killed by SIGTERM after writing",
         {{"FAKE_SIGNAL", "15"}, {"FAKE_STDERR", "dying"}},
         15,
         "dying"},
        {"killed by SIGSEGV", {{"FAKE_SIGNAL", "11"}}, 11, "Zuza command was killed by signal 11."},
        // A status of 9 is no signal.
        {"exit 9", {{"FAKE_EXIT", "9"}}, 9, "Zuza command exited 9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ZuzaToolError error = failFake(c.settings);
        ASSERT_EQ(error.kind(), ZuzaToolError::Kind::commandFailed);
        EXPECT_EQ(error.result()->exitCode, c.status);
        EXPECT_FALSE(error.result()->succeeded());
        EXPECT_EQ(error.what(), c.text);
        EXPECT_EQ(error.result()->arguments, std::vector<std::string>{"x"});
    }
    // A failed run still keeps what the child wrote to stdout inside the carried result.
    EXPECT_EQ(failFake({{"FAKE_EXIT", "255"}, {"FAKE_STDOUT", "partial"}}).result()->stdout,
              "partial");
}

TEST_F(ZuzaToolRun, FilesThatAreNoProgram) {
    // All three files carry execute permission, so they pass resolution; each then fails at exec,
    // once for lack of a recognised format, once for a missing interpreter, and once for having no
    // content at all.
    makeExecutable(dir.path() / "text", "this is not a program\n");
    makeExecutable(dir.path() / "orphan", "#!/no/such/interpreter\n");
    makeExecutable(dir.path() / "empty", "");
    for (const char* name : {"text", "orphan", "empty"}) {
        SCOPED_TRACE(name);
        fs::path file = dir.path() / name;
        ZuzaToolError error = captureError([&] { ZuzaToolClient(file.string()).run({}, {}); });
        ASSERT_EQ(error.kind(), ZuzaToolError::Kind::launchFailed);
        EXPECT_EQ(std::string(error.what()).rfind("Could not launch film command: ", 0), 0u);
        // The launchFailed detail names the file that could not be started.
        EXPECT_NE(error.detail().find(file.string()), std::string::npos);
    }
    // For a file with no recognised format, the detail includes the system's text for ENOEXEC.
    EXPECT_NE(captureError([&] { ZuzaToolClient((dir.path() / "text").string()).run({}, {}); })
                  .detail()
                  .find("Exec format error"),
              std::string::npos);
    fs::create_directories(dir.path() / "folder");
    // A folder is already rejected by resolution while the client is built or run, so the error is
    // executableNotFound, not launchFailed.
    EXPECT_EQ(
        captureError([&] { ZuzaToolClient((dir.path() / "folder").string()).run({}, {}); }).kind(),
        ZuzaToolError::Kind::executableNotFound);
}

TEST_F(ZuzaToolRun, LargeStreamsInEveryOrderArriveWhole) {
    // Six MiB plus 123 bytes on each stream is far more than a pipe buffers. The child blocks on a
    // full pipe unless the run drains both streams at the same time, so reading one stream to its
    // end first would hang.
    constexpr std::size_t size = 6 * 1024 * 1024 + 123;
    const std::string expectedOut = fakeBulk(false, size);
    const std::string expectedErr = fakeBulk(true, size);
    for (const char* order : {"stderr-first", "stdout-first", "interleaved"}) {
        for (const char* chunk : {"65536", "1000"}) {
            SCOPED_TRACE(std::string(order) + " in chunks of " + chunk);
            ProcessResult result = runFake({{"FAKE_STDOUT_BYTES", std::to_string(size)},
                                            {"FAKE_STDERR_BYTES", std::to_string(size)},
                                            {"FAKE_BULK_ORDER", order},
                                            {"FAKE_BULK_CHUNK", chunk}});
            // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a failure does not print
            // megabytes of output.
            EXPECT_TRUE(result.stdout == expectedOut);
            EXPECT_TRUE(result.stderr == expectedErr);
        }
    }
}

TEST_F(ZuzaToolRun, StreamSizesAtBufferBoundaries) {
    // The sizes sit on either side of 4096 and of 4 MiB, up to 16 MiB. stderr gets half of each,
    // so the 0 and 1 cases send nothing on stderr.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                             std::size_t{4097}, std::size_t{8192}, std::size_t{4} << 20,
                             (std::size_t{4} << 20) + 1, std::size_t{16} << 20}) {
        SCOPED_TRACE(size);
        ProcessResult result = runFake({{"FAKE_STDOUT_BYTES", std::to_string(size)},
                                        {"FAKE_STDERR_BYTES", std::to_string(size / 2)}});
        EXPECT_TRUE(result.stdout == fakeBulk(false, size));
        EXPECT_TRUE(result.stderr == fakeBulk(true, size / 2));
    }
}

TEST_F(ZuzaToolRun, MegabytesOnStderrBeforeTheReply) {
    // 5 << 20 is 5,242,880 bytes on stderr before a short stdout reply. A run that waited on
    // stdout alone would leave the child stuck writing stderr.
    ProcessResult result = runFake({{"FAKE_STDERR_BYTES", std::to_string(5 << 20)},
                                    {"FAKE_BULK_ORDER", "stderr-first"},
                                    {"FAKE_STDOUT", "{\"ok\":true}"}});
    EXPECT_EQ(result.stdout, "{\"ok\":true}");
    EXPECT_EQ(result.stderr.size(), std::size_t{5 << 20});
}

// Lists /proc/self/fd, so it works only on Linux. The directory iterator holds a descriptor of its
// own while counting; that adds the same one to every count, so counts taken before and after the
// runs still compare equally.
std::size_t openDescriptorCount() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A program the child starts may keep its output open long after the child has ended, quiet or
// writing: the run ends soon after the child, with everything the child wrote.
TEST_F(ZuzaToolRun, AProgramLeftBehindWithTheOutputOpenDoesNotHoldTheRun) {
    constexpr std::size_t bulk = 3 << 20;
    struct Case {
        const char* label;
        std::map<std::string, std::string> settings;
        bool fails;
        std::size_t stdoutBytes;
    };
    const Case cases[] = {
        {"quiet", {{"FAKE_STDOUT", "reply"}}, false, 0},
        {"writing every 10 ms",
         {{"FAKE_STDOUT", "reply"}, {"FAKE_LINGER_WRITE_MS", "10"}},
         false,
         0},
        {"after megabytes of output", {{"FAKE_STDOUT_BYTES", std::to_string(bulk)}}, false, bulk},
        {"after a failure", {{"FAKE_STDERR", "broken\n"}, {"FAKE_EXIT", "3"}}, true, 0},
    };
    const std::size_t descriptors = openDescriptorCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::map<std::string, std::string> settings = c.settings;
        // FAKE_LINGER_MS keeps a program that holds the output pipes open for 8 s after the child
        // exits. The 4 s limit below then shows that the run ends with the child rather than
        // waiting for end of file.
        settings["FAKE_LINGER_MS"] = "8000";
        const auto start = std::chrono::steady_clock::now();
        if (c.fails) {
            ZuzaToolError error = failFake(settings);
            EXPECT_EQ(error.what(), std::string("broken\n"));
        } else {
            ProcessResult result = runFake(settings);
            if (c.stdoutBytes > 0) {
                // For bulk output, all 3 MiB must arrive even though end of file never comes
                // before the run stops reading.
                EXPECT_TRUE(result.stdout == fakeBulk(false, c.stdoutBytes)) << "the tail is kept";
            } else {
                EXPECT_EQ(result.stdout.substr(0, 5), "reply");
                // Whatever follows "reply" may only be '.' characters, so output written later by
                // the lingering program may or may not be part of the result.
                EXPECT_EQ(result.stdout.find_first_not_of('.', 5), std::string::npos);
            }
        }
        // The program left behind lives on for seconds; the run must not wait for it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    }
    // A pipe-full on each stream written just before the exit takes several reads after it.
    for (int i = 0; i < 10; ++i) {
        // Each pass is repeated ten times because the loss of the last reads depends on timing.
        // The 2 s linger keeps end of file from arriving, so the run must still read what is
        // buffered after the child exits.
        ProcessResult result = runFake({{"FAKE_STDOUT_BYTES", "60000"},
                                        {"FAKE_STDERR_BYTES", "60000"},
                                        {"FAKE_LINGER_MS", "2000"}});
        EXPECT_TRUE(result.stdout == fakeBulk(false, 60000)) << "run " << i;
        EXPECT_TRUE(result.stderr == fakeBulk(true, 60000)) << "run " << i;
    }
    // Compared with the count taken before the first case, this shows that no pipe end or other
    // descriptor survives a run, whether it ends by timeout, failure or success.
    EXPECT_EQ(openDescriptorCount(), descriptors) << "every descriptor of the runs is closed";
}

TEST_F(ZuzaToolRun, IllFormedUtf8BecomesReplacementCharacters) {
    // Each invalid byte 0xFF and 0xFE becomes U+FFFD (EF BF BD). In "\xc3(" the lead byte is not
    // followed by a continuation byte, so it becomes one U+FFFD and "(" is kept.
    ProcessResult small = runFake({{"FAKE_STDOUT", "ok\xff\xfe!"}, {"FAKE_STDERR", "\xc3("}});
    EXPECT_EQ(small.stdout, "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(small.stderr, "\xEF\xBF\xBD(");

    // Large enough that the two-byte characters straddle the pipe's reads,
    // with one fault deep inside and a sequence cut off at the very end.
    std::string text = "a";
    // "a" plus 300,000 two-byte "é" gives 600,001 valid bytes. A stray 0x80 then becomes one
    // U+FFFD, and the cut-off three-byte lead E2 82 at the end becomes a single U+FFFD, not two.
    for (int i = 0; i < 300000; ++i) {
        text += "\xC3\xA9";
    }
    std::string expected = text;
    text += "\x80xyz\xE2\x82";
    expected += "\xEF\xBF\xBDxyz\xEF\xBF\xBD";
    // The text goes to the fake through a file named by FAKE_REPLY instead of through an
    // environment value.
    ProcessResult large = runFake({{"FAKE_REPLY", dir.write("reply", text).string()}});
    EXPECT_TRUE(large.stdout == expected);

    // The first 600,001 bytes are exactly the valid part, so repairing must leave valid input byte
    // for byte as it was.
    std::string clean = text.substr(0, 600001);
    ProcessResult untouched = runFake({{"FAKE_REPLY", dir.write("clean", clean).string()}});
    EXPECT_TRUE(untouched.stdout == clean);
}

TEST_F(ZuzaToolRun, EnvironmentOverlay) {
    ScopedEnv inherited("REELYARD_INHERITED", "kept");
    ScopedEnv replaced("REELYARD_REPLACED", "old");

    // An empty overlay: exactly our environment, in its order.
    std::vector<std::string> ours;
    {
        // FAKE_RECORD is set in this process's own environment so that the overlay can stay empty.
        // The environ snapshot is taken while it is still set, so it matches what the child saw.
        ScopedEnv record("FAKE_RECORD", recordFile);
        fake.run({}, {});
        for (char** entry = environ; *entry != nullptr; ++entry) {
            ours.push_back(*entry);
        }
    }
    // With an empty overlay, the child's environment equals this process's environment in the same
    // order.
    EXPECT_EQ(lastFakeRecord(recordFile).environment, ours);

    runFake({{"REELYARD_REPLACED", "new"}, {"REELYARD_ADDED", "a=b"}, {"PATH", "/only/here"}});
    FakeRecord run = lastFakeRecord(recordFile);
    EXPECT_EQ(run.env("REELYARD_INHERITED"), "kept");
    EXPECT_EQ(run.env("REELYARD_REPLACED"), "new");
    EXPECT_EQ(run.env("REELYARD_ADDED"), "a=b");
    EXPECT_EQ(run.env("PATH"), "/only/here");
    EXPECT_EQ(
        std::count_if(run.environment.begin(), run.environment.end(),
                      [](const std::string& e) { return e.starts_with("REELYARD_REPLACED="); }),
        1);
    // ours held FAKE_RECORD from the ScopedEnv, and this run supplies it through the overlay
    // instead. Replacing REELYARD_REPLACED and PATH adds no entries, so REELYARD_ADDED is the only
    // extra one.
    EXPECT_EQ(run.environment.size(), ours.size() + 1); // REELYARD_ADDED
}

TEST_F(ZuzaToolRun, UnpassableArgumentsAndEnvironmentsAreRefusedBeforeLaunch) {
    using namespace std::string_literals;
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        const char* reason;
    };
    // Each case is refused before spawning, and the detail names the reason. Names are refused
    // when empty, when they contain "=", or when they contain a NUL; a NUL in a value or an
    // argument is refused too. The second entry of the argument list is reported as "argument 2".
    const Case cases[] = {
        {"empty name", {}, {{"", "v"}}, "empty name"},
        {"name with =", {}, {{"A=B", "v"}}, "contains \"=\""},
        {"NUL in a name", {}, {{"A\0B"s, "v"}}, "NUL"},
        {"NUL in a value", {}, {{"A", "v\0w"s}}, "NUL"},
        {"NUL in an argument", {"ok", "cut\0off"s}, {}, "argument 2 contains a NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto environment = c.environment;
        environment["FAKE_RECORD"] = recordFile.string();
        ZuzaToolError error = captureError([&] { fake.run(c.arguments, environment); });
        ASSERT_EQ(error.kind(), ZuzaToolError::Kind::launchFailed);
        EXPECT_NE(error.detail().find(c.reason), std::string::npos) << error.detail();
        // The fake creates recordFile when it runs, so its absence proves the check came before
        // any child was started.
        EXPECT_FALSE(fs::exists(recordFile)) << "the child was started";
    }
}

TEST_F(ZuzaToolRun, SignalMaskAndDispositionsAreReset) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    // The parent ignores SIGUSR2 and blocks SIGUSR1 during the run; the child must receive neither
    // state.
    sigaction(SIGUSR2, &ignore, &previous);
    sigset_t block;
    sigset_t oldMask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &block, &oldMask);

    runFake({});

    // Both settings are restored right after the run, before any assertion can return early, so
    // later tests do not inherit them.
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGUSR2, &previous, nullptr);
    FakeRecord run = lastFakeRecord(recordFile);
    // glibc's own spawn leaves its two internal signals (32 and 33) ignored,
    // and sigfillset cannot name them; every other signal must be clean.
    const std::uint64_t internal = (std::uint64_t{1} << 31) | (std::uint64_t{1} << 32);
    EXPECT_EQ(std::stoull(run.blockedSignals, nullptr, 16), 0u);
    EXPECT_EQ(std::stoull(run.ignoredSignals, nullptr, 16) & ~internal, 0u);
    EXPECT_FALSE(run.ignoredSignals.empty());
}

TEST_F(ZuzaToolRun, ChildSeesOnlyTheThreeStandardDescriptors) {
    // Opened without close-on-exec, this descriptor would reach the child through a plain exec.
    // Since the child must still see only 0, 1 and 2, the run has to close the others itself.
    int stray = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(stray, 0);
    runFake({});
    ::close(stray);
    FakeRecord run = lastFakeRecord(recordFile);
    std::vector<int> open;
    for (const auto& [fd, target] : run.descriptors) {
        open.push_back(fd);
    }
    EXPECT_EQ(open, (std::vector<int>{0, 1, 2}));
    // stdout and stderr are two separate pipes, not one pipe shared by both streams.
    EXPECT_EQ(run.descriptors[1].rfind("pipe:", 0), 0u);
    EXPECT_EQ(run.descriptors[2].rfind("pipe:", 0), 0u);
    EXPECT_NE(run.descriptors[1], run.descriptors[2]);
}

// Polls every 5 ms, up to 2000 times, so it gives up after about 10 seconds; the return value
// tells whether the file appeared.
bool waitForFile(const fs::path& file) {
    for (int i = 0; i < 2000 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fs::exists(file);
}

TEST_F(ZuzaToolRun, ConcurrentRunsNeverHoldEachOthersPipes) {
    // A quick run is in progress when a slow one starts. If the slow child
    // inherited the quick run's pipe ends, the quick run could not see end of
    // file until the slow child ended.
    fs::path quickRelease = dir.path() / "quick-release";
    fs::path slowRelease = dir.path() / "slow-release";
    fs::path quickStarted = dir.path() / "quick-started";
    fs::path slowStarted = dir.path() / "slow-started";
    fs::path slowRecord = dir.path() / "slow-record";

    auto quick = std::async(std::launch::async, [&] {
        return fake.run({"quick"}, {{"FAKE_STARTED", quickStarted.string()},
                                    {"FAKE_WAIT_FOR", quickRelease.string()},
                                    {"FAKE_STDOUT", "quick done"}});
    });
    // The slow run is started only after the quick child is running, so the quick run's pipe ends
    // already exist when the slow child is spawned.
    ASSERT_TRUE(waitForFile(quickStarted));
    auto slow = std::async(std::launch::async, [&] {
        return fake.run({"slow"}, {{"FAKE_STARTED", slowStarted.string()},
                                   {"FAKE_RECORD", slowRecord.string()},
                                   {"FAKE_WAIT_FOR", slowRelease.string()},
                                   {"FAKE_STDOUT", "slow done"}});
    });
    ASSERT_TRUE(waitForFile(slowStarted));

    dir.write("quick-release", "");
    ASSERT_EQ(quick.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(quick.get().stdout, "quick done");
    // The slow run must still be in progress, which shows the quick run finished without waiting
    // for the slow child.
    EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    dir.write("slow-release", "");
    EXPECT_EQ(slow.get().stdout, "slow done");
    // The slow child had only the three standard descriptors, so none of the quick run's pipe ends
    // reached it.
    EXPECT_EQ(lastFakeRecord(slowRecord).descriptors.size(), 3u);
}

TEST_F(ZuzaToolRun, QuickRunsFinishWhileOneChildIsSlow) {
    fs::path release = dir.path() / "release";
    auto slow = std::async(std::launch::async, [&] {
        return fake.run({"slow"}, {{"FAKE_WAIT_FOR", release.string()}, {"FAKE_STDOUT", "late"}});
    });
    std::vector<std::future<ProcessResult>> quick;
    for (int i = 0; i < 8; ++i) {
        // i is captured by value because the loop goes on changing it; the client is shared by
        // reference among all nine runs.
        quick.push_back(std::async(std::launch::async, [&, i] {
            return fake.run({std::to_string(i)},
                            {{"FAKE_STDOUT", std::to_string(i)},
                             {"FAKE_STDERR_BYTES", std::to_string(256 * 1024)}});
        }));
    }
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(quick[i].wait_for(std::chrono::seconds(10)), std::future_status::ready);
        ProcessResult result = quick[i].get();
        EXPECT_EQ(result.stdout, std::to_string(i));
        // 256 KiB of stderr per run is more than a pipe holds, so each quick run must be drained
        // while the slow run is still blocked.
        EXPECT_EQ(result.stderr.size(), 256u * 1024);
    }
    EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    dir.write("release", "");
    EXPECT_EQ(slow.get().stdout, "late");
}

// Without its output read to the end or its status known, a run has not
// happened as far as the caller can tell.
TEST_F(ZuzaToolRun, FailedPollOrWaitIsALaunchFailureWithTheSystemsReason) {
    // Both of the waitpid case's lambdas capture previous by reference, so the restore puts back
    // exactly the SIGCHLD action that arrange replaced.
    struct sigaction previous {};
    struct Case {
        const char* label;
        std::function<void()> arrange;
        std::function<void()> restore;
        int error;
    };
    const Case cases[] = {
        {"poll fails", [] { reelbase::testing::failNextPoll(ENOMEM); },
         [] { reelbase::testing::failNextPoll(0); }, ENOMEM},
        // With SIGCHLD ignored the system reaps the child itself: waitpid finds none.
        {"waitpid fails",
         [&] {
             struct sigaction ignore {};
             ignore.sa_handler = SIG_IGN;
             ::sigaction(SIGCHLD, &ignore, &previous);
         },
         [&] { ::sigaction(SIGCHLD, &previous, nullptr); }, ECHILD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        ZuzaToolError error = failFake({{"FAKE_STDOUT", "reply"}});
        // Restored before the assertions so that a failing check does not leave SIGCHLD ignored or
        // a poll failure armed for later tests.
        c.restore();
        EXPECT_EQ(error.kind(), ZuzaToolError::Kind::launchFailed);
        std::string reason = std::strerror(c.error);
        // The detail ends with ": " plus strerror of the errno, so the system's reason reaches the
        // caller.
        EXPECT_TRUE(error.detail().ends_with(": " + reason)) << error.detail();
        EXPECT_EQ(std::string(error.what()).rfind("Could not launch film command: ", 0), 0u);
    }
}

// A program that another thread starts while runs start must not inherit a
// run's pipe ends: the run would then wait for that program to end instead of
// its own child. The ends are open for writing only from their creation until
// the child is spawned, so start programs often while many runs start.
TEST_F(ZuzaToolRun, ProgramsStartedElsewhereMeanwhileDoNotHoldTheRunsPipes) {
    // posix_spawn does not search PATH, so sleep is resolved to a full path first.
    const fs::path sleeper = ZuzaToolClient::resolveExecutable("sleep");
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    std::atomic<bool> stop{false};
    std::vector<pid_t> others;
    // posix_spawn without file actions: a plain fork and exec that keeps every
    // descriptor not marked close-on-exec.
    std::thread starter([&] {
        // Keeps spawning 30-second sleepers for as long as the runs go on, capped at 100. only
        // this thread touches others until it is joined.
        while (!stop && others.size() < 100) {
            pid_t pid = -1;
            if (::posix_spawn(&pid, sleeper.c_str(), nullptr, nullptr, argv, environ) == 0) {
                others.push_back(pid);
            }
        }
    });
    std::vector<std::future<void>> runners;
    for (int t = 0; t < 4; ++t) {
        runners.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < 5; ++i) {
                fake.run({"x"}, {});
            }
        }));
    }
    bool ended = true;
    for (auto& runner : runners) {
        // wait_for is on the left of && so that it is called for every runner, even after one has
        // already timed out.
        ended = runner.wait_for(std::chrono::seconds(10)) == std::future_status::ready && ended;
    }
    stop = true;
    starter.join();
    // The sleepers are killed and reaped before the runners' results are collected, so no run is
    // still waiting on a pipe a sleeper inherited.
    for (pid_t pid : others) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    for (auto& runner : runners) {
        // get() rethrows any exception a runner threw, which fails the test.
        runner.get();
    }
    EXPECT_TRUE(ended) << "a run waited for a program that is not its child";
}

} // namespace
