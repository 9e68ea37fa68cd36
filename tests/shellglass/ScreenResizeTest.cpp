// Positions libvterm keeps across writes (the cursor, its one saved cursor, the margins) and a
// screen that gets smaller between two writes: no position may point off the new screen, or
// libvterm reads and writes its per-line and tab-stop records past their ends.
#include "ScreenModel.h"
#include "ScreenSteps.h"

#include <gtest/gtest.h>

namespace shellglass {
namespace {

using testing::Resize;
using testing::Step;

::testing::AssertionResult cursorOnScreen(const ScreenModel& model) {
    const VTermPos at = model.cursor();
    if (at.row >= 0 && at.row < model.rows() && at.col >= 0 && at.col < model.columns())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cursor at row " << at.row << ", column " << at.col
                                         << " of " << model.rows() << "x" << model.columns();
}

// A cursor saved, or a margin set, on a row or column the screen then loses, then each operation
// that indexes libvterm's records by it. Run under AddressSanitizer too.
TEST(ScreenResize, NoPositionLandsOffASmallerScreen) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        std::vector<Step> steps;
    };
    // Saved on row 55 of 60, the screen cut to 43 rows, restored.
    const auto row = [](const char* then) {
        return std::vector<Step>{QByteArray("a\x1b[55;1H\0337"), Resize{43, 80},
                                 QByteArray("\0338"), QByteArray(then)};
    };
    // Saved on column 191 of 200, the screen cut to 40 columns, restored.
    const auto column = [](const char* then) {
        return std::vector<Step>{QByteArray("a\x1b[1;191H\0337"), Resize{60, 40},
                                 QByteArray("\0338"), QByteArray(then)};
    };
    const Case cases[] = {
        {"row: text", 60, 80, row("X")},
        {"row: double-height line", 60, 80, row("\x1b#3X")},
        {"row: double-width line", 60, 80, row("\x1b#6X")},
        {"row: screen alignment", 60, 80, row("\x1b#8X")},
        {"row: line feed", 60, 80, row("\n\nX")},
        {"row: reverse index", 60, 80, row("\x1bMX")},
        {"row: erase in line", 60, 80, row("\x1b[1K\x1b[K")},
        {"row: erase above", 60, 80, row("\x1b[1J")},
        {"row: insert and delete lines", 60, 80, row("\x1b[L\x1b[M")},
        {"row: insert, delete and erase characters", 60, 80, row("\x1b[@\x1b[P\x1b[X")},
        {"row: repeat", 60, 80, row("\x1b[5b")},
        {"column: tab", 60, 200, column("\tX")},
        {"column: tab forward and back", 60, 200, column("\x1b[I\x1b[Z\x1b[3Z")},
        {"column: set a tab stop", 60, 200, column("\x1bH\r\t")},
        {"column: clear a tab stop", 60, 200, column("\x1b[g\x1b[0g")},
        {"column: text", 60, 200, column("XY")},
        {"column: backspace", 60, 200, column("\b\bX")},
        {"saved on the alternate screen",
         60,
         80,
         {QByteArray("\x1b[?1049h\x1b[55;1H\0337"), Resize{43, 80},
          QByteArray("\0338\x1b[1J\x1b#6X")}},
        {"saved by entering the alternate screen",
         60,
         80,
         {QByteArray("\x1b[55;1H\x1b[?1049h"), Resize{43, 80}, QByteArray("\x1b[?1049l\x1b[1JX")}},
        {"saved by entering the alternate screen, columns",
         60,
         200,
         {QByteArray("\x1b[1;191H\x1b[?1049h"), Resize{60, 40},
          QByteArray("\x1b[?1049l\x1bH\x1b[Z")}},
        {"saved with 1048, rows",
         60,
         80,
         {QByteArray("\x1b[55;1H\x1b[?1048h"), Resize{43, 80}, QByteArray("\x1b[?1048l\x1b[1J")}},
        {"saved with 1048, columns",
         60,
         200,
         {QByteArray("\x1b[1;191H\x1b[?1048h"), Resize{60, 40},
          QByteArray("\x1b[?1048l\x1b[g\x1b[Z\t")}},
        // In origin mode libvterm saves the cursor before the margins bound it.
        {"saved with 1048 outside the margins in origin mode, rows, then an erase",
         24,
         80,
         {QByteArray("\x1b[20;1H\0337\x1b[1;5r\x1b[?6h\0338\x1b[?1048h"), Resize{10, 80},
          QByteArray("\x1b[?6l\0338\x1b[1J")}},
        {"saved with 1048 outside the margins in origin mode, rows, then text",
         24,
         80,
         {QByteArray("\x1b[20;1H\0337\x1b[1;5r\x1b[?6h\0338\x1b[?1048h"), Resize{10, 80},
          QByteArray("\x1b[?6l\0338X")}},
        {"saved with 1048 outside the side margins in origin mode, columns",
         24,
         80,
         {"\x1b[?69h\x1b[1;10s\x1b[?6h" + QByteArray(70, 'x') + "\x1b[?1048h", Resize{24, 40},
          QByteArray("\x1b[?6l\0338\tX")}},
        {"saved entering the alternate screen outside the margins in origin mode",
         40,
         80,
         {QByteArray("\x1b[12;1H\0337\x1b[1;3r\x1b[?6h\0338\x1b[?1049h"), Resize{22, 80},
          QByteArray("\x1b[?1049l\x1b[?6l\0338XYZ\x1b#6\x1b[1J")}},
        {"margins below the smaller screen, then scrolling at its foot",
         60,
         80,
         {QByteArray("\x1b[50;60r"), Resize{40, 80},
          QByteArray("\x1b[40;1H\n\n\x1bM\x1b[L\x1b[S")}},
        {"side margins right of the narrower screen, then inserting and scrolling",
         24,
         200,
         {QByteArray("\x1b[?69h\x1b[150;200s"), Resize{24, 40},
          QByteArray("\x1b[1;1H\x1b[@\x1b[P\x1b[S\x1b[24;1H\n\n")}},
        {"saved in the far corner, both cut to 2x2",
         60,
         200,
         {QByteArray("\x1b[60;200H\0337"), Resize{2, 2}, QByteArray("\0338\x1b#6XY\x1b[1J\x1bH")}},
    };
    static_assert(std::size(cases) == 29);
    for (const Case& c : cases) {
        ScreenModel model(c.rows, c.columns);
        model.onInput = [](const char*, size_t) {};
        int step = 0;
        for (const Step& s : c.steps) {
            testing::apply(model, s);
            EXPECT_TRUE(cursorOnScreen(model)) << c.name << ", step " << step;
            ++step;
        }
        model.feed("\x1b[H\x1b#5\x1b[2KOK", 12);
        EXPECT_EQ(model.lineText(0), QStringLiteral("OK")) << c.name;
    }
}

