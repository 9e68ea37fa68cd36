// The record coders as an outside caller sees them: only public headers here.

#include "LoaderTestSupport.h"

#include <reelbase/RecordJson.h>

#include <gtest/gtest.h>

#include <string>

namespace reelbase {
namespace {

using nlohmann::json;

// Decodes the rich plan, encodes it again and expects an equal record. The project is read from
// text under a source name, and its first artifact must also survive an encode and decode on its
// own.
TEST(RecordJson, PublicCodersDecodeAndRoundTripRecords) {
    auto plan = fromJson<ZuzaProductionPlan>(testing::richPlan());
    EXPECT_EQ(fromJson<ZuzaProductionPlan>(toJson(plan)), plan);
    auto project = fromJsonText<ZuzaProject>(testing::richProject().dump(), "film-project.json");
    ASSERT_FALSE(project.artifacts.empty());
    EXPECT_EQ(fromJson<ZuzaArtifact>(toJson(project.artifacts[0])), project.artifacts[0]);

    // fromJsonText is called without a source name here. The receipt keeps only the two keys that
    // were given, and encoding writes just those two back.
    auto receipt = fromJsonText<StoryreelImportReceipt>(R"({"ok":true,"project_id":"p1"})");
    EXPECT_EQ(receipt, (StoryreelImportReceipt{true, "p1"}));
    EXPECT_EQ(toJson(receipt), json({{"ok", true}, {"project_id", "p1"}}));
}

// Each bad text must throw a RecordJsonError equal to invalidRecord of the expected reason. The
// reason starts with the source name and the key path and never echoes a value from the document,
// such as the code string.
TEST(RecordJson, FailuresNameTheKeyPathAndNeverTheContent) {
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // In the NUL case the record ends with its closing brace at column 42, so the zero byte at
    // column 43 makes the whole text invalid. In the "not JSON" case column 10 is where the
    // unquoted word begins.
    const Case cases[] = {
        {"wrong type", R"({"code":"secret-code","message":7,"blocking":true})",
         "issue.json: message: expected a string, found an integer"},
        {"missing key", R"({"code":"secret-code","message":"m"})",
         "issue.json: blocking: required key is missing"},
        {"not JSON", "{\"code\": secret", "issue.json: not valid JSON at line 1, column 10"},
        {"a NUL byte after the record",
         std::string(R"({"code":"c","message":"m","blocking":true})") + std::string("\0x", 2),
         "issue.json: not valid JSON at line 1, column 43: a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fromJsonText<ZuzaIssue>(c.text, "issue.json");
            ADD_FAILURE() << "decoded";
        } catch (const RecordJsonError& error) {
            EXPECT_EQ(error, RecordJsonError::invalidRecord(c.reason));
            EXPECT_EQ(error.what(), c.reason);
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
        }
    }
    // fromJson of a value with no source name reports the location as "(document)", and a JSON
    // array is called a list.
    try {
        fromJson<ZuzaProof>(json::array());
        ADD_FAILURE() << "decoded";
    } catch (const RecordJsonError& error) {
        EXPECT_EQ(error.reason(), "(document): expected an object, found a list");
    }
}

} // namespace
} // namespace reelbase
