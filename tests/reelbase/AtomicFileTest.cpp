/*
 * Tests detail::writeFileAtomically in both of its modes, an unnamed temporary file and a named
 * one, by passing AtomicWriteCalls subclasses that each override single system calls. Calls forces
 * the named mode by failing openUnnamed with EOPNOTSUPP, and lets a test hook sync and rename to
 * record or pause them; every override still ends in the base call. StoppedWriter forks a child
 * that pauses inside onRename and talks to the parent over two pipes, so a test can hold a writer
 * with its temporary file complete, then kill or release it. The cases cover names with a NUL
 * byte, concurrent writers, sync order around the rename, removal of killed writers' files, and a
 * writer restarting after its own new file is removed.
 */
#include "StoryreelTempFolder.h"

#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace reelbase;
using namespace storyreel_test;

// As on file systems that cannot hold unnamed files: the writer falls back
// to a named temporary file.
class WithoutUnnamedFiles : public detail::AtomicWriteCalls {
public:
    // Failing with EOPNOTSUPP, with errno set before the -1 return, is how the writer learns that
    // unnamed files are unsupported, so it takes its named path.
    int openUnnamed(const fs::path&) const override {
        errno = EOPNOTSUPP;
        return -1;
    }
};

// One run of a test per writer mode; name feeds SCOPED_TRACE so a failure shows which mode it came
// from.
struct Mode {
    const char* name;
    bool unnamedFiles;
};
const Mode kModes[] = {{"unnamed temporary file", true}, {"named temporary file", false}};

// A writer of the given mode that can be watched or stopped at its rename.
class Calls : public detail::AtomicWriteCalls {
public:
    explicit Calls(bool unnamedFiles) : unnamedFiles_(unnamedFiles) {}
    // In named mode the unnamed file is refused just as WithoutUnnamedFiles does; in unnamed mode
    // the real call runs.
    int openUnnamed(const fs::path& folder) const override {
        if (!unnamedFiles_) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return AtomicWriteCalls::openUnnamed(folder);
    }
    // The hook runs before the real sync, so it sees the descriptor in exactly the state that is
    // about to be synced.
    int sync(int fd) const override {
        if (onSync) {
            onSync(fd);
        }
        return AtomicWriteCalls::sync(fd);
    }
    // onRename runs before the real rename; StoppedWriter blocks inside it, so the temporary file
    // stays under its temporary name until the child is released.
    int rename(const fs::path& from, const fs::path& to) const override {
        if (onRename) {
            onRename(from, to);
        }
        return AtomicWriteCalls::rename(from, to);
    }
    // Both hooks are empty unless a test sets them, and sync and rename then pass straight
    // through.
    std::function<void(int)> onSync;
    std::function<void(const fs::path&, const fs::path&)> onRename;

private:
    bool unnamedFiles_;
};

// lstat describes a link itself rather than its target; a failed call is a non-fatal expectation
// and returns the zeroed struct.
struct stat statOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info;
}

TEST(HandoffAtomicFile, NameWithANulByteIsRefused) {
    TemporaryFolder temp;
    // The string(pointer, 2) constructor keeps the embedded NUL, so the path's native string holds
    // a NUL followed by 'x'.
    fs::path file = (temp.path() / "h.json").string() + std::string("\0x", 2);
    try {
        detail::writeFileAtomically(file, "bytes");
        ADD_FAILURE() << "written";
    } catch (const fs::filesystem_error& error) {
        // The name is refused with invalid_argument before anything is created, so the folder must
        // stay empty.
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::invalid_argument));
    }
    EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{});
}

// Each writer also clears the others' temporary files away: none may take a
// file that another is still writing.
TEST(HandoffAtomicFile, ConcurrentWritersLeaveOneCompleteFile) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TemporaryFolder temp;
        fs::path file = temp.path() / "f.json";
        std::vector<std::string> contents;
        for (int i = 0; i < 8; ++i) {
            // 200000 bytes of one letter per writer, 'a' to 'h', so a torn or mixed file would
            // match none of the eight contents.
            contents.push_back(std::string(200000, static_cast<char>('a' + i)));
        }
        // One Calls object is shared by all eight threads; its hooks stay empty, so the threads
        // only read it.
        Calls calls(mode.unnamedFiles);
        std::atomic<int> failures{0};
        std::vector<std::thread> writers;
        for (const std::string& content : contents) {
            // content refers to an element of contents, which outlives every thread because all of
            // them are joined below.
            writers.emplace_back([&] {
                for (int round = 0; round < 5; ++round) {
                    try {
                        // 8 writers times 5 rounds gives 40 writes to one target, and each must
                        // succeed.
                        detail::writeFileAtomically(file, content, calls);
                    } catch (const fs::filesystem_error&) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
        EXPECT_EQ(failures, 0);
        std::string result = readText(file);
        // The surviving file must equal one writer's whole content.
        EXPECT_NE(std::find(contents.begin(), contents.end(), result), contents.end());
        // No temporary file may be left behind: the target is the only entry.
        EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"f.json"});
    }
}