// Putting the saved cursor back on the screen changes nothing else: the cursor in use, its pen
// and style stay, and the restore still brings back what was saved, on the nearest cell.
TEST(ScreenResize, ASmallerScreenKeepsCursorPenAndWhatWasSaved) {
    struct Case {
        const char* name;
        const char* save; // sets the pen, then saves the cursor
        const char* then; // what the program goes on with before the resize
        Resize to;
        VTermPos restored;
    };
    const Case cases[] = {
        {"absolute", "\x1b[1;31m\x1b[55;191H\0337", "\x1b[6;6H", {43, 40}, {42, 39}},
        // The smaller screen drops the margins; origin mode stays.
        {"origin mode inside margins",
         "\x1b[1;31m\x1b[20;191H\0337",
         "\x1b[5;30r\x1b[?6h\x1b[6;6H",
         {60, 40},
         {19, 39}},
        // Saved again unbounded by mode 1048, on a row the screen keeps.
        {"saved outside the margins in origin mode",
         "\x1b[1;31m\x1b[55;191H\0337\x1b[5;10r\x1b[?6h\0338\x1b[?1048h",
         "\x1b[6;6H",
         {43, 200},
         {42, 190}},
    };
    for (const Case& c : cases) {
        ScreenModel model(60, 200);
        model.onInput = [](const char*, size_t) {};
        const QByteArray before =
            QByteArray(c.save) + c.then + "\x1b[0;4;38;2;1;2;3;48;5;200m\x1b[6 q\x1b[?25l";
        model.feed(before.constData(), static_cast<size_t>(before.size()));
        const VTermPos at = model.cursor();
        model.resize(c.to.rows, c.to.columns);
        EXPECT_EQ(model.cursor().row, at.row) << c.name;
        EXPECT_EQ(model.cursor().col, at.col) << c.name;
        EXPECT_FALSE(model.cursorVisible()) << c.name;
        EXPECT_FALSE(model.cursorBlinks()) << c.name;
        EXPECT_EQ(model.cursorShape(), ScreenModel::CursorShape::Bar) << c.name;

        model.feed("x", 1);
        std::vector<Cell> cells;
        model.lineCells(at.row, cells);
        const Cell& x = cells[static_cast<size_t>(at.col)];
        EXPECT_EQ(x.ch, U'x') << c.name;
        EXPECT_EQ(x.fg, qRgb(1, 2, 3)) << c.name;
        EXPECT_NE(x.attrs & CellUnderlineMask, 0) << c.name;
        EXPECT_FALSE(x.attrs & CellBold) << c.name;

        model.feed("\0338y", 3);
        model.lineCells(c.restored.row, cells);
        const Cell& y = cells[static_cast<size_t>(c.restored.col)];
        EXPECT_EQ(y.ch, U'y') << c.name;
        EXPECT_TRUE(y.attrs & CellBold) << c.name;
        EXPECT_FALSE(y.attrs & CellUnderlineMask) << c.name;
        EXPECT_EQ(y.fg, model.palette().ansi[1]) << c.name;
        EXPECT_TRUE(model.cursorVisible()) << c.name;
        EXPECT_TRUE(model.cursorBlinks()) << c.name;
        EXPECT_EQ(model.cursorShape(), ScreenModel::CursorShape::Block) << c.name;
    }
}

