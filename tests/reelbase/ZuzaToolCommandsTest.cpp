/*
 * Tests how ZuzaToolClient turns each film-tools command into an argument list and environment,
 * and how it decodes or rejects the JSON the program replies with. Every test runs a fake program
 * in place of the real tool. Environment variables set by the fixture point that program at a
 * record file, where each run's argv and environment are logged, and at a folder of reply files
 * named after each subcommand. A test either calls the client and reads the last record back, or
 * rewrites a reply file first. It then checks the decoded value or the ZuzaToolError that comes
 * out.
 */
#include <reelbase/ZuzaToolClient.h>

#include "FakeTools.h"
#include "ZuzaToolRepliesJson.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace reelyard::testing;
using reelbase::ProcessResult;
using reelbase::ZuzaToolClient;
using reelbase::ZuzaToolError;
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Default status reply. It mixes known fields with keys the decoder must skip ("unknownKey",
// "somethingNew") and a null note. Tests parse it and drop or change one key to build broken
// replies.
const char* const statusReply = R"({
  "contractVersion": "vornline/zuza-project.v1",
  "runId": "run-7",
  "projectId": "proj-1",
  "title": "Night Ferry",
  "status": "running",
  "phase": "production",
  "nextGate": "production",
  "openQuestions": ["Which harbour?"],
  "approvals": {
    "brief": {"status": "approved", "approvedBy": "Ada", "note": null},
    "treatment": {"status": "pending", "unknownKey": 1}
  },
  "taskCounts": {"succeeded": 4, "pending": 2},
  "shots": 12,
  "reviewRequests": [
    {"shotId": "s01", "note": "warmer", "status": "pending", "recordedAt": "2026-01-02T03:04:05Z"}
  ],
  "jobs": 3,
  "artifacts": 40,
  "issues": [{"code": "missing-audio", "message": "No score", "blocking": true}],
  "proof": {"creation": true, "clips": true, "assembly": false, "dialogue": false,
            "sound": false, "captions": false, "inspection": false, "review": false,
            "humanReview": false, "delivery": false},
  "productionMode": "draft",
  "takesPerShot": 2,
  "projectDirectory": "/films/night-ferry",
  "runManifest": "/films/night-ferry/run.json",
  "reviewPackage": "/films/night-ferry/review",
  "somethingNew": {"nested": [1, 2, 3]}
})";

// "bytes" is 2^53 + 1, which a double cannot hold exactly (the nearest double is 2^53). So the
// equality check in RepliesThatDecode passes only if the decoder reads it as a 64-bit integer.
// "ok" is false to show that a failed receipt is still returned rather than thrown.
const char* const exportReply =
    R"({"ok": false, "contractVersion": "vornline/zuza-storyreel-handoff.v1",
  "manifest": "/films/f/exports/storyreel/zuza-storyreel-handoff.json",
  "manifestSha256": "sha256:00", "projectId": "proj-1", "shots": 12, "assets": 30,
  "bytes": 9007199254740993})";

const char* const agentReply = R"({"command": ["vornline", "agent", "run", "--model", "m"],
  "cwd": "/films/f", "environment": {"VORN_ZUZA_RUN_MANIFEST": "/films/f/run.json"}})";

// Each test gets fresh temporary folders, so record and reply files never leak between tests. The
// ScopedEnv members restore the environment when the fixture is destroyed.
class ZuzaToolCommands : public ::testing::Test {
protected:
    // Writes one reply file per subcommand that decodes a reply. RepliesThatDecode calls this
    // again after each case to undo the case's overwrite.
    void SetUp() override {
        replies.write("plan.json", R"({"status": {"runManifest": "/films/new/run.json"}})");
        replies.write("status.json", statusReply);
        replies.write("export-storyreel.json", exportReply);
        replies.write("agent.json", agentReply);
    }

    // Reads only the last entry of the record file, so a test must check each run before making
    // the next call.
    FakeRecord lastRun() const { return lastFakeRecord(recordFile); }

