// The record rule on every film-project record: required and optional keys,
// null, unknown keys, wrong types, number edges, the brief's two forms,
// identities, the proof count and encoding.

#include "Json.h"
#include "LoaderTestSupport.h"
#include "ZuzaModelsJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace reelbase {
namespace {

using json::Json;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Decodes from an empty root path, so messages begin at the key, e.g. "status: required key is
// missing", with no file name.
template <typename T> T decodeValue(const Json& value) {
    json::Path root;
    return json::decode<T>(value, root);
}

// The decoder's message, or "" when decoding succeeded.
template <typename T> std::string errorOf(const Json& value) {
    // The (void) cast drops the decoded value; only whether decoding throws, and its message,
    // matter.
    try {
        (void)decodeValue<T>(value);
    } catch (const json::DecodeError& error) {
        return error.what();
    }
    return "";
}

// Parses text as a whole file; messages start with name, e.g. "shot.json: take: ...", and parse
// errors count as well as decode errors.
template <typename T> std::string documentErrorOf(std::string_view text, std::string_view name) {
    try {
        (void)json::decodeDocument<T>(text, name);
    } catch (const json::DecodeError& error) {
        return error.what();
    }
    return "";
}

// A value of another JSON type than the sample's.
Json wrongTypeFor(const Json& sample) {
    // Each JSON type maps to a value of another type; objects and anything else fall through to a
    // list.
    if (sample.is_string()) {
        return 7;
    }
    if (sample.is_number()) {
        return "7";
    }
    // A boolean is swapped for the integer 1, which the decoder must not take as true.
    if (sample.is_boolean()) {
        return 1;
    }
    if (sample.is_array()) {
        return Json::object();
    }
    return Json::array();
}

// Checks every key of a complete sample: a required key missing, null or
// mistyped fails naming the key; an optional one may be absent or null (both
// the same) but not mistyped; an unknown key changes nothing.
template <typename T>
void checkRecordRule(const Json& sample, const std::set<std::string>& required) {
    // The full sample must decode on its own; if it does not, this throws and the rest of the
    // check for this type is skipped.
    const T full = decodeValue<T>(sample);

    Json extended = sample;
    // The unknown key holds a nested null, so ignoring unknown keys must not look inside them.
    extended["unknownKey"] = {{"deep", {1, "two", nullptr}}};
    EXPECT_EQ(decodeValue<T>(extended), full);

    // Each key is tried three ways: removed, set to null and set to a value of the wrong type.
    for (const auto& [key, value] : sample.items()) {
        SCOPED_TRACE("key " + key);
        Json without = sample;
        without.erase(key);
        Json nulled = sample;
        nulled[key] = nullptr;
        Json wrong = sample;
        wrong[key] = wrongTypeFor(value);

        if (required.count(key) != 0) {
            // A missing required key has one exact message; a null one must read "key: expected
            // <type>, found null".
            EXPECT_EQ(errorOf<T>(without), key + ": required key is missing");
            EXPECT_THAT(errorOf<T>(nulled), StartsWith(key + ": expected "));
            EXPECT_THAT(errorOf<T>(nulled), EndsWith(", found null"));
        } else {
            EXPECT_EQ(errorOf<T>(without), "");
            EXPECT_EQ(errorOf<T>(nulled), "");
            // The equality check runs only if both decodes succeeded, so a failed expectation
            // above does not also throw here.
            if (errorOf<T>(without).empty() && errorOf<T>(nulled).empty()) {
                EXPECT_EQ(decodeValue<T>(without), decodeValue<T>(nulled));
            }
        }
        // A wrong type fails for optional keys as well as required ones, and the message names the
        // key.
        EXPECT_THAT(errorOf<T>(wrong), StartsWith(key + ": expected "));
    }
    // Guards the test itself: a required key missing from the sample would never be tried above.
    for (const auto& key : required) {
        EXPECT_TRUE(sample.contains(key)) << "sample lacks required key " << key;
    }
    // Every record type refuses a top-level list at "(document)".
    EXPECT_EQ(errorOf<T>(Json::array()), "(document): expected an object, found a list");
}

// music is the empty string; an empty value still counts as present for a required key.
const Json kModels = {
    {"imageMaster", "a"}, {"imageShot", "b"}, {"video", "c"}, {"visionInspector", "d"},
    {"speechAsr", "e"},   {"speechTts", "f"}, {"sfx", "g"},   {"music", ""}};

// Six of the ten flags are true (creation, clips, dialogue, captions, review, delivery);
// CountsTrueFlags relies on that.
const Json kProof = {{"creation", true},    {"clips", true},  {"assembly", false},
                     {"dialogue", true},    {"sound", false}, {"captions", true},
                     {"inspection", false}, {"review", true}, {"humanReview", false},
                     {"delivery", true}};

TEST(ZuzaRecordRule, ProjectRecords) {
    {
        SCOPED_TRACE("ZuzaApproval");
        // Only status is required on an approval; the other keys may be absent or null.
        checkRecordRule<ZuzaApproval>({{"status", "pending"},
                                       {"summary", "s"},
                                       {"requestedAt", "t1"},
                                       {"approvedAt", "t2"},
                                       {"approvedBy", "Ada"},
                                       {"note", "n"}},
                                      {"status"});
    }
    {
        SCOPED_TRACE("ZuzaDepartmentTask");
        checkRecordRule<ZuzaDepartmentTask>(
            {{"id", "story"},
             {"role", "writer"},
             {"phase", "treatment"},
             {"dependsOn", {"a"}},
             {"synthesis", true},
             {"status", "running"},
             {"attempts", 2}},
            {"id", "role", "phase", "dependsOn", "synthesis", "status", "attempts"});
    }
    {
        SCOPED_TRACE("ZuzaShotState");
        // A shot state needs only id; status, take and selectedCandidate are optional.
        checkRecordRule<ZuzaShotState>(
            {{"id", "S01"}, {"status", "ready"}, {"take", 2}, {"selectedCandidate", 1}}, {"id"});
    }
    {
        SCOPED_TRACE("ZuzaReviewRequest");
        checkRecordRule<ZuzaReviewRequest>({{"shotId", "S01"},
                                            {"note", "n"},
                                            {"status", "pending"},
                                            {"recordedAt", "t"},
                                            {"appliedAt", "t2"},
                                            {"archivedTake", 1}},
                                           {"shotId", "note", "status", "recordedAt"});
    }
    {
        SCOPED_TRACE("ZuzaJob");
        checkRecordRule<ZuzaJob>(
            {{"id", "j"}, {"kind", "k"}, {"status", "s"}, {"shotId", "S01"}, {"error", "e"}},
            {"id"});
    }
    {
        SCOPED_TRACE("ZuzaModelConfiguration");
        checkRecordRule<ZuzaModelConfiguration>(kModels, {"imageMaster", "imageShot", "video",
                                                          "visionInspector", "speechAsr",
                                                          "speechTts", "sfx", "music"});
    }
    {
        SCOPED_TRACE("ZuzaProductionConfiguration");
        checkRecordRule<ZuzaProductionConfiguration>(
            {{"mode", "studio"},
             {"takesPerShot", 2},
             {"generateScore", true},
             {"inspectGeneratedMedia", false},
             {"maxParallelAgents", 3},
             {"piTimeoutSeconds", 60},
             {"mediaTimeoutSeconds", 90},
             {"models", kModels}},
            {"mode", "takesPerShot", "generateScore", "inspectGeneratedMedia", "maxParallelAgents",
             "piTimeoutSeconds", "mediaTimeoutSeconds", "models"});
    }
    {
        SCOPED_TRACE("ZuzaArtifact");
        checkRecordRule<ZuzaArtifact>(
            {{"bytes", 5},
             {"contentType", "video/mp4"},
             {"createdAt", "t"},
             {"kind", "rough-cut"},
             {"path", "cut.mp4"},
             {"sha256", "sha256:00"},
             {"source", "assembly"}},
            {"bytes", "contentType", "createdAt", "kind", "path", "sha256", "source"});
    }
    {
        SCOPED_TRACE("ZuzaProof");
        checkRecordRule<ZuzaProof>(kProof,
                                   {"creation", "clips", "assembly", "dialogue", "sound",
                                    "captions", "inspection", "review", "humanReview", "delivery"});
    }
    {
        SCOPED_TRACE("ZuzaIssue");
        checkRecordRule<ZuzaIssue>(
            {{"code", "c"}, {"message", "m"}, {"blocking", false}, {"recordedAt", "t"}},
            {"code", "message", "blocking"});
    }
    {
        SCOPED_TRACE("ZuzaProject");
        // Every key of the minimal project is required, so the required set is just its keys, and
        // there are exactly 18 of them.
        Json project = testing::minimalProject();
        std::set<std::string> required;
        for (const auto& [key, value] : project.items()) {
            required.insert(key);
        }
        EXPECT_EQ(required.size(), 18u);
        checkRecordRule<ZuzaProject>(project, required);
    }
    {
        SCOPED_TRACE("ZuzaBrief");
        // A brief has no required keys; its nested groups are tested in ZuzaBriefForms.
        checkRecordRule<ZuzaBrief>({{"audience", "a"},
                                    {"genre", "g"},
                                    {"tone", "t"},
                                    {"rating", "r"},
                                    {"language", "l"},
                                    {"platform", "p"},
                                    {"usage", "u"},
                                    {"targetDurationSeconds", 30},
                                    {"mustHaves", {"m"}},
                                    {"exclusions", {"e"}},
                                    {"references", {"f"}},
                                    {"openQuestions", {"q"}},
                                    {"target", {{"audience", "ta"}}},
                                    {"creative", {{"genre", "cg"}}}},
                                   {});
    }
}

TEST(ZuzaRecordRule, PlanAndTreatmentRecords) {
    const Json line = {
        {"speaker", "mara"}, {"text", "t"}, {"startSeconds", 1.5}, {"delivery", "d"}};
    const Json effect = {{"prompt", "p"},
                         {"startSeconds", 0},
                         {"durationSeconds", 2.5},
                         {"levelDb", -6},
                         {"seed", 3}};
    // A complete production shot; only selectedCandidate and selectedSeed are optional (see the
    // erase calls below).
    const Json shot = {{"id", "S01"},
                       {"purpose", "p"},
                       {"framePrompt", "f"},
                       {"prompt", "m"},
                       {"durationSeconds", 4},
                       {"seed", 9},
                       {"characters", {"mara"}},
                       {"location", "harbour"},
                       {"dialogue", {line}},
                       {"soundEffects", {effect}},
                       {"transition", "cut"},
                       {"status", "ready"},
                       {"take", 1},
                       {"selectedCandidate", 0},
                       {"selectedSeed", 11}};
    {
        SCOPED_TRACE("ZuzaTreatment");
        checkRecordRule<ZuzaTreatment>(
            {{"title", "t"},
             {"logline", "l"},
             {"synopsis", "s"},
             {"theme", "th"},
             {"beats", {"b"}},
             {"visualLanguage", "v"},
             {"soundLanguage", "sl"}},
            {"title", "logline", "synopsis", "theme", "beats", "visualLanguage", "soundLanguage"});
    }
    {
        SCOPED_TRACE("ZuzaTarget");
        // Every target key is optional, so an empty target decodes to ZuzaTarget{}.
        checkRecordRule<ZuzaTarget>({{"aspectRatio", "16:9"},
                                     {"audience", "a"},
                                     {"durationSeconds", 45},
                                     {"fps", 24},
                                     {"height", 1080},
                                     {"language", "en"},
                                     {"platform", "p"},
                                     {"rating", "r"},
                                     {"usage", "u"},
                                     {"width", 1920}},
                                    {});
    }
    {
        SCOPED_TRACE("ZuzaCastMember");
        checkRecordRule<ZuzaCastMember>({{"id", "mara"},
                                         {"name", "Mara"},
                                         {"visual", "v"},
                                         {"wardrobe", "w"},
                                         {"voice", "vo"},
                                         {"seed", 4}},
                                        {"id", "name", "visual", "wardrobe", "voice"});
    }
    {
        SCOPED_TRACE("ZuzaLocation");
        checkRecordRule<ZuzaLocation>(
            {{"id", "harbour"}, {"name", "n"}, {"visual", "v"}, {"ambience", "a"}, {"seed", 4}},
            {"id", "name", "visual", "ambience"});
    }
    {
        SCOPED_TRACE("ZuzaDialogueLine");
        checkRecordRule<ZuzaDialogueLine>(line, {"speaker", "text", "startSeconds", "delivery"});
    }
    {
        SCOPED_TRACE("ZuzaSoundEffect");
        checkRecordRule<ZuzaSoundEffect>(
            effect, {"prompt", "startSeconds", "durationSeconds", "levelDb", "seed"});
    }
    {
        SCOPED_TRACE("ZuzaProductionShot");
        std::set<std::string> required;
        for (const auto& [key, value] : shot.items()) {
            required.insert(key);
        }
        required.erase("selectedCandidate");
        required.erase("selectedSeed");
        checkRecordRule<ZuzaProductionShot>(shot, required);
    }
    {
        SCOPED_TRACE("ZuzaProductionPlan");
        // The plan's target is an empty object, and cast and locations are empty lists; these
        // decode, and a null for either fails as for any required key.
        checkRecordRule<ZuzaProductionPlan>({{"contractVersion", "c"},
                                             {"projectId", "p"},
                                             {"title", "t"},
                                             {"createdAt", "t0"},
                                             {"target", Json::object()},
                                             {"scorePrompt", "s"},
                                             {"cast", Json::array()},
                                             {"locations", Json::array()},
                                             {"shots", {shot}},
                                             {"plannedDurationSeconds", 60}},
                                            {"contractVersion", "projectId", "title", "createdAt",
                                             "target", "scorePrompt", "cast", "locations", "shots",
                                             "plannedDurationSeconds"});
    }
}

// Integers must be integral and fit int64_t; nothing is truncated or wrapped.
TEST(ZuzaRecordRule, IntegerEdges) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // Values just past the int64_t range but within the unsigned 64-bit range fail as not fitting;
    // 2^64 and anything below kMin fail as inexact. A whole number written with a fraction or
    // exponent is accepted when it is exact: 9007199254740991 is 2^53 - 1, while 9007199254740993
    // cannot be held exactly in a double.
    struct Case {
        const char* written;
        std::optional<std::int64_t> value; // absent: must fail
        const char* problem;
    } cases[] = {
        {"0", 0, ""},
        {"9223372036854775807", kMax, ""},
        {"-9223372036854775808", kMin, ""},
        {"9223372036854775808", {}, "integer does not fit in 64 bits"},
        {"18446744073709551615", {}, "integer does not fit in 64 bits"},
        {"18446744073709551616", {}, "too large to be exact"},
        {"-9223372036854775809", {}, "too large to be exact"},
        {"1.5", {}, "expected an integer, found a number with a fraction"},
        {"-0.5", {}, "expected an integer, found a number with a fraction"},
        {"3.0", 3, ""},
        {"3e2", 300, ""},
        {"-0.0", 0, ""},
        {"9007199254740991.0", 9007199254740991, ""},
        {"9007199254740993.0", {}, "too large to be exact"},
        {"1e300", {}, "too large to be exact"},
        {"\"3\"", {}, "expected an integer, found a string"},
        {"true", {}, "expected an integer, found a boolean"},
        {"[3]", {}, "expected an integer, found a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // For the case "3e2" this is {"id": "S01", "take": 3e2}, which must decode to take 300.
        std::string text = std::string(R"({"id": "S01", "take": )") + c.written + "}";
        if (c.value) {
            auto shot = json::decodeDocument<ZuzaShotState>(text, "shot.json");
            EXPECT_EQ(shot.take, c.value);
        } else {
            std::string error = documentErrorOf<ZuzaShotState>(text, "shot.json");
            // The message gives the file name and then the key, before the problem text.
            EXPECT_THAT(error, StartsWith("shot.json: take: "));
            EXPECT_THAT(error, HasSubstr(c.problem));
        }
    }
}

// Booleans accept only true and false; 1, 0, "true" and null are refused with the JSON type they
// were found as.
TEST(ZuzaRecordRule, BooleansAndNumbersAreNotCoerced) {
    struct Case {
        const char* blocking;
        const char* problem; // "" when it decodes
    } booleans[] = {
        {"true", ""},
        {"false", ""},
        {"1", "blocking: expected a boolean, found an integer"},
        {"0", "blocking: expected a boolean, found an integer"},
        {"\"true\"", "blocking: expected a boolean, found a string"},
        {"null", "blocking: expected a boolean, found null"},
    };
    for (const auto& c : booleans) {
        SCOPED_TRACE(c.blocking);
        std::string text =
            std::string(R"({"code": "c", "message": "m", "blocking": )") + c.blocking + "}";
        std::string error = documentErrorOf<ZuzaIssue>(text, "issue.json");
        // An empty problem means the text must decode; otherwise the message is the file name
        // followed by the problem.
        EXPECT_EQ(error, *c.problem ? std::string("issue.json: ") + c.problem : "");
    }

    // A number field takes any finite JSON number, even 2^64, which no int64 field would take.
    // 1e400 overflows while parsing, so its message names only the file and no key.
    struct NumberCase {
        const char* levelDb;
        double value;
        const char* problem;
    } numbers[] = {
        {"60", 60.0, ""},
        {"-12.5", -12.5, ""},
        {"18446744073709551616", 18446744073709551616.0, ""},
        {"1e308", 1e308, ""},
        {"\"-6\"", 0, "effect.json: levelDb: expected a number, found a string"},
        {"false", 0, "effect.json: levelDb: expected a number, found a boolean"},
        {"1e400", 0, "effect.json: a number is out of range"},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.levelDb);
        std::string text =
            std::string(
                R"({"prompt": "p", "startSeconds": 0, "durationSeconds": 1, "seed": 1, "levelDb": )") +
            c.levelDb + "}";
        if (*c.problem == '\0') {
            EXPECT_EQ(json::decodeDocument<ZuzaSoundEffect>(text, "effect.json").levelDb, c.value);
        } else {
            EXPECT_EQ(documentErrorOf<ZuzaSoundEffect>(text, "effect.json"), c.problem);
        }
    }
}

