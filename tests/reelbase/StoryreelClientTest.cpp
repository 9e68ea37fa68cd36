/*
 * Tests the JSON coding of the import receipt and the StoryreelClient that runs the editor
 * program. The client tests run the program returned by fakeProgram and steer it through
 * FAKE_STORYREEL_* environment variables. The program logs its argument vector and environment to
 * the record file that lastRun reads back, answers with the text of the reply file, and can be set
 * to exit with a status or write to standard error. Fixture members are built in declaration
 * order, so the temporary folder exists before the paths inside it are set. Each test checks
 * either the receipt the client returns or the ZuzaToolError kind and text it throws.
 */
#include "FakeTools.h"

#include "StoryreelImportReceiptJson.h"
#include "ToolReply.h"

#include <reelbase/StoryreelClient.h>
#include <reelbase/ZuzaToolError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// environ is the POSIX list of this process's environment strings. It is read so it can be
// compared with what the child process saw.
extern char** environ;

namespace {

using namespace reelbase;
using reelyard::testing::fakeProgram;
using reelyard::testing::FakeRecord;
using reelyard::testing::lastFakeRecord;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;

// Decodes through decodeToolReply, so a reply that is not a receipt throws ZuzaToolError of kind
// invalidJSON rather than a record error.
StoryreelImportReceipt decodeReceipt(std::string_view text) {
    return decodeToolReply<StoryreelImportReceipt>(text);
}

TEST(StoryreelImportReceipt, DecodesSnakeCaseKeys) {
    struct Case {
        const char* name;
        const char* reply;
        StoryreelImportReceipt expected;
    };
    // Keys are snake_case, and a null value counts as absent. Unknown keys are skipped, including
    // camel-case spellings, so "importedAssets":3 leaves importedAssets empty. Expected receipts
    // list their fields in the order ok, project id, episode id, scenes, shots, assets, url.
    const std::vector<Case> cases = {
        {"every key",
         R"({"ok":true,"project_id":"p1","episode_id":"e1","imported_scenes":2,
             "imported_shots":5,"imported_assets":12,"project_url":"storyreel://p1"})",
         {true, "p1", "e1", 2, 5, 12, "storyreel://p1"}},
        {"ok false is a receipt", R"({"ok":false,"project_id":"p1"})", {false, "p1"}},
        {"nulls are absent",
         R"({"ok":true,"project_id":"p1","episode_id":null,"imported_assets":null,
             "project_url":null})",
         {true, "p1"}},
        {"extra and camel-case keys are ignored",
         R"({"ok":true,"project_id":"p1","importedAssets":3,"extra":{"x":[1]}})",
         {true, "p1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeReceipt(c.reply), c.expected);
    }
}

TEST(StoryreelImportReceipt, ReplyThatIsNoReceiptIsInvalidJson) {
    // Every reply here must fail as invalidJSON. A camel-case project id counts as a missing key,
    // ok must be a real boolean, and counts must be whole numbers. Bytes after the object, even
    // after a NUL, reject the whole text.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"camel-case project id", R"({"ok":true,"projectId":"p1"})"},
        {"a NUL byte after the receipt",
         std::string(R"({"ok":true,"project_id":"p1"})") + std::string("\0junk", 5)},
        {"ok missing", R"({"project_id":"p1"})"},
        {"ok as text", R"({"ok":"true","project_id":"p1"})"},
        {"ok null", R"({"ok":null,"project_id":"p1"})"},
        {"count with a fraction", R"({"ok":true,"project_id":"p1","imported_assets":1.5})"},
        {"count as text", R"({"ok":true,"project_id":"p1","imported_shots":"5"})"},
        {"not an object", R"([{"ok":true,"project_id":"p1"}])"},
        {"not JSON", "imported 3 assets"},
        {"empty", ""},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        try {
            decodeReceipt(reply);
            ADD_FAILURE() << "decoded";
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error.kind(), ZuzaToolError::Kind::invalidJSON);
            // rfind from position 0 checks only that the message begins with the fixed prefix. The
            // rest of the message is not compared.
            EXPECT_EQ(std::string(error.what()).rfind("Zuza command returned invalid JSON: ", 0),
                      0u)
                << error.what();
        }
    }
}