// libvterm restores a cursor never saved as hidden, not blinking and of no shape; a smaller
// screen leaves it so.
TEST(ScreenResize, ACursorRestoredWithNothingSavedKeepsItsLook) {
    for (const QByteArray& output : {QByteArray("\0338"), QByteArray("\0338\x1b[?12h")}) {
        ScreenModel model(24, 80);
        model.onInput = [](const char*, size_t) {};
        model.feed(output.constData(), static_cast<size_t>(output.size()));
        const bool visible = model.cursorVisible();
        const bool blinks = model.cursorBlinks();
        const ScreenModel::CursorShape shape = model.cursorShape();
        model.resize(20, 60);
        EXPECT_EQ(model.cursorVisible(), visible) << output.constData();
        EXPECT_EQ(model.cursorBlinks(), blinks) << output.constData();
        EXPECT_EQ(model.cursorShape(), shape) << output.constData();
    }
}

// A smaller screen drops the margins, a larger one keeps them, and either keeps origin mode.
TEST(ScreenResize, MarginsGoOnlyWithASmallerScreenAndOriginModeStays) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        std::vector<Step> steps;
        std::vector<std::pair<int, QString>> lines; // row, text
        VTermPos cursor;
        bool origin = false; // DECRQM ?6 answers set
    };
    // 24 rows, each its number and then its own letter up to the last column.
    const auto numbered = [](int columns) {
        QByteArray out;
        for (int row = 0; row < 24; ++row)
            out += "\x1b[" + QByteArray::number(row + 1) + ";1H" +
                   QByteArray::number(row).rightJustified(2, '0') +
                   QByteArray(columns - 2, static_cast<char>('a' + row));
        return out + "\x1b[H";
    };
    const auto row = [](int number, int letters) {
        return QString::number(number).rightJustified(2, QLatin1Char('0')) +
               QString(letters, QLatin1Char('a' + number));
    };
    const Case cases[] = {
        // Kept, the side margins would scroll only columns 6 to 30.
        {"a narrower screen drops the side margins: SU scrolls the whole width",
         24,
         80,
         {numbered(80) + "\x1b[?69h\x1b[6;30s", Resize{24, 40}, QByteArray("\x1b[S")},
         {{0, row(1, 38)}, {22, row(23, 38)}, {23, QString()}},
         {0, 0}},
        {"a wider screen keeps the side margins",
         24,
         40,
         {numbered(40) + "\x1b[?69h\x1b[6;30s", Resize{24, 80}, QByteArray("\x1b[S")},
         {{0, row(0, 3) + QString(25, QLatin1Char('b')) + QString(10, QLatin1Char('a'))},
          {23, row(23, 3) + QString(25, QLatin1Char(' ')) + QString(10, QLatin1Char('x'))}},
         {0, 0}},
        {"a taller screen keeps the top and bottom margins",
         24,
         80,
         {QByteArray("\x1b[5;10r\x1b[10;1H"), Resize{30, 80}, QByteArray("\n\n\n")},
         {},
         {9, 0}},
        // Origin mode counts from the margins set after the resize.
        {"a smaller screen keeps origin mode",
         24,
         80,
         {QByteArray("\x1b[?6h"), Resize{20, 60}, QByteArray("\x1b[5;10rX")},
         {{4, QStringLiteral("X")}},
         {4, 1},
         true},
        {"a larger screen keeps origin mode",
         24,
         80,
         {QByteArray("\x1b[?6h"), Resize{30, 100}, QByteArray("\x1b[5;10rX")},
         {{4, QStringLiteral("X")}},
         {4, 1},
         true},
    };
    for (const Case& c : cases) {
        ScreenModel model(c.rows, c.columns);
        QByteArray replies;
        model.onInput = [&](const char* data, size_t size) {
            replies.append(data, static_cast<qsizetype>(size));
        };
        for (const Step& s : c.steps)
            testing::apply(model, s);
        EXPECT_EQ(model.cursor().row, c.cursor.row) << c.name;
        EXPECT_EQ(model.cursor().col, c.cursor.col) << c.name;
        for (const auto& [line, text] : c.lines)
            EXPECT_EQ(model.lineText(line), text) << c.name << ", row " << line;
        replies.clear();
        model.feed("\x1b[?6$p", 6);
        EXPECT_EQ(replies, QByteArray(c.origin ? "\x1b[?6;1$y" : "\x1b[?6;2$y")) << c.name;
    }
}

} // namespace
} // namespace shellglass
