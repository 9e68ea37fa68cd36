// The scrollback keeps each line exactly as it was pushed, across the blocks it is stored in and
// once the oldest lines are dropped or the newest taken back.
#include "Scrollback.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace shellglass {
namespace {

// A line of up to 240 cells: styles that change never, often or at every cell, wide characters,
// marks (on some lines on every cell: the most words a line can take).
std::vector<Cell> randomLine(std::mt19937& rng) {
    auto chance = [&](unsigned percent) { return rng() % 100 < percent; };
    const unsigned kind = rng() % 6;
    const unsigned changes = kind == 0 ? 0 : kind == 1 ? 100 : 40;
    const unsigned marked = kind == 1 ? 100 : 8;
    std::vector<Cell> line(rng() % 241);
    Cell pen{0, 0, 0xff102030, 0xff000000, 0, 1};
    for (size_t i = 0; i < line.size(); ++i) {
        if (chance(changes)) {
            pen.fg = 0xff000000 | (rng() & 0xffffff);
            pen.bg = chance(50) ? 0xff000000 : 0xff000000 | (rng() & 0xffffff);
            pen.attrs = static_cast<uint8_t>(pen.attrs + 1 + rng() % 0x7e) & 0x7f;
        }
        Cell cell = pen;
        cell.ch = chance(10) && marked < 100 ? 0 : 0x21 + rng() % 0x5e;
        if (cell.ch != 0 && chance(marked))
            cell.mark = 0x300 + rng() % 0x70;
        if (i + 1 < line.size() && chance(10)) {
            cell.ch = 0x4e00 + rng() % 0x100;
            cell.width = 2;
            line[i] = cell;
            cell.ch = cell.mark = 0;
            cell.width = 0;
            line[++i] = cell;
            continue;
        }
        line[i] = cell;
    }
    return line;
}

TEST(Scrollback, KeepsEveryLineAsPushedAcrossBlocks) {
    constexpr size_t kCapacity = 700; // lines of up to 1,200 words: several blocks' worth
    Scrollback scrollback(kCapacity);
    std::deque<std::vector<Cell>> expected; // oldest first
    std::mt19937 rng(20261216);
    std::vector<Cell> out;
    const auto readsBack = [&](size_t fromNewest) {
        const std::vector<Cell>& line = expected[expected.size() - 1 - fromNewest];
        out.assign(line.size() + 3, Cell{});
        const size_t length = scrollback.read(fromNewest, out.data(), out.size());
        out.resize(length);
        return out == line;
    };
    for (int step = 0; step < 5000; ++step) {
        if (rng() % 8 == 0 && !expected.empty()) {
            ASSERT_TRUE(scrollback.popNewest(out));
            ASSERT_EQ(out, expected.back()) << "taken back at step " << step;
            expected.pop_back();
        } else {
            expected.push_back(randomLine(rng));
            scrollback.push(expected.back().data(), expected.back().size());
            if (expected.size() > kCapacity)
                expected.pop_front();
        }
        ASSERT_EQ(scrollback.size(), expected.size());
        if (step % 97 == 0) {
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE(readsBack(i)) << "line " << i << " from the newest, step " << step;
        }
    }
    // A read is cut at the width asked for.
    ASSERT_FALSE(expected.empty());
    const std::vector<Cell>& newest = expected.back();
    out.assign(4, Cell{});
    EXPECT_EQ(scrollback.read(0, out.data(), 4), std::min<size_t>(4, newest.size()));
}

// A line where every cell has its own style and a mark takes the most words; at every place in
// a block it is read back whole, and taken back.
TEST(Scrollback, TheLongestRecordFitsWhereverTheBlockEnds) {
    std::vector<Cell> heavy(200);
    for (size_t i = 0; i < heavy.size(); ++i)
        heavy[i] = Cell{static_cast<char32_t>('a' + i % 26), static_cast<char32_t>(0x301 + i % 5),
                        0xff000000u | static_cast<QRgb>(i), 0xff000000, static_cast<uint8_t>(i % 2),
                        1};
    const std::vector<Cell> plain(100, Cell{'x', 0, 0xffffffff, 0xff000000, 0, 1});
    Scrollback scrollback(2000);
    std::vector<Cell> out;
    for (int filler = 0; filler < 1500; ++filler) {
        scrollback.push(heavy.data(), heavy.size());
        out.assign(heavy.size(), Cell{});
        ASSERT_EQ(scrollback.read(0, out.data(), out.size()), heavy.size());
        ASSERT_EQ(out, heavy) << "after " << filler << " lines";
        ASSERT_TRUE(scrollback.popNewest(out));
        ASSERT_EQ(out, heavy) << "taken back after " << filler << " lines";
        scrollback.push(plain.data(), plain.size());
    }
}

} // namespace
} // namespace shellglass
