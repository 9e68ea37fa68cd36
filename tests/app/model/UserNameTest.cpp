/*
 * fullNameFromGecos keeps the text before the first comma, or the whole field when there is no
 * comma. A leading comma, an empty string or a null pointer gives an empty name, and multibyte
 * UTF-8 survives.
 */
#include "model/UserName.h"

#include <gtest/gtest.h>

namespace reelyard {
namespace {

TEST(UserName, FullNameIsTheGecosFieldUpToTheFirstComma) {
    const struct {
        const char* gecos;
        const char* expected;
    } cases[] = {
        {"Ada Lovelace,Room 1,555-0100,,", "Ada Lovelace"},
        {"Grace Hopper", "Grace Hopper"},
        {",,,", ""},
        {"", ""},
        {nullptr, ""},
        {"Zoë Ørsted,", "Zoë Ørsted"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.gecos ? test.gecos : "(null)");
        // The expected text is decoded as UTF-8, so "Zoë Ørsted" also checks that the result is
        // decoded the same way.
        EXPECT_EQ(fullNameFromGecos(test.gecos), QString::fromUtf8(test.expected));
    }
}

} // namespace
} // namespace reelyard