    // A stand-in reply for the next runs, in place of the usual one.
    void reply(std::string_view subcommand, std::string_view json) const {
        // The file name is the subcommand plus ".json". That is the name SetUp uses, so this
        // overwrites the default reply until SetUp runs again.
        replies.write(std::string(subcommand) + ".json", json);
    }

    TempDir dir;
    TempDir replies;
    fs::path recordFile = dir.path() / "record";
    // Members are built in declaration order, so recordFile exists as a path before this variable
    // is set from it.
    ScopedEnv record{"FAKE_VORN_FILM_TOOLS_RECORD", recordFile};
    ScopedEnv replyDir{"FAKE_VORN_FILM_TOOLS_REPLY_DIR", replies.path()};
    // Unsets the provider and model variables for the whole test. Any value seen in a record must
    // then come from the client call itself.
    ScopedEnv noProvider{"VORN_ZUZA_TOOLS_PI_PROVIDER", std::nullopt};
    ScopedEnv noModel{"VORN_ZUZA_TOOLS_PI_MODEL", std::nullopt};
    // Built from the fake program's full path. No PATH lookup is involved except in the tests that
    // build their own client.
    ZuzaToolClient tools{fakeProgram("vorn-film-tools").string()};
    fs::path manifest = "/films/f/run.json";
};