// The nested groups override the flat keys. target holds audience, durationSeconds, language,
// platform, rating and usage; creative holds genre, tone, mustHaves, exclusions and references. A
// nested empty string or empty list still overrides; a nested null keeps the flat value. A key in
// the wrong group, or openQuestions anywhere but flat, is ignored.
TEST(ZuzaBriefForms, NestedGroupsWinOverFlatKeys) {
    // The positional ZuzaBrief below follows field order: audience, genre, tone, rating, language,
    // platform, usage, targetDurationSeconds, mustHaves, exclusions, references, openQuestions.
    struct Case {
        const char* name;
        Json brief;
        ZuzaBrief expected;
    } cases[] = {
        {"empty object", Json::object(), ZuzaBrief{}},
        {"flat only",
         {{"audience", "kids"},
          {"genre", "drama"},
          {"tone", "warm"},
          {"rating", "G"},
          {"language", "en"},
          {"platform", "web"},
          {"usage", "teaser"},
          {"targetDurationSeconds", 30},
          {"mustHaves", {"a"}},
          {"exclusions", {"b"}},
          {"references", {"c"}},
          {"openQuestions", {"d"}}},
         ZuzaBrief{"kids",
                   "drama",
                   "warm",
                   "G",
                   "en",
                   "web",
                   "teaser",
                   30.0,
                   {"a"},
                   {"b"},
                   {"c"},
                   {"d"}}},
        {"nested audience wins",
         {{"audience", "flat"}, {"target", {{"audience", "nested"}}}},
         ZuzaBrief{.audience = "nested"}},
        {"nested empty text still wins",
         {{"audience", "flat"}, {"target", {{"audience", ""}}}},
         ZuzaBrief{.audience = ""}},
        {"nested null leaves the flat value",
         {{"audience", "flat"}, {"target", {{"audience", nullptr}}}},
         ZuzaBrief{.audience = "flat"}},
        {"nested empty list wins",
         {{"mustHaves", {"x", "y"}}, {"creative", {{"mustHaves", Json::array()}}}},
         ZuzaBrief{}},
        {"target without duration keeps the flat one",
         {{"targetDurationSeconds", 30}, {"target", Json::object()}},
         ZuzaBrief{.targetDurationSeconds = 30.0}},
        {"target duration wins",
         {{"targetDurationSeconds", 30}, {"target", {{"durationSeconds", 45}}}},
         ZuzaBrief{.targetDurationSeconds = 45.0}},
        {"every nested key",
         {{"target",
           {{"audience", "a"},
            {"durationSeconds", 12.5},
            {"language", "l"},
            {"platform", "p"},
            {"rating", "r"},
            {"usage", "u"}}},
          {"creative",
           {{"genre", "g"},
            {"tone", "t"},
            {"mustHaves", {"m"}},
            {"exclusions", {"e"}},
            {"references", {"f"}}}}},
         ZuzaBrief{"a", "g", "t", "r", "l", "p", "u", 12.5, {"m"}, {"e"}, {"f"}, {}}},
        {"keys outside their group are ignored",
         {{"durationSeconds", 99},
          {"target", {{"targetDurationSeconds", 98}, {"genre", "no"}}},
          {"creative", {{"openQuestions", {"no"}}, {"audience", "no"}}}},
         ZuzaBrief{}},
        {"null groups and lists",
         {{"target", nullptr},
          {"creative", nullptr},
          {"openQuestions", nullptr},
          {"mustHaves", nullptr}},
         ZuzaBrief{}},
    };
    // The flat duration key is targetDurationSeconds and the nested one is durationSeconds, as the
    // cases above show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeValue<ZuzaBrief>(c.brief), c.expected);
    }
}