// A power cut after the rename must find the new file complete and its name
// in the folder: the data is synced before the rename, the folder after it.
TEST(HandoffAtomicFile, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TemporaryFolder temp;
        fs::path file = temp.path() / "h.json";
        // An existing target, so the rename replaces a file.
        writeText(file, "old");
        struct Step {
            std::string what;
            struct stat synced;
        };
        std::vector<Step> steps;
        Calls calls(mode.unnamedFiles);
        // fstat inside the hook records which file the synced descriptor refers to.
        calls.onSync = [&](int fd) {
            struct stat info {};
            EXPECT_EQ(::fstat(fd, &info), 0);
            steps.push_back({"sync", info});
        };
        calls.onRename = [&](const fs::path&, const fs::path& to) {
            // A rename records only the target's file name, with an empty stat.
            steps.push_back({"rename to " + to.filename().string(), {}});
        };
        detail::writeFileAtomically(file, "new bytes", calls);

        // Exactly three steps: sync the new data, rename over h.json, then sync again.
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(steps[0].what, "sync");
        EXPECT_EQ(steps[1].what, "rename to h.json");
        EXPECT_EQ(steps[2].what, "sync");
        struct stat written = statOf(file);
        struct stat folder = statOf(temp.path());
        EXPECT_TRUE(S_ISREG(steps[0].synced.st_mode));
        // The first synced inode equals the target's inode after the write, so the synced
        // descriptor was the renamed new file; 9 is the length of "new bytes".
        EXPECT_EQ(steps[0].synced.st_ino, written.st_ino) << "the new file is synced";
        EXPECT_EQ(steps[0].synced.st_size, 9);
        // The last sync is on a directory whose inode is the folder's.
        EXPECT_TRUE(S_ISDIR(steps[2].synced.st_mode));
        EXPECT_EQ(steps[2].synced.st_ino, folder.st_ino) << "its folder is synced";
        EXPECT_EQ(readText(file), "new bytes");
    }
}

