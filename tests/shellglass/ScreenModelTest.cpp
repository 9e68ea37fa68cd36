/*
 * Feeds ScreenModel byte sequences and resizes, then checks the cells, cursor, scrollback, damage
 * and bell it ends up with. Each test builds a fresh model, drives it with feed() and resize(),
 * and reads rows back through lineCells(): index 0 and up is the screen, -1 the newest scrollback
 * line and -scrollbackSize() the oldest. The table test turns each row into text with cellsOf so
 * whole screens compare as string lists. A seeded random test checks that wide characters stay
 * whole. Other tests check the background of erased and scrolled-in cells, which row ranges
 * takeDamage() reports, and bell pacing by an injected clock.
 */
#include "ScreenModel.h"

#include "TerminalTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <variant>

namespace shellglass {
namespace {

// A line as cells: '.' is a blank cell, '+' the second half of a wide character; trailing
// blanks dropped.
QString cellsOf(const ScreenModel& model, int line) {
    // lineCells refills this vector with one Cell per column of the given line, so one helper
    // reads screen rows and scrollback lines alike.
    std::vector<Cell> cells;
    model.lineCells(line, cells);
    QString text;
    for (const Cell& c : cells) {
        // Width 0 is tested before ch, so a wide character's right half always prints '+' whatever
        // it holds, and the case strings can say "日+".
        if (c.width == 0) {
            text += QLatin1Char('+');
            continue;
        }
        // A zero code point is an empty cell. It prints '.' so gaps inside a row stay visible, as
        // in "ab..cdef" after two inserted blanks.
        if (c.ch == 0) {
            text += QLatin1Char('.');
            continue;
        }
        text += QString::fromUcs4(&c.ch, 1);
        if (c.mark)
            text += QString::fromUcs4(&c.mark, 1);
    }
    // Only trailing blanks are dropped, so an untouched row of any width reads as "" and the
    // expected strings need not pad to the screen width.
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A step that calls resize() between writes, so a case can change the screen size partway through
// its bytes.
struct Resize {
    int rows;
    int columns;
};
using Step = std::variant<QByteArray, Resize>;

// One table row: a screen size, the steps run on it in order, and the rows, cursor and scrollback
// expected afterwards.
struct ScreenCase {
    const char* name;
    int rows;
    int columns;
    std::vector<Step> steps;
    QStringList screen;     // every row, top first
    VTermPos cursor;        // row, column
    QStringList scrollback; // newest first
};

TEST(ScreenModel, BytesBecomeCellsCursorAndScrollback) {
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // In the first case, five lines on a 3-row screen push "1" and then "2" off the top, so the
    // scrollback reads "2", "1" newest first, and the cursor sits after "5" at row 2, column 1.
    const ScreenCase cases[] = {
        {"lines scroll into the scrollback",
         3,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\r\n5")},
         {"3", "4", "5"},
         {2, 1},
         {"2", "1"}},
        {"scroll up by a count",
         3,
         10,
         {QByteArray("1\r\n2\r\n3\x1b[2S")},
         {"3", "", ""},
         {2, 1},
         {"2", "1"}},
        {"clearing the screen keeps the scrollback",
         3,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\x1b[2J")},
         {"", "", ""},
         {2, 1},
         {"1"}},
        {"a scroll region keeps the lines outside it",
         4,
         10,
         {QByteArray("\x1b[2;3r\x1b[1;1Htop\x1b[4;1Hbot\x1b[2;1Ha\r\nb\r\nc")},
         {"top", "b", "c", "bot"},
         {2, 1},
         {}},
        {"a region at the top feeds the scrollback",
         4,
         10,
         {QByteArray("\x1b[1;3r\x1b[4;1Hstatus\x1b[1;1Ha\r\nb\r\nc\r\nd")},
         {"b", "c", "d", "status"},
         {2, 1},
         {"a"}},
        {"a region after the ring has turned",
         4,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\x1b[2;3r\x1b[3;1H\n")},
         {"3", "5", "", "6"},
         {2, 0},
         {"2", "1"}},
        {"reverse index at the top",
         3,
         10,
         {QByteArray("a\r\nb\r\nc\x1b[H\x1bM")},
         {"", "a", "b"},
         {0, 0},
         {}},
        {"reverse index at the top of a region",
         4,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[2;1H\x1bM")},
         {"1", "", "2", "4"},
         {1, 0},
         {}},
        {"insert line inside a region",
         4,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\x1b[1;3r\x1b[2;1H\x1b[L")},
         {"1", "", "2", "4"},
         {1, 0},
         {}},
        {"delete lines inside a region",
         5,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\r\n5\x1b[2;4r\x1b[2;1H\x1b[2M")},
         {"1", "4", "", "", "5"},
         {1, 0},
         {}},
        {"insert and delete characters",
         2,
         10,
         {QByteArray("abcdef\x1b[1;3H\x1b[2@\r\nabcdef\x1b[2;2H\x1b[2P")},
         {"ab..cdef", "adef"},
         {1, 1},
         {}},
        {"a wide character at the right margin wraps",
         2,
         5,
         {QByteArray("abcd\xe6\x97\xa5")},
         {"abcd", u("日+")},
         {1, 2},
         {}},
        {"overwriting half a wide character blanks the other half",
         1,
         10,
         {QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\x1b[1;2Hx\x1b[1;5Hy")},
         {u(".x本+y")},
         {0, 5},
         {}},
        {"a protected wide character survives a selective erase",
         1,
         10,
         {QByteArray("\x1b[1\"q\xe6\x97\xa5\x1b[0\"qab\x1b[?2J")},
         {u("日+")},
         {0, 4},
         {}},
        {"a combining mark stays with its letter",
         1,
         10,
         {QByteArray("e\xcc\x81x")},
         {u("e\u0301x")},
         {0, 2},
         {}},
        {"the alternate screen starts empty",
         3,
         10,
         {QByteArray("main\x1b[?1049hALT")},
         {"....ALT", "", ""},
         {0, 7},
         {}},
        {"leaving the alternate screen restores the main one",
         3,
         10,
         {QByteArray("main\x1b[?1049hALT\r\n1\r\n2\r\n3\r\n4\x1b[?1049l")},
         {"main", "", ""},
         {0, 4},
         {}},
        {"a taller screen takes lines back from the scrollback",
         3,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\r\n5"), Resize{5, 10}},
         {"1", "2", "3", "4", "5"},
         {4, 1},
         {}},
        {"empty lines come back from the scrollback",
         2,
         10,
         {QByteArray("\n\n\nx"), Resize{5, 10}},
         {"", "", "", "x", ""},
         {3, 1},
         {}},
        {"a shorter screen pushes lines into the scrollback",
         3,
         10,
         {QByteArray("1\r\n2\r\n3\r\n4\r\n5"), Resize{5, 10}, Resize{2, 10}},
         {"4", "5"},
         {1, 1},
         {"3", "2", "1"}},
        {"a shorter screen drops blank rows below the cursor first",
         4,
         10,
         {QByteArray("1\r\n2"), Resize{2, 10}},
         {"1", "2"},
         {1, 1},
         {}},
        // The restore puts the cursor outside the margins, and origin mode bounds it back to
        // where the sequence found it.
        {"leaving the alternate screen in origin mode bounds the restored cursor",
         8,
         10,
         {QByteArray("\x1b[6;1H\x1b[?1049h\x1b[1;5r\x1b[?6h\x1b[5;1H\x1b[?1049l")},
         {"", "", "", "", "", "", "", ""},
         {4, 0},
         {}},
        {"a narrower screen cuts lines and wide characters",
         2,
         10,
         {QByteArray("abcd\xe6\x97\xa5xyz"), Resize{2, 5}, QByteArray("\x1b[2;1Hok")},
         {"abcd", "ok"},
         {1, 2},
         {}},
    };
    // Each case gets its own model, so no mode, margin or scrollback carries from one case to the
    // next.
    for (const ScreenCase& c : cases) {
        ScreenModel model(c.rows, c.columns);
        for (const Step& step : c.steps) {
            // A QByteArray step is fed as raw bytes; any other step is a Resize.
            if (const auto* bytes = std::get_if<QByteArray>(&step))
                model.feed(bytes->constData(), static_cast<size_t>(bytes->size()));
            else
                model.resize(std::get<Resize>(step).rows, std::get<Resize>(step).columns);
        }
        QStringList screen;
        // rows() is read after the steps, so a case that resized compares against the new height.
        for (int row = 0; row < model.rows(); ++row)
            screen << cellsOf(model, row);
        EXPECT_EQ(screen, c.screen) << c.name;
        EXPECT_EQ(model.cursor().row, c.cursor.row) << c.name;
        EXPECT_EQ(model.cursor().col, c.cursor.col) << c.name;
        QStringList scrollback;
        // Counting down from -1 lists the scrollback newest first, in the order
        // ScreenCase::scrollback is written.
        for (int line = -1; line >= -model.scrollbackSize(); --line)
            scrollback << cellsOf(model, line);
        EXPECT_EQ(scrollback, c.scrollback) << c.name;
    }
}

// Random mixes of the sequences that move, erase and resize cells never leave half of a
// wide character behind, on the screen or in the scrollback.
TEST(ScreenModel, RandomSequencesKeepWideCharactersWhole) {
    // Bare pieces such as "\x1b[", ";", "3" and "H" let separate feed calls join into
    // parameterised sequences, so the parser also meets sequences split across writes.
    const char* pieces[] = {"\x1b[?1049h", "\x1b[?1049l", "\x1b[r",    "\x1b[2;5r", "\x1bM",
                            "\x1b[L",      "\x1b[M",      "\x1b[@",    "\x1b[P",    "\x1b[2J",
                            "\x1b[K",      "\x1b[1K",     "\x1b[X",    "\x1b[S",    "\x1b[T",
                            "\x1b[?6h",    "\x1b[?69h",   "\x1b[3;9s", "\x1b#6",    "\x1b#8",
                            "\x1b[1\"q",   "\x1b[0\"q",   "\x1b[?2J",  "\x1b[?1K",  "\xe6\x97\xa5",
                            "\xcc\x81",    "\r\n",        "\n",        "\t",        "\b",
                            "x",           "\x1b[44m",    "\x1b[0m",   "\x1b[",     ";",
                            "3",           "H",           "d",         "G"};
    // A fixed seed makes every run feed the same bytes, so a failure repeats.
    std::mt19937 random(20261215);
    std::vector<Cell> cells;
    for (int round = 0; round < 60; ++round) {
        // The 1 + keeps both sizes at least 1: up to 12 rows and 20 columns.
        ScreenModel model(1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 20));
        QByteArray fed;
        for (int i = 0; i < 600; ++i) {
            // About one piece in a hundred is preceded by a resize, recorded in fed as a readable
            // marker so the failure message shows where it happened.
            if (random() % 100 == 0) {
                const int rows = 1 + static_cast<int>(random() % 12);
                const int columns = 1 + static_cast<int>(random() % 20);
                model.resize(rows, columns);
                fed += QByteArray("<resize ") + QByteArray::number(rows) + "x" +
                       QByteArray::number(columns) + ">";
            }
            const char* piece = pieces[random() % std::size(pieces)];
            model.feed(piece, std::strlen(piece));
            fed += piece;
        }
        // Checks every line from the oldest scrollback line down to the last screen row.
        for (int line = -model.scrollbackSize(); line < model.rows(); ++line) {
            model.lineCells(line, cells);
            for (size_t col = 0; col < cells.size(); ++col) {
                // A left half is alone when it sits in the last column or the cell after it is not
                // a right half.
                const bool firstHalfAlone =
                    cells[col].width == 2 && (col + 1 == cells.size() || cells[col + 1].width != 0);
                // A right half is alone when it opens the line or the cell before it is not a left
                // half.
                const bool secondHalfAlone =
                    cells[col].width == 0 && (col == 0 || cells[col - 1].width != 2);
                // Percent-encoding makes the escape and control bytes in the history printable in
                // the message.
                ASSERT_FALSE(firstHalfAlone || secondHalfAlone)
                    << "line " << line << " column " << col << " after "
                    << fed.toPercentEncoding().constData();
            }
        }
    }
}

TEST(ScreenModel, ErasedAndScrolledInCellsTakeThePenBackground) {
    // On a 3x4 screen, "ab" and an erase with a blue pen leave columns 2 and 3 of row 0 blue. The
    // three line feeds then reach the bottom and scroll once: row 0 goes to the scrollback as -1,
    // the plain old row 2 becomes row 1, and the new row 2 comes in blue because the pen is still
    // blue. The pen is reset only after that.
    ScreenModel model(3, 4);
    const QByteArray bytes = "ab\x1b[44m\x1b[K\r\n\r\n\n\x1b[0m";
    model.feed(bytes.constData(), static_cast<size_t>(bytes.size()));
    // SGR 44 selects palette entry 4, so the erased cells must carry ansi[4].
    const QRgb blue = model.palette().ansi[4];
    const QRgb plain = model.palette().background;
    struct Expect {
        int line;
        std::vector<QRgb> backgrounds;
    };
    const Expect expected[] = {
        {-1, {plain, plain, blue, blue}}, // erased to the end of the line, then scrolled off
        {1, {plain, plain, plain, plain}},
        {2, {blue, blue, blue, blue}}, // came in with the blue pen
    };
    // The half a double-width line hides is blanked with the pen at each change of its kind.
    const QByteArray halves =
        "\x1b[Hwxyz\x1b#4\x1b[44m\x1b#6\x1b[0m\x1b[2;1Hwxyz\x1b#6\x1b[44m\x1b#6\x1b[0m";
    model.feed(halves.constData(), static_cast<size_t>(halves.size()));
    const Expect halved[] = {
        {0, {plain, plain, blue, blue}},
        {1, {plain, plain, plain, plain}},
    };
    std::vector<Cell> cells;
    // Checks the scroll case's lines, including the scrolled-off line at -1.
    for (const Expect& e : expected) {
        model.lineCells(e.line, cells);
        std::vector<QRgb> backgrounds;
        for (const Cell& cell : cells)
            backgrounds.push_back(cell.bg);
        EXPECT_EQ(backgrounds, e.backgrounds) << "line " << e.line;
    }
    // Checks the double-width rows after the second feed.
    for (const Expect& e : halved) {
        model.lineCells(e.line, cells);
        std::vector<QRgb> backgrounds;
        for (const Cell& cell : cells)
            backgrounds.push_back(cell.bg);
        EXPECT_EQ(backgrounds, e.backgrounds) << "double-width line " << e.line;
    }
}

TEST(ScreenModel, DamageNamesOnlyTheRowsThatChanged) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<int, int>> damage;
    };
    // Each case leaves the cursor where it was, on the last row, which counts as damaged too.
    const Case cases[] = {
        {"one character", "\x1b[3;5Hx\x1b[5;10H", {{2, 2}, {4, 4}}},
        {"two rows apart", "\x1b[1;1Ha\x1b[3;1Hb\x1b[5;10H", {{0, 0}, {2, 2}, {4, 4}}},
        {"a scroll", "\n", {{0, 4}}},
        {"a region scroll", "\x1b[2;3r\x1b[3;1H\n\x1b[r\x1b[5;10H", {{1, 2}, {4, 4}}},
        {"only the cursor moved", "\x1b[5;1H", {{4, 4}}},
    };
    for (const Case& c : cases) {
        ScreenModel model(5, 10);
        // Puts the cursor in the last cell: the sequence is seven bytes long. The takeDamage()
        // that follows discards this setup, so each case sees only its own changes.
        model.feed("\x1b[5;10H", 7);
        model.takeDamage();
        model.feed(c.bytes.constData(), static_cast<size_t>(c.bytes.size()));
        EXPECT_EQ(model.takeDamage(), c.damage) << c.name;
        // takeDamage() empties what it returns, so a second call with no feed in between has
        // nothing to report.
        EXPECT_TRUE(model.takeDamage().empty()) << c.name;
    }
}

// A flood of BELs rings once; the next rings once the gap has passed, by the model's clock.
TEST(ScreenModel, BellFloodRingsOncePerGap) {
    ScreenModel model(3, 10);
    qint64 now = 5000;
    // The lambda reads now by reference, so the test moves time by changing the variable, with no
    // waiting.
    model.clock = [&] { return now; };
    int rings = 0;
    QObject::connect(&model, &ScreenModel::bell, [&] { ++rings; });
    const QByteArray flood(1000, '\a');
    model.feed(flood.constData(), static_cast<size_t>(flood.size()));
    // A thousand BELs in one write at one instant ring once.
    EXPECT_EQ(rings, 1);
    // Twenty steps of a tenth of the gap cover two full gaps, so two more floods ring, for three
    // in all.
    for (int i = 0; i < 20; ++i) {
        now += ScreenModel::kBellGapMs / 10;
        model.feed(flood.constData(), static_cast<size_t>(flood.size()));
    }
    EXPECT_EQ(rings, 3);
    // The gap passes with no BEL in it; plain text must not ring, but the next lone BEL does.
    now += ScreenModel::kBellGapMs;
    model.feed("no bell", 7);
    EXPECT_EQ(rings, 3);
    model.feed("\a", 1);
    EXPECT_EQ(rings, 4);
}

} // namespace
} // namespace shellglass