TEST_F(ZuzaToolCommands, ArgumentVectors) {
    struct Case {
        const char* label;
        std::function<void(const ZuzaToolClient&, const fs::path&)> call;
        Args expected;
    };
    // Each case names one call and the exact argv after the program name. An empty string or a
    // leading space and newline must come through as their own arguments, unchanged.
    const Case cases[] = {
        {"plan without Pi",
         [](auto& t, auto&) { t.plan("an idea", "A Title", 60, "/films", std::nullopt); },
         {"plan", "--idea", "an idea", "--title", "A Title", "--duration", "60", "--output-dir",
          "/films"}},
        {"plan with Pi, negative duration",
         [](auto& t, auto&) { t.plan("", "T", -5, "/out dir", std::string("/opt/pi")); },
         {"plan", "--idea", "", "--title", "T", "--duration", "-5", "--output-dir", "/out dir",
          "--pi-command", "/opt/pi"}},
        {"status", [](auto& t, auto& m) { t.status(m); }, {"status", "/films/f/run.json"}},
        {"approve",
         [](auto& t, auto& m) { t.approve(m, "picture-lock", "Looks right.", "Ada L"); },
         {"approve", "/films/f/run.json", "--gate", "picture-lock", "--note", "Looks right.",
          "--approved-by", "Ada L"}},
        {"advance runs \"run\"",
         [](auto& t, auto& m) { t.advance(m, std::nullopt, std::nullopt, std::nullopt); },
         {"run", "/films/f/run.json"}},
        {"advance with an empty Pi command",
         [](auto& t, auto& m) { t.advance(m, std::string(), std::nullopt, std::nullopt); },
         {"run", "/films/f/run.json", "--pi-command", ""}},
        {"recover", [](auto& t, auto& m) { t.recover(m); }, {"recover", "/films/f/run.json"}},
        {"reroll, note untouched",
         [](auto& t, auto& m) { t.reroll(m, "s03", "  darker\n"); },
         {"reroll", "/films/f/run.json", "--shot", "s03", "--note", "  darker\n"}},
        {"review with Pi",
         [](auto& t, auto& m) { t.review(m, std::string("/opt/pi"), std::nullopt, std::nullopt); },
         {"review", "/films/f/run.json", "--pi-command", "/opt/pi"}},
        {"export without output",
         [](auto& t, auto& m) { t.exportStoryreel(m, std::nullopt); },
         {"export-storyreel", "/films/f/run.json"}},
        {"export with output",
         [](auto& t, auto& m) { t.exportStoryreel(m, fs::path("/films/f/exports/h.json")); },
         {"export-storyreel", "/films/f/run.json", "--output", "/films/f/exports/h.json"}},
        {"agent launch specification",
         [](auto& t, auto& m) { t.agentLaunchSpec(m, "/opt/pi/pi"); },
         {"agent", "--run-manifest", "/films/f/run.json", "--pi-command", "/opt/pi/pi",
          "--plugin-command", fakeProgram("vorn-film-tools").string(), "--print-command"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.call(tools, manifest);
        FakeRecord run = lastRun();
        // argv[0] must be the program path given to the client, with the subcommand starting at
        // argv[1].
        EXPECT_EQ(run.argv.at(0), fakeProgram("vorn-film-tools").string());
        EXPECT_EQ(run.arguments(), c.expected);
        // With no provider or model passed, the client must not set these variables, even empty.
        EXPECT_FALSE(run.env("VORN_ZUZA_TOOLS_PI_PROVIDER").has_value());
        EXPECT_FALSE(run.env("VORN_ZUZA_TOOLS_PI_MODEL").has_value());
    }
    // One record per case proves that each call ran the program exactly once.
    EXPECT_EQ(readFakeRecords(recordFile).size(), std::size(cases));
}

TEST_F(ZuzaToolCommands, RelativeLocationsArePassedAbsolute) {
    // A location is a file location: a relative one never reaches the film
    // tools as text that could read as an option.
    const std::string cwd = fs::current_path().string();
    // Argument indexes are plan 0, --idea 1, i 2, --title 3, t 4, --duration 5, 1 6, --output-dir
    // 7. So index 8 is the output folder, made absolute.
    tools.plan("i", "t", 1, "-out", std::nullopt);
    EXPECT_EQ(lastRun().arguments().at(8), cwd + "/-out");
    tools.exportStoryreel("-rf/run.json", fs::path("-o.json"));
    EXPECT_EQ(lastRun().arguments(),
              (Args{"export-storyreel", cwd + "/-rf/run.json", "--output", cwd + "/-o.json"}));
    // For agentArguments the manifest follows "agent" and "--run-manifest", at index 2.
    EXPECT_EQ(tools.agentArguments("run.json", std::nullopt).at(2), cwd + "/run.json");
}

TEST_F(ZuzaToolCommands, AgentArgumentsRunNothing) {
    EXPECT_EQ(tools.agentArguments(manifest, std::nullopt),
              (Args{"agent", "--run-manifest", "/films/f/run.json"}));
    EXPECT_EQ(tools.agentArguments(manifest, std::string("pi")),
              (Args{"agent", "--run-manifest", "/films/f/run.json", "--pi-command", "pi"}));
    // A client whose program does not exist still builds the list. So agentArguments does not look
    // up or run the executable.
    EXPECT_EQ(ZuzaToolClient("no-such-tool").agentArguments(manifest, std::nullopt).size(), 3u);
    // No record file means the fake program never started during these calls.
    EXPECT_FALSE(fs::exists(recordFile));
}

TEST_F(ZuzaToolCommands, PiEnvironmentOfAdvanceAndReview) {
    using Opt = std::optional<std::string>;
    struct Case {
        Opt provider;
        Opt model;
    };
    // The last case checks that an empty provider and model reach the program as set but empty,
    // not dropped.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {std::nullopt, "qwen-coder"},
        {"vorn-line", std::nullopt},
        {"vorn-line", "qwen-coder"},
        {"", ""},
    };
    for (const Case& c : cases) {
        for (bool review : {false, true}) {
            SCOPED_TRACE((review ? "review " : "advance ") + c.provider.value_or("(none)") + " " +
                         c.model.value_or("(none)"));
            if (review) {
                tools.review(manifest, std::nullopt, c.provider, c.model);
            } else {
                tools.advance(manifest, std::nullopt, c.provider, c.model);
            }
            FakeRecord run = lastRun();
            EXPECT_EQ(run.env("VORN_ZUZA_TOOLS_PI_PROVIDER"), c.provider);
            EXPECT_EQ(run.env("VORN_ZUZA_TOOLS_PI_MODEL"), c.model);
            // The client's own environment is passed through as well, not only the two provider
            // and model variables.
            EXPECT_EQ(run.env("FAKE_VORN_FILM_TOOLS_RECORD"), recordFile.string());
        }
    }
}

TEST_F(ZuzaToolCommands, StatusDecodesTheWholeReplyIgnoringUnknownKeys) {
    reelbase::ZuzaStatusResponse status = tools.status(manifest);
    EXPECT_EQ(status.contractVersion, "vornline/zuza-project.v1");
    EXPECT_EQ(status.runId, "run-7");
    EXPECT_EQ(status.title, "Night Ferry");
    EXPECT_EQ(status.nextGate, "production");
    EXPECT_EQ(status.openQuestions, Args{"Which harbour?"});
    ASSERT_EQ(status.approvals.size(), 2u);
    EXPECT_EQ(status.approvals.at("brief").approvedBy, "Ada");
    EXPECT_FALSE(status.approvals.at("brief").note.has_value());
    EXPECT_EQ(status.approvals.at("treatment").status, "pending");
    EXPECT_EQ(status.taskCounts,
              (std::map<std::string, std::int64_t>{{"pending", 2}, {"succeeded", 4}}));
    EXPECT_EQ(status.shots, 12);
    ASSERT_EQ(status.reviewRequests.size(), 1u);
    // A review request's id joins its shotId and recordedAt with a colon.
    EXPECT_EQ(status.reviewRequests[0].id(), "s01:2026-01-02T03:04:05Z");
    EXPECT_EQ(status.jobs, 3);
    EXPECT_EQ(status.artifacts, 40);
    ASSERT_EQ(status.issues.size(), 1u);
    EXPECT_TRUE(status.issues[0].blocking);
    // Only "creation" and "clips" are true in the reply's proof, which gives a count of 2.
    EXPECT_EQ(status.proof.completedCount(), 2);
    EXPECT_EQ(status.productionMode, "draft");
    EXPECT_EQ(status.takesPerShot, 2);
    EXPECT_EQ(status.projectDirectory, "/films/night-ferry");
    EXPECT_EQ(status.runManifest, "/films/night-ferry/run.json");
    EXPECT_EQ(status.reviewPackage, "/films/night-ferry/review");

    // Encoding leaves out what is absent and decodes back to the same record.
    status.nextGate.reset();
    nlohmann::json encoded = reelbase::toJson(status);
    EXPECT_FALSE(encoded.contains("nextGate"));
    reply("status", encoded.dump());
    // Round trip: the encoded record, fed back as the program's reply, must decode equal to the
    // edited one.
    EXPECT_EQ(tools.status(manifest), status);
}

// An optional field may be missing or explicitly null, and both decode to an empty optional.
TEST_F(ZuzaToolCommands, StatusOptionalsMayBeAbsentOrNull) {
    nlohmann::json reply = nlohmann::json::parse(statusReply);
    reply.erase("nextGate");
    reply["reviewPackage"] = nullptr;
    this->reply("status", reply.dump());
    reelbase::ZuzaStatusResponse status = tools.status(manifest);
    EXPECT_FALSE(status.nextGate.has_value());
    EXPECT_FALSE(status.reviewPackage.has_value());
}

TEST_F(ZuzaToolCommands, RepliesThatDoNotDecode) {
    auto withoutKey = [](const char* document, const char* key) {
        nlohmann::json reply = nlohmann::json::parse(document);
        reply.erase(key);
        return reply.dump();
    };
    auto withKey = [](const char* document, const char* key, nlohmann::json value) {
        nlohmann::json reply = nlohmann::json::parse(document);
        reply[key] = std::move(value);
        return reply.dump();
    };
    struct Case {
        const char* subcommand;
        std::string reply;
        std::function<void(const ZuzaToolClient&, const fs::path&)> call;
        std::string text;
    };
    auto status = [](auto& t, auto& m) { t.status(m); };
    auto plan = [](auto& t, auto&) { t.plan("i", "t", 1, "/o", std::nullopt); };
    auto exportIt = [](auto& t, auto& m) { t.exportStoryreel(m, std::nullopt); };
    auto agent = [](auto& t, auto& m) { t.agentLaunchSpec(m, "pi"); };
    // Every decode error message starts with this prefix. A JSON path follows, such as
    // "issues[0].message" or "environment[entry 0]", then what was expected.
    const std::string prefix = "Zuza command returned invalid JSON: reply: ";
    // Empty or whitespace-only output has its own message. Text before or after the JSON fails
    // with a line and column position.
    const Case cases[] = {
        {"status", withoutKey(statusReply, "openQuestions"), status,
         prefix + "openQuestions: required key is missing"},
        {"status", withKey(statusReply, "title", nullptr), status,
         prefix + "title: expected a string, found null"},
        {"status", withKey(statusReply, "shots", 1.5), status,
         prefix + "shots: expected an integer, found a number with a fraction"},
        {"status", withKey(statusReply, "issues", nlohmann::json::array({{{"code", "x"}}})), status,
         prefix + "issues[0].message: required key is missing"},
        {"status", "{}", status, prefix + "contractVersion: required key is missing"},
        {"plan", R"({"status": {}})", plan, prefix + "status.runManifest: required key is missing"},
        {"plan", R"({"runManifest": "/x/run.json"})", plan,
         prefix + "status: required key is missing"},
        {"plan", "", plan, prefix + "standard output is empty, expected JSON"},
        {"plan", "  \n", plan, prefix + "standard output is empty, expected JSON"},
        {"plan", R"({"status": {"runManifest": "/x"}} trailing)", plan,
         prefix + "not valid JSON at line 1, column 37"},
        {"plan", "Planning...\n{}", plan, prefix + "not valid JSON at line 1, column 1"},
        {"export-storyreel", withoutKey(exportReply, "bytes"), exportIt,
         prefix + "bytes: required key is missing"},
        {"agent", R"({"command": "pi", "cwd": "/", "environment": {}})", agent,
         prefix + "command: expected a list, found a string"},
        {"agent", R"({"command": [], "cwd": "/", "environment": {"A": 1}})", agent,
         prefix + "environment[entry 0]: expected a string, found an integer"},
    };
    // Each case overwrites one subcommand's reply. The call must throw invalidJSON with the exact
    // message, and never return.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subcommand + (": " + c.reply));
        reply(c.subcommand, c.reply);
        try {
            c.call(tools, manifest);
            ADD_FAILURE() << "decoded";
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error.kind(), ZuzaToolError::Kind::invalidJSON);
            EXPECT_EQ(error.what(), c.text);
        }
        // Restores the default replies so the next case starts from the usual files.
        SetUp();
    }
}

