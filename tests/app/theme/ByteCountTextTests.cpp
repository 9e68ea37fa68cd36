/*
 * Checks the byte-count text against a table of sizes. It uses decimal units, writes zero as "Zero
 * KB" and counts single bytes below 1000. Kilobytes are whole, megabytes take one decimal,
 * gigabytes and up take two with trailing zeros dropped, and the unit is chosen after rounding;
 * both int64 extremes keep their sign.
 */
#include "theme/ByteCountText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(ByteCountText, FileStyleDecimalUnits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"}, // the unit is chosen after rounding
        {1'000'000, "1 MB"},
        {1'050'000, "1.1 MB"},
        {12'345'678, "12.3 MB"},
        {999'950'000, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'200'000'000, "1.2 GB"},
        {5'000'000'000'000, "5 TB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
        {-1500, "-2 KB"},
        {std::numeric_limits<std::int64_t>::min(), "-9.22 EB"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Studio::byteCountText(bytes).toStdString(), expected) << bytes;
    }
}

} // namespace
