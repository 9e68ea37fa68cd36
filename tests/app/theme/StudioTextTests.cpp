/*
 * Table tests for the studio's text helpers. They cover turning machine words into display labels,
 * in a QString form and an ASCII byte form that must agree; mapping status words to fixed phrases;
 * naming gates; formatting seconds as a timecode of minutes and tenths; and clamping doubles into
 * integer ranges. Each table pairs an input with its exact expected text, and every failure prints
 * the input.
 */
#include "theme/StudioText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One display-label case, written as char16_t so the non-ASCII inputs and results stay exact.
struct LabelCase {
    const char16_t* input;
    const char16_t* expected;
};

// What the table requires: hyphens and underscores become spaces one for one, so "a__b" keeps two
// spaces. Spaces, tabs and other Zs separators are trimmed, but newlines are kept. Text made only
// of separators or whitespace comes back unchanged. Only the first grapheme is upper-cased, with
// the rest left as written, and a first character that is not a letter, as in "~x" or "\nline",
// leaves the text as it is.
TEST(StudioTextTest, DisplayLabelTable) {
    const LabelCase cases[] = {
        {u"picture-lock", u"Picture lock"},
        {u"  final ", u"Final"},
        {u"ABC-def", u"ABC def"},
        {u"a__b", u"A  b"},
        {u"__", u"__"},
        {u"", u""},
        {u"-", u"-"},
        {u" \t ", u" \t "},
        {u"x", u"X"},
        {u"\tsound_design\t", u"Sound design"},
        {u"\nline", u"\nline"},
        {u"break\n", u"Break\n"},
        {u"\u00a0nbsp\u3000", u"Nbsp"}, // Zs separators other than the space
        {u"émile", u"Émile"},
        {u"\u00dfig", u"SSig"},             // full case mapping may lengthen the text
        {u"e\u0301clair", u"E\u0301clair"}, // the first grapheme, combining mark kept
        {u"_-_x-_", u"X"},
        {u"fast-preview", u"Fast preview"},
        {u"a\u0301bc", u"A\u0301bc"}, // an ASCII letter starting a longer grapheme
        {u"\r\nx", u"\r\nx"},         // CR LF is one grapheme
        {u" q ", u"Q"},
        {u"S0001", u"S0001"},
        {u"shot_12", u"Shot 12"},
        {u"~x", u"~x"},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf16(c.input);
        EXPECT_EQ(StudioText::displayLabel(in), QString::fromUtf16(c.expected)) << in.toStdString();
        // The ASCII form agrees wherever it answers, and answers for every printable word.
        const bool ascii = std::all_of(in.begin(), in.end(), [](QChar ch) {
            return ch == u'\t' || (ch.unicode() >= 0x20 && ch.unicode() < 0x7f);
        });
        // toStdString encodes as UTF-8, so non-ASCII inputs reach the byte form as multibyte
        // sequences, which it must refuse.
        const std::optional<std::string> bytes = StudioText::asciiDisplayLabel(in.toStdString());
        EXPECT_EQ(bytes.has_value(), ascii) << in.toStdString();
        if (bytes) {
            EXPECT_EQ(QString::fromStdString(*bytes), QString::fromUtf16(c.expected))
                << in.toStdString();
        }
    }
}

// Known status words map to fixed phrases, several of them to "Complete", and both nullopt and an
// empty string give "Idle". Matching is case-sensitive: "Completed" is not recognised and, like
// "in_review" and " ", comes out as a display label would.
TEST(StudioTextTest, StatusTable) {
    const std::pair<std::optional<QString>, const char*> cases[] = {
        {std::nullopt, "Idle"},
        {QString(), "Idle"},
        {QStringLiteral("completed"), "Complete"},
        {QStringLiteral("succeeded"), "Complete"},
        {QStringLiteral("accepted"), "Complete"},
        {QStringLiteral("running"), "Running"},
        {QStringLiteral("ready"), "Ready"},
        {QStringLiteral("failed"), "Failed"},
        {QStringLiteral("revision-required"), "Revision required"},
        {QStringLiteral("pending"), "Awaiting you"},
        {QStringLiteral("approved"), "Approved"},
        {QStringLiteral("Completed"), "Completed"},
        {QStringLiteral("in_review"), "In review"},
        {QStringLiteral(" "), " "},
    };
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(StudioText::status(word), QString::fromUtf8(expected))
            << (word ? word->toStdString() : "<none>");
    }
    // The std::string overloads must follow the same rules as the QString ones.
    EXPECT_EQ(StudioText::status(std::optional<std::string>{}), QStringLiteral("Idle"));
    EXPECT_EQ(StudioText::status(std::string("in_review")), QStringLiteral("In review"));
}

