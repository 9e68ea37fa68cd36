// Long runs of printable ASCII skip libvterm's work per glyph: they must leave the screen, the
// scrollback and everything libvterm keeps for what follows exactly as libvterm's own printing
// does, whatever character set, mode or line the program set up before.
#include "ScreenModel.h"
#include "ScreenSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shellglass {
namespace {

using testing::Resize;
using testing::Step;

// 60 letters, none a control: '#' and '`'..'~' read otherwise in the UK and line-drawing sets.
const QByteArray kRun = "#q~`The quick brown fox jumps over the lazy dog 0123456789 {|}";

// 80 letters that never repeat at the distance of a run.
const QByteArray kLine =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQR";

QByteArray times(const QByteArray& text, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Runs of 30 letters with a C0 control in them, at each offset from 1 to 16, a line each.
QByteArray controlsInRuns() {
    QByteArray out;
    for (int at = 1; at <= 16; ++at)
        out += kRun.left(at) + "\x1f" + kRun.mid(at, 30 - at) + "\r\n";
    return out;
}

// Whatever differs between the two screens, line by line, as text a person can read.
std::string differences(const ScreenModel& typed, const ScreenModel& reference) {
    std::string out;
    const VTermPos a = typed.cursor();
    const VTermPos b = reference.cursor();
    if (a.row != b.row || a.col != b.col)
        out += "cursor " + std::to_string(a.row) + "," + std::to_string(a.col) + " against " +
               std::to_string(b.row) + "," + std::to_string(b.col) + "\n";
    if (typed.scrollbackSize() != reference.scrollbackSize())
        out += "scrollback " + std::to_string(typed.scrollbackSize()) + " against " +
               std::to_string(reference.scrollbackSize()) + " lines\n";
    std::vector<Cell> cells;
    std::vector<Cell> expected;
    for (int line = -reference.scrollbackSize(); line < reference.rows(); ++line) {
        typed.lineCells(line, cells);
        reference.lineCells(line, expected);
        if (cells != expected)
            out += "line " + std::to_string(line) + ": \"" + typed.lineText(line).toStdString() +
                   "\" against \"" + reference.lineText(line).toStdString() + "\"\n";
    }
    return out;
}

TEST(ScreenTyping, LeavesWhatLibvtermsOwnPrintingLeaves) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"lines that scroll into the history", 10, 80, {times(kRun + "\r\n", 30)}},
        {"a run wider than the line wraps", 12, 40, {times(kRun, 3)}},
        {"a run that ends at the right edge", 12, 60, {kRun}},
        {"a wide glyph left waiting at the edge", 12, 40,
         {QByteArray("\x1b[1;39H\xe6\x97\xa5") + kRun}},
        {"the line-drawing set in G0", 12, 80, {"\x1b(0" + kRun + "\r\n\x1b(B" + kRun}},
        {"the UK set in G0", 12, 80, {"\x1b(A" + kRun}},
        {"G1 shifted in and out", 12, 80, {"\x1b)0\x0e" + kRun + "\x0f" + kRun}},
        {"G2 and G3 locked in, then a reset", 12, 80,
         {"\x1b*0\x1bn" + kRun + "\r\n\x1bo" + kRun + "\x1b*0\x1bn\x1b" "c" + kRun}},
        {"a shift run inside a sequence", 12, 80, {"\x1b)0\x1b[1\x0em" + kRun}},
        {"G2 locked in", 12, 80, {"\x1b*0\x1bn" + kRun}},
        {"G3 locked in", 12, 80, {"\x1b+0\x1bo" + kRun}},
        {"a single shift", 12, 80, {"\x1b*0\x1bN" + kRun}},
        // Typed from its first letter on, the run would leave the shift to its last.
        {"a single shift after a letter", 12, 80, {"\x1b*0x\x1bN" + kRun}},
        {"a set libvterm does not know leaves line drawing in G0", 12, 80,
         {"\x1b(0\x1b(c" + kRun}},
        {"a control inside a long run, at every offset of a word", 12, 80,
         {controlsInRuns()}},
        // A mark that follows a letter in the last column is lost by libvterm when it comes
        // in a text write of its own, which G0's table (not UTF-8) starts.
        {"a mark at the edge after a table set and a non-ASCII character", 24, 80,
         {"\x1b(B\x1b[m\xe2\x94\x82 " + QByteArray(77, 'x') + "e\xcc\x81"}},
        {"a mark at the edge after a table set, the run alone", 24, 80,
         {"\x1b(B\x1b[m\r" + QByteArray(79, 'x') + "e\xcc\x81"}},
        {"insert mode", 12, 80,
         {kLine + "\x1b[1;5H\x1b[4h" + kRun + "\x1b[4l\r\n" + kRun}},
        {"origin mode inside side margins", 12, 80,
         {"\x1b[?69h\x1b[5;20s\x1b[?6h" + kRun + "\x1b[?6l\x1b[s\x1b[?69l" + kRun}},
        {"a double-width line, then single again", 12, 80,
         {"\x1b#6" + kRun + "\x1b#5" + kRun, "\r\n\x1b#6" + kRun + kRun}},
        {"wide glyphs written over", 12, 80,
         {QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"
                     "\r") +
          kRun.left(13)}},
        {"protected cells, then a selective erase", 12, 80,
         {"\x1b[1\"q" + kRun + "\x1b[0\"q\r\n" + kRun + "\x1b[?2J"}},
        {"colours between runs", 12, 80, {"\x1b[31m" + kRun + "\x1b[42;1m" + kRun + "\x1b[m"}},
        {"no autowrap", 12, 40, {"\x1b[?7l" + times(kRun, 2) + "\x1b[?7h" + kRun}},
        {"a run split across writes", 12, 80, {kRun.left(25), kRun.mid(25), kRun}},
        {"a resize between runs", 12, 80, {kRun + kRun.left(20), Resize{8, 33}, kRun}},
        {"the alternate screen", 12, 80, {"\x1b[?1049h" + kRun + "\x1b[?1049l" + kRun}},
        {"a tab inside a run", 12, 80, {kRun.left(20) + "\t" + kRun}},
        {"past one write's worth of letters", 12, 80, {times(kRun, 100)}},
    };
    // Then what reads libvterm's memory of the last glyph and of a pending wrap: a mark that
    // joins it, REP, letters.
    const Step probe = QByteArray("\xcc\x81\x1b[2bZZ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel typed(c.rows, c.columns);
        ScreenModel reference(c.rows, c.columns);
        reference.setTypesText(false);
        for (const Step& step : c.steps) {
            testing::apply(typed, step);
            testing::apply(reference, step);
        }
        EXPECT_EQ(differences(typed, reference), "");
        testing::apply(typed, probe);
        testing::apply(reference, probe);
        EXPECT_EQ(differences(typed, reference), "") << "after the probe";
    }
}

// What `tput sgr0` sends, then a box line's edge and letters to the last column, whose last
// letter takes a mark: it shows with its mark, typed or not.
TEST(ScreenTyping, AMarkJoinsTheLetterInTheLastColumn) {
    const QByteArray line = "\x1b(B\x1b[m\xe2\x94\x82 " + QByteArray(77, 'x') + "e\xcc\x81";
    for (const bool typing : {true, false}) {
        ScreenModel model(24, 80);
        model.setTypesText(typing);
        model.feed(line.constData(), static_cast<size_t>(line.size()));
        std::vector<Cell> cells;
        model.lineCells(0, cells);
        EXPECT_EQ(cells[79].ch, U'e') << "typing " << typing;
        EXPECT_EQ(cells[79].mark, U'\u0301') << "typing " << typing;
    }
}

} // namespace
} // namespace shellglass
