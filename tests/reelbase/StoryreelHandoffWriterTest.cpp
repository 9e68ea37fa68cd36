/*
 * Tests Builder::write, which encodes a StoryreelHandoff to a file and returns its hash, together
 * with decodeStoryreelHandoff, which reads such a file back. The fixture builds one handoff from a
 * small project written into a temporary folder. Each test writes that handoff, or a changed copy,
 * and checks the bytes, the key order, the file mode, and what is left on disk after a failed or
 * interrupted write. The failure tests fork a child with a file-size limit, so the write breaks
 * part way without changing the limits of the test process. The last test races a thread that
 * keeps replacing the target file.
 */
#include "StoryreelTestSupport.h"

#include "Sha256.h"
#include "StoryreelHandoffJson.h"

#include <reelbase/StoryreelHandoffBuilder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace reelbase;
using namespace storyreel_test;
using Builder = StoryreelHandoffBuilder;

class HandoffWriterTest : public ::testing::Test {
protected:
    // Builds a project with two shots and one keyframe artifact for shot s1, so the encoded
    // handoff has one asset, one shot with a keyframe id and one without.
    StoryreelHandoff handoff() {
        fs::path root = temp.path() / "alpha";
        nlohmann::json project = projectJson();
        nlohmann::json plan = planJson();
        // Shot s2 gets no artifact, so the first test can check that s2's keyframeAssetId key is
        // left out.
        plan["shots"] = {shotJson("s1", 1.25), shotJson("s2", 0.5)};
        // Only width is set, so the encoded project has width 1280 and no height key.
        plan["target"] = {{"width", 1280}};
        writeText(root / "frames" / "s1.png", "frame");
        // The artifact's hash is taken from the same "frame" bytes written to frames/s1.png two
        // lines up.
        project["artifacts"] = {
            artifactJson("shot-keyframe", "frames/s1.png", detail::sha256Bytes("frame"))};
        // A nullptr treatment means writeProject writes no treatment file and removes any earlier
        // one.
        writeProject(root, project, plan, nullptr);
        return Builder::build(ZuzaProjectLoader::load(root / "run.json"), root.string(),
                              "2026-03-01T10:00:00Z");
    }

    // Owns every file the tests create; its destructor removes the whole folder after each test.
    TemporaryFolder temp;
};

// Walks the file's own key order.
void expectSortedKeys(const nlohmann::ordered_json& value, const std::string& where) {
    // Objects are checked level by level, and the recursion extends where, so a failure reads like
    // "document.shots[0]: id".
    if (value.is_object()) {
        std::string previous;
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The test is strict, so a duplicate key fails as well as a key out of order; with
            // keys b then a the message is "document: a".
            EXPECT_TRUE(first || previous < it.key()) << where << ": " << it.key();
            previous = it.key();
            first = false;
            expectSortedKeys(it.value(), where + "." + it.key());
        }
    } else if (value.is_array()) {
        // Array elements keep their order; only objects inside them are checked.
        for (std::size_t i = 0; i < value.size(); ++i) {
            expectSortedKeys(value[i], where + "[" + std::to_string(i) + "]");
        }
    }
}

TEST_F(HandoffWriterTest, WritesSortedPrettyJsonThatReadsBackEqual) {
    StoryreelHandoff original = handoff();
    fs::path file = temp.path() / "alpha" / "exports" / "storyreel" / "zuza-storyreel-handoff.json";
    // The returned hash is compared with the hash of the file on disk and with the hash of the
    // text read back, so all three must agree.
    std::string hash = Builder::write(original, file);

    EXPECT_EQ(hash, Builder::sha256(file));
    std::string text = readText(file);
    EXPECT_EQ(hash, detail::sha256Bytes(text));
    // Round trip: decoding the written text gives a handoff equal to the one passed in.
    EXPECT_EQ(decodeStoryreelHandoff(text), original);

    EXPECT_NE(text.find("\"relativePath\": \"frames/s1.png\""), std::string::npos) << text;
    // Slashes are written unescaped, which is why the relativePath search above finds the literal
    // "frames/s1.png".
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    // No null anywhere, so absent optionals are left out of the text rather than written as null.
    EXPECT_EQ(text.find("null"), std::string::npos);
    // A two-space indent before the top-level "assets" key shows the output is pretty-printed.
    EXPECT_NE(text.find("\n  \"assets\": ["), std::string::npos) << "pretty-printed";
    // ordered_json keeps the keys in file order, so expectSortedKeys sees the order as written and
    // not the order of a sorted map.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(text);
    expectSortedKeys(document, "document");

    // Absent optionals leave their keys out.
    EXPECT_FALSE(document["project"].contains("logline"));
    EXPECT_FALSE(document["project"].contains("height"));
    EXPECT_EQ(document["project"]["width"], 1280);
    // Only s1 has an artifact, so only s1 carries keyframeAssetId.
    EXPECT_TRUE(document["shots"][0].contains("keyframeAssetId"));
    EXPECT_FALSE(document["shots"][0].contains("clipAssetId"));
    EXPECT_FALSE(document["shots"][1].contains("keyframeAssetId"));
}