// Gate keys come out as display labels: a known key and an unknown one such as "colour_grade" are
// handled alike, "PICTURE-LOCK" keeps its capitals, and an empty key gives empty text.
TEST(StudioTextTest, GateNameTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"brief", "Brief"},
        {"treatment", "Treatment"},
        {"production", "Production"},
        {"picture-lock", "Picture lock"},
        {"delivery", "Delivery"},
        {"", ""},
        {"Brief", "Brief"},
        {"colour_grade", "Colour grade"},
        {"PICTURE-LOCK", "PICTURE LOCK"},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(StudioText::gateName(std::string(key)), QString::fromUtf8(expected)) << key;
    }
}

// Minutes are not wrapped into hours, and the seconds keep one decimal padded to four characters.
// Negatives, -inf, NaN and -0.0 all give "0:00.0". Rounding comes before the minutes are split, so
// 59.97 becomes 60.0 and prints as 1:00.0 rather than 0:60.0.
TEST(StudioTextTest, TimecodeTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] =
        {
            {0, "0:00.0"},      {75.5, "1:15.5"},     {3725.5, "62:05.5"},
            {-3, "0:00.0"},     {-inf, "0:00.0"},     {std::nan(""), "0:00.0"},
            {59.97, "1:00.0"}, // rounded before the minutes are split off
            {59.94, "0:59.9"},  {0.04, "0:00.0"},     {9.96, "0:10.0"},
            {7200, "120:00.0"}, {3599.99, "60:00.0"}, {1e12, "16666666666:40.0"},
            {-0.0, "0:00.0"},   {1e16, "166666666666666:40.0"},
            // Ties round as "%04.1f" rounds the binary value: an exact half goes to the even
            // tenth, a decimal half stored a little under or over goes that way.
            {2.25, "0:02.2"},   {9.25, "0:09.2"},     {1.25, "0:01.2"},
            {4.75, "0:04.8"},   {0.15, "0:00.1"},     {0.45, "0:00.5"},
            {62.25, "1:02.2"},  {10.25, "0:10.2"},
            {60.05, "1:00.0"}, // the rest is 0.04999…, not a tie
            {59.95, "1:00.0"},  {119.95, "2:00.0"}, // rounding to 60.0 carries
        };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(Studio::timecode(seconds), QString::fromUtf8(expected)) << seconds;
    }
    // Beyond 64-bit seconds the figure saturates instead of overflowing.
    EXPECT_EQ(Studio::timecode(inf), Studio::timecode(1e300));
    EXPECT_FALSE(Studio::timecode(inf).startsWith(QLatin1Char('-')));
}

// saturatingInt truncates toward zero, so -2.9 gives -2. It clamps to int's limits beyond its
// range, so 3e9 gives the maximum, and NaN gives the fallback passed in. The 64-bit form clamps
// ±9.3e18, just past int64's limits of about ±9.22e18.
TEST(StudioTextTest, SaturatingConversions) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Studio::saturatingInt(std::nan(""), 7), 7);
    EXPECT_EQ(Studio::saturatingInt(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(Studio::saturatingInt(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(Studio::saturatingInt(-2.9), -2);
    EXPECT_EQ(Studio::saturatingInt(3e9), std::numeric_limits<int>::max());
    EXPECT_EQ(Studio::saturatingInt64(9.3e18), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Studio::saturatingInt64(-9.3e18), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Studio::saturatingInt64(12345.9), 12345);
}

} // namespace