// An absent optional is left out of the encoded object instead of being written as null, and the
// full receipt decodes back to an equal value.
TEST(StoryreelImportReceipt, EncodesSnakeCaseKeysAndLeavesAbsentOnesOut) {
    EXPECT_EQ(toJson(StoryreelImportReceipt{false, "p1"}),
              nlohmann::json::parse(R"({"ok":false,"project_id":"p1"})"));
    StoryreelImportReceipt full{true, "p1", "e1", 2, 5, 12, "storyreel://p1"};
    nlohmann::json encoded = toJson(full);
    EXPECT_EQ(encoded, nlohmann::json::parse(R"({"ok":true,"project_id":"p1","episode_id":"e1",
        "imported_scenes":2,"imported_shots":5,"imported_assets":12,
        "project_url":"storyreel://p1"})"));
    EXPECT_EQ(decodeReceipt(encoded.dump()), full);
}

// Runs the stand-in editor; every test gets its own record and reply.
class StoryreelClientTest : public ::testing::Test {
protected:
    // Rewrites the same reply file that FAKE_STORYREEL_REPLY names, so the next run of the program
    // answers with the new text.
    void reply(const std::string& text) { replyFile = dir.write("reply.json", text); }

    FakeRecord lastRun() const { return lastFakeRecord(recordFile); }

    TempDir dir;
    std::filesystem::path recordFile = dir.path() / "record";
    // The default reply is the minimal successful receipt {true, "p1"}, which most tests expect
    // back.
    std::filesystem::path replyFile = dir.write("reply.json", R"({"ok":true,"project_id":"p1"})");
    ScopedEnv record{"FAKE_STORYREEL_RECORD", recordFile};
    ScopedEnv replyEnv{"FAKE_STORYREEL_REPLY", replyFile};
    // The exit and standard-error variables start with no value, so a run exits normally and
    // quietly unless a test sets them.
    ScopedEnv exitEnv{"FAKE_STORYREEL_EXIT", std::nullopt};
    ScopedEnv stderrEnv{"FAKE_STORYREEL_STDERR", std::nullopt};
    StoryreelClient client{fakeProgram("storyreel").string()};
    // The manifest path has a space in one folder name. The shown tests never create the file.
    std::filesystem::path manifest =
        dir.path() / "Night Ferry" / "exports" / "storyreel" / "zuza-storyreel-handoff.json";
};

TEST_F(StoryreelClientTest, PassesTheImportArgumentVectorAndOurEnvironment) {
    // This variable is set only inside the test and must reach the child unchanged, which shows
    // that the client passes on the whole environment as it is.
    ScopedEnv probe("REELYARD_STORYREEL_PROBE", "kept as it is");
    struct Case {
        const char* name;
        std::function<StoryreelImportReceipt()> call;
        std::vector<std::string> arguments;
    };
    const std::string path = manifest.string(); // with a space: still one argument
    const std::vector<Case> cases = {
        {"import",
         [&] { return client.importZuza(manifest); },
         {"production", "import-film", path, "--output", "json"}},
        {"dry run",
         [&] { return client.validateZuza(manifest); },
         {"production", "import-film", path, "--dry-run", "--output", "json"}},
    };
    // Both lists are sorted, so only the set of entries is compared and their order is not.
    std::vector<std::string> ours;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        ours.emplace_back(*entry);
    }
    std::sort(ours.begin(), ours.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), (StoryreelImportReceipt{true, "p1"}));
        FakeRecord run = lastRun();
        EXPECT_EQ(run.arguments(), c.arguments);
        // argv[0] is the executable path given to the client. arguments() holds what follows it,
        // which is why the manifest sits at index 2.
        EXPECT_EQ(run.argv.at(0), fakeProgram("storyreel").string());
        std::vector<std::string> seen = run.environment;
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, ours);
    }
}

// The manifest name starts with a dash. The client joins it onto the working folder, so the child
// receives an absolute path that cannot be read as an option.
TEST_F(StoryreelClientTest, RelativeManifestIsPassedAsAnAbsolutePath) {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    client.validateZuza("-handoff.json");
    std::filesystem::current_path(previous);
    EXPECT_EQ(lastRun().arguments().at(2), (dir.path() / "-handoff.json").string());
}