// A malformed group fails with the path inside it, e.g. "creative.mustHaves[1]" for the second
// list element.
TEST(ZuzaBriefForms, MalformedGroupsFail) {
    struct Case {
        Json brief;
        const char* error;
    } cases[] = {
        {{{"target", "festival"}}, "target: expected an object, found a string"},
        {{{"creative", Json::array()}}, "creative: expected an object, found a list"},
        {{{"mustHaves", "one"}}, "mustHaves: expected a list, found a string"},
        {{{"creative", {{"mustHaves", {"ok", 2}}}}},
         "creative.mustHaves[1]: expected a string, found an integer"},
        {{{"target", {{"durationSeconds", "45"}}}},
         "target.durationSeconds: expected a number, found a string"},
        // The groups are read before the flat keys.
        {{{"audience", 1}, {"target", {{"rating", 2}}}},
         "target.rating: expected a string, found an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brief.dump());
        EXPECT_EQ(errorOf<ZuzaBrief>(c.brief), c.error);
    }
}

// Messages give the file name and key path but never the value found. Map entries are named by
// position, so the gate name does not appear: "brief" sorts before "secret-gate-name", which makes
// it entry 1.
TEST(ZuzaDecodeErrors, NameTheFileAndKeyPathButNeverTheContent) {
    Json project = testing::minimalProject();
    project["approvals"] = {{"brief", {{"status", "approved"}}},
                            {"secret-gate-name", {{"status", 5}}}};
    EXPECT_EQ(documentErrorOf<ZuzaProject>(project.dump(), "film-project.json"),
              "film-project.json: approvals[entry 1].status: expected a string, found an integer");

    project = testing::minimalProject();
    // The bad bytes value is not echoed; the message names only the type that was found.
    project["artifacts"] = {{{"bytes", "SECRET-BYTES"}}};
    EXPECT_EQ(documentErrorOf<ZuzaProject>(project.dump(), "film-project.json"),
              "film-project.json: artifacts[0].bytes: expected an integer, found a string");

    Json plan = testing::richPlan();
    plan["shots"][2]["take"] = "two";
    EXPECT_EQ(documentErrorOf<ZuzaProductionPlan>(plan.dump(), "production-plan.json"),
              "production-plan.json: shots[2].take: expected an integer, found a string");
    plan = testing::richPlan();
    plan["shots"][1]["dialogue"][0].erase("delivery");
    EXPECT_EQ(documentErrorOf<ZuzaProductionPlan>(plan.dump(), "production-plan.json"),
              "production-plan.json: shots[1].dialogue[0].delivery: required key is missing");

    // Each malformed text contains SECRET; a message may give a line number, but never any of the
    // text.
    struct Malformed {
        std::string text;
        std::string error;
    } malformed[] = {
        {"", "f.json: the file is empty, expected JSON"},
        {"{\n  \"title\": \"SECRET-TITLE", "f.json: not valid JSON at line 2"},
        {"{\"a\": 1} trailing SECRET", "f.json: not valid JSON at line 1"},
        {"{\"title\": \"\xff\xfe SECRET\"}", "f.json: not valid JSON at line 1"},
        {"[1, 2]", "f.json: (document): expected an object, found a list"},
        {"null", "f.json: (document): expected an object, found null"},
    };
    for (const auto& m : malformed) {
        SCOPED_TRACE(m.text);
        std::string error = documentErrorOf<ZuzaTreatment>(m.text, "f.json");
        EXPECT_THAT(error, StartsWith(m.error));
        // Checked on the whole message, and not only on its prefix.
        EXPECT_THAT(error, Not(HasSubstr("SECRET")));
    }
}

TEST(ZuzaPlanRecords, EdgeCases) {
    Json plan = testing::richPlan();
    plan["target"] = Json::object();
    plan["plannedDurationSeconds"] = 60;
    // One cast member has no seed key and the other a null seed; both decode as an absent seed.
    plan["cast"][0].erase("seed");
    auto decoded = decodeValue<ZuzaProductionPlan>(plan);
    EXPECT_EQ(decoded.target, ZuzaTarget{});
    EXPECT_EQ(decoded.plannedDurationSeconds, 60.0);
    EXPECT_FALSE(decoded.cast[0].seed.has_value());
    EXPECT_FALSE(decoded.cast[1].seed.has_value()); // written as null
    // An absent seed is left out when encoding.
    EXPECT_FALSE(toJson(decoded.cast[0]).contains("seed"));

    // fps is an integer field, so a fractional rate is refused, and the path names the nested key.
    plan["target"] = {{"fps", 23.976}};
    EXPECT_EQ(errorOf<ZuzaProductionPlan>(plan),
              "target.fps: expected an integer, found a number with a fraction");

    Json treatment = testing::richTreatment();
    // An empty beats list is valid; the key is required, but its list may be empty.
    treatment["beats"] = Json::array();
    EXPECT_TRUE(decodeValue<ZuzaTreatment>(treatment).beats.empty());
}

TEST(ZuzaIdentities, CompositeIdsAreJoinedUnescaped) {
    // An id joins shotId and recordedAt with ':' and no escaping.
    ZuzaReviewRequest request{.shotId = "S03", .recordedAt = "2026-02-04T08:00:00Z"};
    EXPECT_EQ(request.id(), "S03:2026-02-04T08:00:00Z");
    ZuzaReviewRequest colon{.shotId = "S0:3", .recordedAt = "T"};
    ZuzaReviewRequest other{.shotId = "S0", .recordedAt = "3:T"};
    // "S0:3" + "T" and "S0" + "3:T" both give "S0:3:T", so equal ids do not mean equal records.
    EXPECT_EQ(colon.id(), other.id());
    EXPECT_NE(colon, other);

    ZuzaArtifact a{.bytes = 1,
                   .contentType = "video/mp4",
                   .createdAt = "t1",
                   .kind = "rough-cut",
                   .path = "cut/a.mp4",
                   .sha256 = "sha256:ab",
                   .source = "assembly"};
    ZuzaArtifact b = a;
    b.createdAt = "t2";
    b.bytes = 2;
    b.contentType = "video/quicktime";
    b.source = "other";
    // An artifact id is kind:path:sha256 and ignores createdAt, bytes, contentType and source, so
    // a and b share an id while differing as records.
    EXPECT_EQ(a.id(), "rough-cut:cut/a.mp4:sha256:ab");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);

    // An issue id is its code alone.
    EXPECT_EQ((ZuzaIssue{.code = "shot-S05-timeout"}).id(), "shot-S05-timeout");
}

