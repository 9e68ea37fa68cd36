#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

using namespace reelbase;

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8, SanitizeReplacesEachMaximalIllFormedSubpart) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC"},
        {"\x80", fffd}, // lone continuation
        {"a\xFF"
         "b",
         "a" + fffd + "b"},                              // never a lead byte
        {"\xC0\xAF", fffd + fffd},                       // overlong lead
        {"\xE0\x80\x80", fffd + fffd + fffd},            // overlong three-byte form
        {"\xED\xA0\x80", fffd + fffd + fffd},            // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xE2\x82", fffd},                              // cut off at the end
        {"\xF0\x9F\x8E"
         "A",
         fffd + "A"},                                    // cut off before a letter
        {"\xE2\x82\xE2\x82\xAC", fffd + "\xE2\x82\xAC"}, // cut off before a whole one
        {"\xC3(", fffd + "("},
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is well-formed
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(utf8::sanitize(input), expected) << testing::PrintToString(input);
    }
}

TEST(Utf8, PiecewiseChecking) {
    const std::string text = "ab\xE2\x82\xAC";
    EXPECT_EQ(utf8::validPrefixLength(text), text.size());
    EXPECT_EQ(utf8::validPrefixLength(text.substr(0, 4)), 2u);
    EXPECT_TRUE(utf8::isIncompleteTail("\xE2\x82"));
    EXPECT_TRUE(utf8::isIncompleteTail("\xF0"));
    EXPECT_FALSE(utf8::isIncompleteTail("\xE2\x28"));
    EXPECT_FALSE(utf8::isIncompleteTail("\xF0\x80")); // F0 needs 90..BF next
    EXPECT_FALSE(utf8::isIncompleteTail("\x80"));
    EXPECT_FALSE(utf8::isIncompleteTail(""));
    // A prefix declared valid is trusted; the rest is still checked.
    EXPECT_EQ(utf8::sanitize("ok\xFF", 2), "ok" + fffd);
}

} // namespace