TEST_F(ZuzaToolCommands, RepliesThatDecode) {
    EXPECT_EQ(tools.plan("i", "t", 1, "/o", std::nullopt), fs::path("/films/new/run.json"));

    // A relative manifest is taken relative to the working folder.
    reply("plan", R"({"status": {"runManifest": "new/run.json", "extra": true}, "more": 1})");
    // A relative runManifest in the reply is resolved against the current working folder. Extra
    // keys at either level are ignored.
    EXPECT_EQ(tools.plan("i", "t", 1, "/o", std::nullopt), fs::current_path() / "new/run.json");

    reelbase::ZuzaStoryreelExportReceipt receipt = tools.exportStoryreel(manifest, std::nullopt);
    EXPECT_FALSE(receipt.ok); // returned like any other receipt
    EXPECT_EQ(receipt.manifest, "/films/f/exports/storyreel/zuza-storyreel-handoff.json");
    EXPECT_EQ(receipt.bytes, 9007199254740993);
    EXPECT_FALSE(receipt.runId.has_value());
    // An absent optional runId is left out when encoding. Adding it to that output and replying
    // with it shows the decoder fills it in.
    nlohmann::json encoded = reelbase::toJson(receipt);
    EXPECT_FALSE(encoded.contains("runId"));
    encoded["runId"] = "run-7";
    reply("export-storyreel", encoded.dump());
    EXPECT_EQ(tools.exportStoryreel(manifest, std::nullopt).runId, "run-7");

    reelbase::PiAgentLaunchSpec spec = tools.agentLaunchSpec(manifest, "pi");
    EXPECT_EQ(spec.command, (Args{"vornline", "agent", "run", "--model", "m"}));
    EXPECT_EQ(spec.cwd, "/films/f");
    EXPECT_EQ(spec.environment.at("VORN_ZUZA_RUN_MANIFEST"), "/films/f/run.json");
    // Encoding the launch spec gives back exactly the reply it came from.
    EXPECT_EQ(nlohmann::json::parse(agentReply), reelbase::toJson(spec));
}