TEST(ZuzaProofRecord, CountsTrueFlags) {
    // Copies kProof with every flag set to v.
    auto all = [](bool v) {
        Json proof = kProof;
        for (auto& [key, value] : proof.items()) {
            value = v;
        }
        return proof;
    };
    EXPECT_EQ(decodeValue<ZuzaProof>(all(false)).completedCount(), 0);
    EXPECT_EQ(decodeValue<ZuzaProof>(all(true)).completedCount(), 10);
    // kProof has six true flags, as listed where it is defined.
    EXPECT_EQ(decodeValue<ZuzaProof>(kProof).completedCount(), 6);
    // Each flag counts on its own, whichever it is.
    for (const auto& [key, value] : kProof.items()) {
        // Setting one flag at a time checks that each of the ten flags counts, and counts once.
        Json one = all(false);
        one[key] = true;
        EXPECT_EQ(decodeValue<ZuzaProof>(one).completedCount(), 1) << key;
    }
}

// Searches arrays and objects recursively; any null at any depth counts.
bool containsNull(const Json& value) {
    if (value.is_null()) {
        return true;
    }
    if (value.is_structured()) {
        for (const auto& element : value) {
            if (containsNull(element)) {
                return true;
            }
        }
    }
    return false;
}

// A record must encode with no nulls and decode back equal to itself.
template <typename T> void expectRoundTrip(const T& record) {
    Json encoded = toJson(record);
    EXPECT_FALSE(containsNull(encoded)) << encoded.dump();
    EXPECT_EQ(decodeValue<T>(encoded), record) << encoded.dump();
}