TEST_F(HandoffWriterTest, HandoffWithoutAssetsWritesAnEmptyList) {
    StoryreelHandoff original = handoff();
    // The keyframe ids are cleared as well, so no shot refers to an asset that is no longer in the
    // list.
    original.assets.clear();
    for (auto& shot : original.shots) {
        shot.keyframeAssetId.reset();
    }
    fs::path file = temp.path() / "h.json";
    Builder::write(original, file);
    nlohmann::json document = nlohmann::json::parse(readText(file));
    // An empty assets list is written as [] and not left out, because the decoder requires the key
    // (see "assets missing" below).
    EXPECT_EQ(document["assets"], nlohmann::json::array());
    EXPECT_EQ(decodeStoryreelHandoff(readText(file)), original);
}

// Unknown keys, at the top and inside a shot, must be ignored; each broken copy below must fail
// with json::DecodeError.
TEST_F(HandoffWriterTest, DecodingFollowsTheRecordRule) {
    nlohmann::json document = toJson(handoff());
    document["extra"] = {{"ignored", true}};
    document["shots"][0]["unknown"] = 1;
    EXPECT_NO_THROW(decodeStoryreelHandoff(document.dump()));

    const std::vector<std::pair<const char*, std::function<void(nlohmann::json&)>>> broken = {
        {"assets missing", [](auto& d) { d.erase("assets"); }},
        {"proof incomplete", [](auto& d) { d["proof"].erase("delivery"); }},
        {"fractional start", [](auto& d) { d["shots"][0]["timelineStartMilliseconds"] = 1.5; }},
        {"bytes as text", [](auto& d) { d["assets"][0]["bytes"] = "11"; }},
        {"null source", [](auto& d) { d["source"] = nullptr; }},
    };
    // Each case breaks a fresh copy, so every failure comes from that case alone.
    for (const auto& [name, breakIt] : broken) {
        SCOPED_TRACE(name);
        nlohmann::json copy = document;
        breakIt(copy);
        EXPECT_THROW(decodeStoryreelHandoff(copy.dump()), json::DecodeError);
    }
    // A NUL byte and a stray brace after a valid document must fail; the two-argument std::string
    // is needed because a plain literal would end at the NUL.
    EXPECT_THROW(decodeStoryreelHandoff(document.dump() + std::string("\0{", 2)),
                 json::DecodeError);
}

TEST_F(HandoffWriterTest, ReplacedFileGetsTheModeOfANewFile) {
    fs::path file = temp.path() / "h.json";
    writeText(file, "old");
    // The old file is first set to 0600, so a later result of 0666 & ~mask shows its mode was not
    // carried over.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // The umask is restored before the asserts, so a failing ASSERT cannot leave the process with
    // a test mask.
    for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        mode_t previous = ::umask(mask);
        Builder::write(handoff(), file);
        ::umask(previous);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // With mask 027 the expected mode is 0666 & ~027 = 0640; with mask 0 it is 0666.
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
        // Only the fixture's project folder and the target remain, so no temporary file is left
        // beside the target.
        EXPECT_EQ(folderEntries(temp.path()), (std::vector<std::string>{"alpha", "h.json"}));
    }
}

