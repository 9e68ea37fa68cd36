/*
 * Tests the model choice made by VornlineAgentStatus and the status() call of VornlineAgentClient.
 * bestInstalledModel is fed model lists directly. status() runs a fake program whose reply, exit
 * code and stderr come from environment variables, and whose argv is logged to a record file. The
 * tests then check the exact arguments, the decoded result, the prefixed messages for replies that
 * do not decode, and the unprefixed messages when the run itself fails.
 */
#include <reelbase/VornlineAgentClient.h>
#include <reelbase/ZuzaToolError.h>

#include "FakeTools.h"
#include "VornlineAgentJson.h"

#include <gtest/gtest.h>

namespace {

using namespace reelyard::testing;
using nlohmann::json;
using reelbase::VornlineAgentClient;
using reelbase::VornlineAgentModel;
using reelbase::VornlineAgentStatus;
using reelbase::ZuzaToolError;

// The arguments come in a different order from the fields: the struct takes id, display name,
// installed, memory, engine and then startable.
VornlineAgentModel model(const char* id, bool installed, bool startable, std::int64_t memory) {
    return {id, std::string("Model ") + id, installed, memory, "mlx", startable};
}

TEST(VornlineBestModel, LargestStartableInstalledRecommendationWins) {
    struct Case {
        const char* label;
        std::vector<VornlineAgentModel> models;
        std::optional<std::string> best;
    };
    // Only installed and startable models count, and the largest recommended memory wins among
    // them. In the first case B (not startable) and C (not installed) drop out, and D's 24 beats
    // A's 16.
    const Case cases[] = {
        {"filters before ranking",
         {model("A", true, true, 16), model("B", true, false, 64), model("C", false, true, 32),
          model("D", true, true, 24)},
         "D"},
        {"a tie goes to the earlier",
         {model("E", true, true, 32), model("F", true, true, 32)},
         "E"},
        {"a negative recommendation still counts",
         {model("G", false, false, 8), model("H", true, true, -4)},
         "H"},
        {"nothing startable",
         {model("I", true, false, 8), model("J", false, true, 8)},
         std::nullopt},
        {"no models", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VornlineAgentStatus status{c.models, {false, std::nullopt, std::nullopt}};
        std::optional<VornlineAgentModel> best = status.bestInstalledModel();
        ASSERT_EQ(best.has_value(), c.best.has_value());
        if (best) {
            EXPECT_EQ(best->id, *c.best);
        }
    }
}

class VornlineStatus : public ::testing::Test {
protected:
    // replyFile is destroyed when this function returns, so each call sees only its own reply
    // file.
    VornlineAgentStatus statusWithReply(const std::string& reply) const {
        ScopedEnv replyFile("FAKE_VORNLINE_REPLY", dir.write("reply.json", reply));
        return client.status();
    }
    // Returns the error message, and expects kind invalidJSON; a reply that decodes is a failure,
    // and other exception types pass through to the caller.
    std::string failureWithReply(const std::string& reply) const {
        try {
            statusWithReply(reply);
        } catch (const ZuzaToolError& error) {
            EXPECT_EQ(error.kind(), ZuzaToolError::Kind::invalidJSON);
            return error.what();
        }
        ADD_FAILURE() << "decoded";
        return {};
    }

    TempDir dir;
    // Members are built in declaration order, so dir exists before record and client use it.
    ScopedEnv record{"FAKE_VORNLINE_RECORD", dir.path() / "record"};
    VornlineAgentClient client{fakeProgram("vornline").string()};
    json modelJson = {{"id", "qwen"},           {"displayName", "Qwen"},
                      {"installed", true},      {"recommendedUnifiedMemoryGB", 32},
                      {"servingEngine", "mlx"}, {"startableByVornline", true}};
};

TEST_F(VornlineStatus, RunsExactlyAgentStatusJsonAndDecodes) {
    // The extra "schema" key must be ignored, and a null version must decode as absent.
    json reply = {{"models", {modelJson}},
                  {"pi", {{"installed", true}, {"path", "/p/pi"}, {"version", nullptr}}},
                  {"schema", 3}};
    VornlineAgentStatus status = statusWithReply(reply.dump());
    FakeRecord run = lastFakeRecord(dir.path() / "record");
    // argv[0] is the full path of the program, and the arguments follow it.
    EXPECT_EQ(run.argv.at(0), fakeProgram("vornline").string());
    EXPECT_EQ(run.arguments(), (std::vector<std::string>{"agent", "status", "--json"}));
    ASSERT_EQ(status.models.size(), 1u);
    EXPECT_EQ(status.models[0], (VornlineAgentModel{"qwen", "Qwen", true, 32, "mlx", true}));
    EXPECT_EQ(status.pi.path, "/p/pi");
    EXPECT_FALSE(status.pi.version.has_value());
    EXPECT_EQ(status.bestInstalledModel()->id, "qwen");

    // Encoding leaves out the absent version, and the encoded status fed back as a reply decodes
    // to an equal status.
    json encoded = reelbase::toJson(status);
    EXPECT_FALSE(encoded["pi"].contains("version"));
    EXPECT_EQ(statusWithReply(encoded.dump()), status);
}

TEST_F(VornlineStatus, PiWithoutPathOrVersionDecodes) {
    // pi needs only "installed"; with no models there is no best model.
    VornlineAgentStatus status = statusWithReply(R"({"models": [], "pi": {"installed": false}})");
    EXPECT_FALSE(status.pi.installed);
    EXPECT_FALSE(status.pi.path.has_value());
    EXPECT_FALSE(status.bestInstalledModel().has_value());
}

TEST_F(VornlineStatus, RepliesThatDoNotDecodeArePrefixed) {
    // Every decode failure carries this prefix followed by the key path inside the reply.
    const std::string prefix = "Zuza command returned invalid JSON: vornline agent status: reply: ";
    json noPi = {{"models", {modelJson}}};
    EXPECT_EQ(failureWithReply(noPi.dump()), prefix + "pi: required key is missing");
    // Each required model key is removed in turn from the second model only, so the path names
    // index 1.
    for (const char* key : {"id", "displayName", "installed", "recommendedUnifiedMemoryGB",
                            "servingEngine", "startableByVornline"}) {
        json model = modelJson;
        model.erase(key);
        json reply = {{"models", {modelJson, model}}, {"pi", {{"installed", true}}}};
        EXPECT_EQ(failureWithReply(reply.dump()),
                  prefix + "models[1]." + key + ": required key is missing");
    }
    json stringMemory = modelJson;
    stringMemory["recommendedUnifiedMemoryGB"] = "32";
    EXPECT_EQ(
        failureWithReply(json{{"models", {stringMemory}}, {"pi", {{"installed", true}}}}.dump()),
        prefix + "models[0].recommendedUnifiedMemoryGB: expected an integer, found a string");
    // A top-level list is refused at "(document)".
    EXPECT_EQ(failureWithReply("[]"), prefix + "(document): expected an object, found a list");
}

// A non-zero exit reports kind commandFailed, and the message is the program's stderr exactly,
// with no prefix.
TEST_F(VornlineStatus, RunFailuresPassThroughUnprefixed) {
    ScopedEnv exit("FAKE_VORNLINE_EXIT", "4");
    ScopedEnv text("FAKE_VORNLINE_STDERR", "vornline: daemon not running\n");
    try {
        client.status();
        ADD_FAILURE() << "succeeded";
    } catch (const ZuzaToolError& error) {
        EXPECT_EQ(error.kind(), ZuzaToolError::Kind::commandFailed);
        EXPECT_STREQ(error.what(), "vornline: daemon not running\n");
    }
    try {
        // A program path that does not exist gives its own message naming the path.
        VornlineAgentClient("/no/such/vornline").status();
        ADD_FAILURE() << "succeeded";
    } catch (const ZuzaToolError& error) {
        EXPECT_STREQ(error.what(), "Required executable not found: /no/such/vornline");
    }
}

} // namespace