// A forked writer that stops just before its rename, with its temporary file
// complete and named, until it is released or killed.
class StoppedWriter {
public:
    // The child writes one byte on stopped when it reaches its rename, then blocks reading
    // release; the parent keeps only the read end of stopped and the write end of release.
    StoppedWriter(const fs::path& file, const std::string& bytes, bool unnamedFiles) {
        int stopped[2];
        int release[2];
        if (::pipe(stopped) != 0 || ::pipe(release) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        // The child leaves through _exit, which skips atexit handlers and static destructors; its
        // exit code is 0 when the write succeeded and 1 on any exception.
        if (pid_ == 0) {
            ::close(stopped[0]);
            ::close(release[1]);
            Calls calls(unnamedFiles);
            calls.onRename = [&](const fs::path&, const fs::path&) {
                char byte = 's';
                // The results are ignored: if the parent closes release, the read returns at once
                // and the rename goes ahead.
                ssize_t ignored = ::write(stopped[1], &byte, 1);
                ignored = ::read(release[0], &byte, 1);
                (void)ignored;
            };
            int code = 0;
            try {
                detail::writeFileAtomically(file, bytes, calls);
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        ::close(stopped[1]);
        ::close(release[0]);
        stopped_ = stopped[0];
        release_ = release[1];
    }
    StoppedWriter(const StoppedWriter&) = delete;
    StoppedWriter& operator=(const StoppedWriter&) = delete;
    // A child that was neither released nor killed is killed here, so no writer outlives the test;
    // both pipe ends are closed in every case.
    ~StoppedWriter() {
        if (pid_ > 0) {
            kill();
        }
        ::close(stopped_);
        ::close(release_);
    }
    // Until the writer reaches its rename.
    bool waitStopped() {
        char byte = 0;
        ssize_t count;
        do {
            // A read interrupted by a signal is retried. Any other failure returns false, and so
            // does end of file, which happens when the child exits without stopping.
            count = ::read(stopped_, &byte, 1);
        } while (count < 0 && errno == EINTR);
        return count == 1;
    }
    // SIGKILL followed by waitpid reaps the child with its temporary file left exactly as it was
    // at the pause; setting pid_ to -1 keeps the destructor from killing again.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Lets it finish; its exit status, 0 when the write succeeded.
    int release() {
        char byte = 'r';
        EXPECT_EQ(::write(release_, &byte, 1), 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A death by signal maps to 128 plus the signal number, as shells do; SIGKILL (9) gives
        // 137, never 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // -1 means there is no live child.
    pid_t pid_ = -1;
    int stopped_ = -1;
    int release_ = -1;
};

// Writers killed with their temporary file named leave it behind; the next
// write of the same target removes those, and only those: not a live
// writer's, and nothing that is not exactly such a file.
TEST(HandoffAtomicFile, AWriteRemovesWhatKilledWritersOfTheSameTargetLeft) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        TemporaryFolder temp;
        fs::path folder = temp.path() / "out";
        fs::path file = folder / "h.json";
        writeText(file, "old");
        writeText(temp.path() / "outside", "outside");
        // Near-miss names that must survive: suffixes one letter short or long, upper case, a
        // trailing underscore, no leading dot or two, another target's name, and right-looking
        // names that are a folder, a link or a FIFO.
        const std::vector<std::string> others = {
            ".h.json.tmp-abcdefghijk",   ".h.json.tmp-abcdefghijklm", ".h.json.tmp-ABCDEFGHIJKL",
            ".h.json.tmp-abcdefghijk_",  "h.json.tmp-abcdefghijkl",   "..h.json.tmp-abcdefghijk",
            ".g.json.tmp-abcdefghijkl",  ".h.json.tmp-folder000000",  ".h.json.tmp-link00000000",
            ".h.json.tmp-fifo00000000",
        };
        for (const std::string& name : others) {
            // The name picks the kind of entry: a folder with content, a link out of the folder, a
            // FIFO, or a plain file.
            if (name.find("folder") != std::string::npos) {
                fs::create_directories(folder / name / "inner");
            } else if (name.find("link") != std::string::npos) {
                // The link points at a file outside the folder, whose content is checked at the
                // end to show the link was not followed.
                fs::create_symlink(temp.path() / "outside", folder / name);
            } else if (name.find("fifo") != std::string::npos) {
                ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
            } else {
                writeText(folder / name, "keep");
            }
        }
        std::vector<std::string> expected = others;
        expected.push_back("h.json");
        std::sort(expected.begin(), expected.end());

        // Three writers are paused at their rename, then a fourth; only the first three are
        // killed.
        std::vector<std::unique_ptr<StoppedWriter>> killed;
        for (int i = 0; i < 3; ++i) {
            killed.push_back(std::make_unique<StoppedWriter>(file, "killed", mode.unnamedFiles));
            ASSERT_TRUE(killed.back()->waitStopped());
        }
        StoppedWriter live(file, "live", mode.unnamedFiles);
        ASSERT_TRUE(live.waitStopped());
        for (auto& writer : killed) {
            writer->kill();
        }
        // Each of the four paused writers holds one named temporary file, hence the 4 extra
        // entries.
        ASSERT_EQ(folderEntries(folder).size(), expected.size() + 4);

        // This write must remove the three killed writers' files and keep the live writer's file.
        detail::writeFileAtomically(file, "later", Calls(mode.unnamedFiles));
        EXPECT_EQ(readText(file), "later");
        std::vector<std::string> left = folderEntries(folder);
        // One entry beyond the expected names remains: the live writer's file.
        ASSERT_EQ(left.size(), expected.size() + 1) << "the live writer's file stays";
        std::vector<std::string> leftOthers;
        // Drops that one unknown name; what is left must be exactly the near-miss names plus
        // h.json.
        std::copy_if(left.begin(), left.end(), std::back_inserter(leftOthers),
                     [&](const std::string& name) {
                         return std::find(expected.begin(), expected.end(), name) !=
                                expected.end();
                     });
        EXPECT_EQ(leftOthers, expected);

        // Releasing the live writer lets its rename land after "later", so "live" wins and its
        // temporary name disappears.
        EXPECT_EQ(live.release(), 0);
        EXPECT_EQ(readText(file), "live");
        EXPECT_EQ(folderEntries(folder), expected);
        EXPECT_EQ(readText(temp.path() / "outside"), "outside");
        // The folder-shaped entry was not emptied: its inner folder still exists.
        EXPECT_TRUE(fs::is_directory(folder / ".h.json.tmp-folder000000" / "inner"));
    }
}

// Between creating its named file and locking it, a writer's file looks like
// litter to another write, which may remove it: the writer then starts again.
TEST(HandoffAtomicFile, AWriterWhoseNewFileIsRemovedAsLitterStartsAgain) {
    TemporaryFolder temp;
    fs::path file = temp.path() / "h.json";
    // Forces named mode and, on the first createNamed only, runs a whole second write of the same
    // target inside that call, before the caller can lock its new file.
    class RemovedOnce : public WithoutUnnamedFiles {
    public:
        explicit RemovedOnce(fs::path target) : target_(std::move(target)) {}
        int createNamed(const fs::path& candidate) const override {
            int fd = WithoutUnnamedFiles::createNamed(candidate);
            // creations_++ == 0 is true only the first time, so the nested write happens once and
            // the retry is left alone.
            if (creations_++ == 0) {
                detail::writeFileAtomically(target_, "other", WithoutUnnamedFiles());
                // The nested write must have removed the fresh candidate as litter.
                EXPECT_FALSE(fs::exists(candidate)) << "taken for litter";
            }
            // The returned descriptor still refers to the removed file; the test expects the
            // writer to start again.
            return fd;
        }
        mutable int creations_ = 0;

    private:
        fs::path target_;
    };
    RemovedOnce calls(file);
    detail::writeFileAtomically(file, "mine", calls);
    // Two creations: the first file, which was removed, and the retry.
    EXPECT_EQ(calls.creations_, 2);
    // The retry's content lands last, so "mine" replaces "other".
    EXPECT_EQ(readText(file), "mine");
    EXPECT_EQ(folderEntries(temp.path()), std::vector<std::string>{"h.json"});
}

} // namespace