TEST_F(HandoffWriterTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    StoryreelHandoff good = handoff();
    fs::path folder = temp.path() / "out";
    fs::path file = folder / "h.json";
    writeText(file, "old content");

    // Not UTF-8: encoding fails before anything on disk is touched.
    StoryreelHandoff badText = good;
    badText.project.title = "\xff\xfe";
    EXPECT_THROW(Builder::write(badText, file), nlohmann::json::exception);
    // The parent folder "new" does not exist, so the check below shows that encoding fails before
    // any folder is created.
    EXPECT_THROW(Builder::write(badText, temp.path() / "new" / "h.json"),
                 nlohmann::json::exception);
    EXPECT_FALSE(fs::exists(temp.path() / "new"));

    // The target is a folder with content: the rename fails after the data was written.
    fs::create_directories(folder / "taken.json" / "inner");
    EXPECT_THROW(Builder::write(good, folder / "taken.json"), fs::filesystem_error);
    // The folder that blocked the rename is left as it was, contents included.
    EXPECT_TRUE(fs::is_directory(folder / "taken.json" / "inner"));

    // A parent that is a file cannot be created.
    EXPECT_THROW(Builder::write(good, file / "h.json"), fs::filesystem_error);

    // Writing itself fails part way: the file-size limit is hit in a child
    // process, so this process keeps its limits.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ignores SIGXFSZ, so hitting the limit makes the write fail with an error instead
    // of killing the process, unlike the next test.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Files may grow to at most 64 bytes in the child, so the write is cut short part way.
        struct rlimit limit = {64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Exit codes: 0 for the expected file_too_large error, 1 if write did not throw, 2 for
        // another filesystem error and 3 for any other exception. The child ends with _exit, so
        // its copy of the fixture never runs remove_all on the shared folder.
        int code = 1;
        try {
            Builder::write(good, file);
        } catch (const fs::filesystem_error& error) {
            code = error.code() == std::errc::file_too_large ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Anything but 0 means the child saw the wrong outcome; the code tells which.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // After all the failures above, the old content is still intact.
    EXPECT_EQ(readText(file), "old content");
    // Only the target and the blocking folder remain, so no failed write left a temporary file in
    // this folder.
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"h.json", "taken.json"}));
}

// The file-size limit kills the writing process part way through, as a kill
// from outside would: neither the target nor a temporary file may change.
TEST_F(HandoffWriterTest, ProcessKilledMidWriteLeavesNoTemporaryFile) {
    StoryreelHandoff good = handoff();
    fs::path folder = temp.path() / "out";
    fs::path file = folder / "h.json";
    writeText(file, "old content");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No core file is written when the signal kills the child.
        struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // SIGXFSZ keeps its default action here, so passing 64 bytes kills the child in the middle
        // of the write.
        struct rlimit limit = {64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The write is expected never to return; if it did, _exit(0) would make WIFSIGNALED false
        // and the test fail.
        Builder::write(good, file);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(readText(file), "old content");
    // The folder holds only the target, so the killed write left no temporary file.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"h.json"});
}

// Another writer keeps replacing the file: what write() returns is still the
// hash of the bytes it wrote, never of what it could read back.
TEST_F(HandoffWriterTest, ReturnsTheHashOfItsOwnBytesWhileAnotherWriterReplacesTheFile) {
    StoryreelHandoff good = handoff();
    fs::path file = temp.path() / "h.json";
    // The first write, with no rival running, gives the reference hash.
    std::string expected = Builder::write(good, file);
    ASSERT_EQ(expected, Builder::sha256(file));

    std::atomic<bool> done{false};
    // The rival keeps renaming whole files over the target until done is set, so the target
    // changes while write is still running.
    std::thread rival([&] {
        for (int i = 0; !done; ++i) {
            // It alternates between two staging names, so the next file can be written while the
            // last rename is still settling.
            fs::path staged = temp.path() / ("rival-" + std::to_string(i % 2));
            writeText(staged, "rival " + std::to_string(i));
            std::error_code ignored;
            // Rename errors are ignored; the rival only needs to keep replacing the file and must
            // not stop the loop.
            fs::rename(staged, file, ignored);
        }
    });
    int wrong = 0;
    for (int round = 0; round < 100; ++round) {
        // Every round writes the same handoff, so any hash other than expected counts as wrong.
        if (Builder::write(good, file) != expected) {
            ++wrong;
        }
    }
    // done is atomic so the rival thread sees the change; join comes before the check, so the
    // rival stops touching the folder before the test ends.
    done = true;
    rival.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