TEST(ZuzaEncoding, LeavesAbsentOptionalsOutAndRoundTrips) {
    // Absent optionals are left out, so an approval with only a status encodes as a single key.
    EXPECT_EQ(toJson(ZuzaApproval{.status = "pending"}), Json({{"status", "pending"}}));
    EXPECT_EQ(toJson(ZuzaIssue{.code = "c", .message = "m", .blocking = true}),
              Json({{"code", "c"}, {"message", "m"}, {"blocking", true}}));

    // Every record kind inside the rich project, plan and treatment must survive encoding and
    // decoding.
    auto project = decodeValue<ZuzaProject>(testing::richProject());
    for (const auto& [gate, approval] : project.approvals) {
        expectRoundTrip(approval);
    }
    for (const auto& task : project.departments) {
        expectRoundTrip(task);
    }
    for (const auto& shot : project.shots) {
        expectRoundTrip(shot);
    }
    for (const auto& request : project.reviewRequests) {
        expectRoundTrip(request);
    }
    for (const auto& job : project.jobs) {
        expectRoundTrip(job);
    }
    for (const auto& artifact : project.artifacts) {
        expectRoundTrip(artifact);
    }
    for (const auto& issue : project.issues) {
        expectRoundTrip(issue);
    }
    expectRoundTrip(project.production);
    expectRoundTrip(project.production.models);
    expectRoundTrip(project.proof);

    auto plan = decodeValue<ZuzaProductionPlan>(testing::richPlan());
    expectRoundTrip(plan);
    expectRoundTrip(plan.target);
    for (const auto& member : plan.cast) {
        expectRoundTrip(member);
    }
    for (const auto& location : plan.locations) {
        expectRoundTrip(location);
    }
    for (const auto& shot : plan.shots) {
        expectRoundTrip(shot);
        for (const auto& line : shot.dialogue) {
            expectRoundTrip(line);
        }
        for (const auto& effect : shot.soundEffects) {
            expectRoundTrip(effect);
        }
    }
    expectRoundTrip(decodeValue<ZuzaTreatment>(testing::richTreatment()));

    // Encoding writes exactly the keys the file had, less unknown and null ones.
    Json written = testing::richPlan();
    // richPlan carries the unknown keys "revision" and target "colorSpace"; once they are removed,
    // the encoded target matches exactly and the top level has the same number of keys.
    written.erase("revision");
    written["target"].erase("colorSpace");
    EXPECT_EQ(toJson(plan)["target"], written["target"]);
    EXPECT_EQ(toJson(plan).size(), written.size());
}

} // namespace
} // namespace reelbase