TEST_F(ZuzaToolCommands, SubcommandsWithoutReplyIgnoreStandardOutput) {
    ScopedEnv garbage("FAKE_VORN_FILM_TOOLS_STDOUT", "not json at all");
    ScopedEnv noise("FAKE_VORN_FILM_TOOLS_STDERR", "warning: slow disk\n");
    // The advance subcommand is "run", so this reply file holds a lone "{". The fake prints it and
    // then the extra stdout text, giving "{not json at all".
    replies.write("run.json", "{");
    EXPECT_NO_THROW(tools.approve(manifest, "brief", "n", "a"));
    // advance returns the raw process result without decoding standard output. Its stdout, stderr
    // and arguments are exactly what the program produced and received.
    ProcessResult result = tools.advance(manifest, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(result.stdout, "{not json at all");
    EXPECT_EQ(result.stderr, "warning: slow disk\n");
    EXPECT_EQ(result.arguments, (Args{"run", "/films/f/run.json"}));
    EXPECT_NO_THROW(tools.recover(manifest));
    EXPECT_NO_THROW(tools.reroll(manifest, "s1", "n"));
    EXPECT_NO_THROW(tools.review(manifest, std::nullopt, std::nullopt, std::nullopt));
}

TEST_F(ZuzaToolCommands, FailuresPassThrough) {
    {
        // A nonzero exit becomes a commandFailed error whose message is the program's standard
        // error, passed through unchanged.
        ScopedEnv fail("FAKE_VORN_FILM_TOOLS_EXIT", "2");
        ScopedEnv text("FAKE_VORN_FILM_TOOLS_STDERR", "gate brief is already approved\n");
        try {
            tools.approve(manifest, "brief", "n", "a");
            ADD_FAILURE() << "succeeded";
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error.kind(), ZuzaToolError::Kind::commandFailed);
            EXPECT_STREQ(error.what(), "gate brief is already approved\n");
        }
    }
    // PATH now holds only the empty temporary folder, so the bare name below cannot be found. The
    // lookup fails before anything runs.
    ScopedEnv path("PATH", dir.path());
    ZuzaToolClient missing("vorn-film-tools-missing");
    try {
        missing.agentLaunchSpec(manifest, "pi");
        ADD_FAILURE() << "succeeded";
    } catch (const ZuzaToolError& error) {
        EXPECT_STREQ(error.what(), "Required executable not found: vorn-film-tools-missing");
    }
}

TEST_F(ZuzaToolCommands, AgentLaunchSpecPassesTheResolvedPathOfABareName) {
    // The first PATH entry is empty, so the bare name resolves to the fake's folder.
    ScopedEnv path("PATH", dir.path().string() + ":" + fakeBinDir().string());
    ZuzaToolClient byName("vorn-film-tools");
    byName.agentLaunchSpec(manifest, "/opt/pi/pi");
    FakeRecord run = lastRun();
    // Index 6 is the value after "--plugin-command". It must be the resolved full path, not the
    // bare name the client was built with.
    EXPECT_EQ(run.arguments().at(6), fakeProgram("vorn-film-tools").string());
    EXPECT_EQ(run.argv.at(0), fakeProgram("vorn-film-tools").string());
}

} // namespace