// The working folder was removed: its path cannot be asked for, yet a relative
// location still names the same file for the editor, which starts there too.
TEST_F(StoryreelClientTest, RelativeManifestInAVanishedWorkingFolderStaysUsable) {
    // The destructor puts the working folder back, so later tests do not run inside a deleted
    // folder even if a call here throws.
    struct RestoreCwd {
        std::filesystem::path previous = std::filesystem::current_path();
        ~RestoreCwd() { std::filesystem::current_path(previous); }
    } restore;
    std::filesystem::path gone = dir.path() / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(client.validateZuza("-handoff.json"), (StoryreelImportReceipt{true, "p1"}));
    // With no working-folder path to join onto, the client prefixes "./" instead. This keeps the
    // leading dash from being read as an option, and the path resolves in the working folder the
    // child inherits.
    EXPECT_EQ(lastRun().arguments().at(2), "./-handoff.json");
}

TEST_F(StoryreelClientTest, BareNameIsFoundOnThePath) {
    // For this test only, PATH is replaced by the folder holding the test programs, so the bare
    // name resolves there. The reply also shows that ok false comes back as a receipt, not as an
    // error.
    ScopedEnv path("PATH", reelyard::testing::fakeBinDir());
    reply(R"({"ok":false,"project_id":"p9","imported_assets":12})");
    StoryreelImportReceipt receipt = StoryreelClient("storyreel").importZuza(manifest);
    EXPECT_FALSE(receipt.ok);
    EXPECT_EQ(receipt.projectId, "p9");
    EXPECT_EQ(receipt.importedAssets, 12);
}

TEST_F(StoryreelClientTest, FailuresAreTheRunnersErrors) {
    struct Case {
        const char* name;
        std::optional<std::string> exitStatus;
        std::optional<std::string> standardError;
        std::string reply;
        ZuzaToolError::Kind kind;
        std::string text; // whole text, or its start for invalid JSON
    };
    // A failing exit status wins over the reply. Its standard-error text becomes the whole
    // message, and with no standard error the message is "Zuza command exited N." After a
    // successful exit, standard error is ignored and only the reply is judged.
    const std::vector<Case> cases = {
        {"exit with message", "1", "storyreel: manifest is stale\n",
         R"({"ok":true,"project_id":"p1"})", ZuzaToolError::Kind::commandFailed,
         "storyreel: manifest is stale\n"},
        {"silent exit", "3", std::nullopt, "", ZuzaToolError::Kind::commandFailed,
         "Zuza command exited 3."},
        {"reply with the wrong key style", std::nullopt, "ignored once the run succeeded",
         R"({"ok":true,"projectId":"p1"})", ZuzaToolError::Kind::invalidJSON,
         "Zuza command returned invalid JSON: "},
        {"no reply", std::nullopt, std::nullopt, "", ZuzaToolError::Kind::invalidJSON,
         "Zuza command returned invalid JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply(c.reply);
        // These local overrides shadow the fixture's values for one iteration and end with it, so
        // each case starts with no exit status and no standard error.
        ScopedEnv exitStatus("FAKE_STORYREEL_EXIT", c.exitStatus);
        ScopedEnv standardError("FAKE_STORYREEL_STDERR", c.standardError);
        try {
            client.importZuza(manifest);
            ADD_FAILURE() << "succeeded";
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            if (c.kind == ZuzaToolError::Kind::invalidJSON) {
                EXPECT_EQ(std::string(error.what()).rfind(c.text, 0), 0u) << error.what();
            } else {
                EXPECT_EQ(error.what(), c.text);
            }
        }
    }
}

TEST_F(StoryreelClientTest, UnknownExecutableFailsBeforeAnythingRuns) {
    // A bare name missing from PATH and a relative path to no file both fail with
    // executableNotFound, carrying the name exactly as it was given.
    for (std::string name : {"reelyard-no-such-storyreel", "./no/such/storyreel"}) {
        SCOPED_TRACE(name);
        try {
            StoryreelClient(name).importZuza(manifest);
            ADD_FAILURE() << "succeeded";
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error, ZuzaToolError::executableNotFound(name));
        }
    }
    // No record file exists, so neither attempt started the program.
    EXPECT_FALSE(std::filesystem::exists(recordFile));
}

} // namespace
