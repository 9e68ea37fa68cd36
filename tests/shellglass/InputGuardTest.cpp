// Program output that crashes, corrupts or hangs libvterm 0.1.4 on its own, fed to the screen
// model: each write returns, the cursor stays on the screen, and well-formed output still shows
// as it did.
#include "InputGuard.h"
#include "ScreenModel.h"

#include "ScreenSteps.h"
#include "TerminalTestSupport.h"

#include <gtest/gtest.h>

namespace shellglass {
namespace {

using testing::Resize;
using testing::Step;

// Applies each step to the model in order through testing::apply, so a case can mix byte writes
// with Resize steps and a later write sees the screen the earlier steps left.
void run(ScreenModel& model, const std::vector<Step>& steps) {
    for (const Step& step : steps)
        testing::apply(model, step);
}

// Collects lineText for rows 0 to rows()-1, so a test compares the whole visible screen at once; a
// blank row shows as an empty string, as in the {"abbbb", "", ""} of a three-row case.
QStringList screenOf(const ScreenModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rows(); ++row)
        rows << model.lineText(row);
    return rows;
}

// Builds long floods by repetition: times("1:", 5000) gives 10,000 bytes and times("a", 4 << 20)
// gives 4 MiB.
QByteArray times(const QByteArray& piece, int count) {
    return piece.repeated(count);
}

// Each case starts a fresh model of its own size and runs its steps. The test passes only if every
// step returns, the cursor ends inside the screen, and a later plain line still prints.
TEST(InputGuard, HostileOutputNeitherCrashesNorHangs) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        std::vector<Step> steps;
    };
    // The carriage return and 77 letters put the cursor at column 77 of an 80-column line before
    // the case's bytes, so the final ESC H sets a tab stop wherever those bytes leave the cursor.
    const QByteArray tabCorruption =
        "\r" + times("a", 80 - 3) + QByteArray("\x1c\x85\xc2\x17\x61\x61\x01\x85") + "\x1bH";
    const Case cases[] = {
        {"a CSI with 17 parameters",
         5,
         80,
         {QByteArray("\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1m")}},
        {"the smallest: 17 separators", 5, 80, {QByteArray("\x1b[;;;;;;;;;;;;;;;;;B")}},
        {"thousands of parameters and sub-parameters",
         5,
         80,
         {"\x1b[" + times("1:", 5000) + "m", "\x1b[?" + times(";", 5000) + "h"}},
        {"parameters split across writes",
         5,
         80,
         {QByteArray("\x1b[1;1;1;1;1;1;1;1;1"), QByteArray(";1;1;1;1;1;1;1;1;1;1;1;1"),
          QByteArray("1;1;1H")}},
        {"the cursor pushed left of the line, then a tab stop set", 5, 80, {tabCorruption}},
        {"C1 controls as text at column 0, then HTS, TBC and tabs",
         5,
         80,
         {QByteArray("\r\xc2\x85\xc2\x9b\x1bH\x1b[g\x1b[0g\x1b[3I\x1b[3Z\t")}},
        {"a double-width line one column wide",
         3,
         1,
         {QByteArray("\x1b#6\x1b[5C\x1bH\x1b[g\x1b#3x")}},
        {"REP as the first output", 5, 80, {QByteArray("\x1b[b")}},
        {"REP after an unfinished UTF-8 lead byte", 5, 80, {QByteArray("\xc2\x1b[b")}},
        {"REP after DECALN with nothing printed", 5, 80, {QByteArray("\x1b#8\x1b[5b")}},
        {"REP after a mark split from its letter at the margin",
         3,
         3,
         {QByteArray("\x1b(Babe"), QByteArray("\xcc\x81\x1b[b")}},
        {"REP after a stray mark", 3, 10, {QByteArray("a\r\xcc\x81\x1b[4b")}},
        {"REP after a wide character at the margin, then a resize",
         3,
         5,
         {QByteArray("abc\xe6\x97\xa5\x1b[9b"), Resize{2, 3}, QByteArray("\x1b[99b")}},
        {"huge counts and positions",
         5,
         80,
         {QByteArray("x\x1b[4294967295b\x1b[99999999999999999999C\x1b[2147483648D"
                     "\x1b[2147483647;2147483647H\x1b[4294967295@\x1b[4294967295P"
                     "\x1b[4294967295S\x1b[4294967295L\x1b[2147483648m")}},
        {"a top margin below a shrunk screen",
         24,
         80,
         {QByteArray("\x1b[20;24r\x1b[24;1H"), Resize{3, 80},
          QByteArray("\n\n\nx\x1bM\x1bM\x1bM")}},
        {"content below the cursor on a shrunk screen",
         10,
         80,
         {QByteArray("\x1b[10;1Hbottom\x1b[1;1H"), Resize{2, 80}, QByteArray("\x1bH\n\n")}},
        {"one write of 4 MiB", 5, 80, {times("a", 4 << 20)}},
        {"a title of 1 MiB", 5, 80, {"\x1b]0;" + times("t", 1 << 20) + "\x07"}},
        {"a string terminator split across writes",
         5,
         80,
         {QByteArray("\x1b]0;\x01title\x1b"), QByteArray("\\")}},
        {"marks piling on one letter across controls",
         3,
         10,
         {"a" + times("\xcc\x81\x07", 100000), "a" + times("\xcc\x81", 100000)}},
        {"DECRQSS for an unknown setting", 3, 10, {QByteArray("\x1bP$qx\x1b\\\x1bP$q\x1b\\")}},
        {"synchronized output and clustering modes cut short, split and piled up",
         3,
         10,
         {QByteArray("\x1b[?2026"), QByteArray("h\x1b[?2027$"), QByteArray("p\x1b[?2027"),
          "\x1b[?" + times("2026;2027;", 3000) + "l", QByteArray("\x1b[?2026;\x18h\x1b[?$p"),
          times("\x1b[?2026h\x1b[?2027l\x1b[?2026l\x1b[?2027h", 20000)}},
        {"wide clusters on a two-column screen, at its edge and repeated",
         2,
         2,
         {times("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9 1\xef\xb8\x8f\xe2\x83\xa3", 50),
          QByteArray("\x1b[99b"), Resize{1, 2}, QByteArray("\xf0\x9f\x87\xa9\x1b[9b")}},
        {"a cluster that never ends, both ways of measuring",
         3,
         10,
         {"\xf0\x9f\x91\xa9" + times("\xe2\x80\x8d\xf0\x9f\x91\xa9\xef\xb8\x8f", 100000),
          "\x1b[?2027l\xf0\x9f\x91\xa9" + times("\xe2\x80\x8d\xef\xb8\x8f", 100000)}},
        {"the code points clusters stand in for, printed as text",
         3,
         10,
         {QByteArray("\xf0\xb0\x80\x80\xf1\xbf\xbf\xbd\xf4\x80\x80\x80\xf4\x8f\xbf\xbd"
                     "\xf3\xb0\x80\x80\x1b[5b")}},
    };
    for (const Case& c : cases) {
        ScreenModel model(c.rows, c.columns);
        // Several cases make the model answer (DECRQSS, mode reports), so replies go to a callback
        // that drops them.
        model.onInput = [](const char*, size_t) {};
        run(model, c.steps);
        // Reaching here is the no-hang check; a cursor off the line is what corrupted memory.
        EXPECT_GE(model.cursor().row, 0) << c.name;
        // Row and column are both checked against the screen's current size, which a Resize step
        // may have shrunk, for example to 1 by 2.
        EXPECT_LT(model.cursor().row, model.rows()) << c.name;
        EXPECT_GE(model.cursor().col, 0) << c.name;
        EXPECT_LT(model.cursor().col, model.columns()) << c.name;
        // The model still works: a new line of text shows.
        model.feed("\x1b[H\x1b#5\x1b[2KOK", 12);
        EXPECT_EQ(model.lineText(0), QStringLiteral("OK")) << c.name;
    }
}

// Each case feeds its steps to a three-row screen of the given width, then compares every row and
// the cursor with the case's expected values.
TEST(InputGuard, WellFormedOutputShowsAsBefore) {
    struct Case {
        const char* name;
        int columns;
        std::vector<Step> steps;
        QStringList screen;
        VTermPos cursor;
    };
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // Cursor values are zero-based rows and columns. For example, "\x1b[000000000000002;0003H"
    // moves to row 2, column 3 counted from one, which is {1, 2} here; x lands there, giving "  x"
    // with the cursor at {1, 3}. In the huge REP case, ten x's fill the line and the cursor stays
    // on column 9.
    const Case cases[] = {
        {"REP repeats the last character",
         10,
         {QByteArray("ab\x1b[3b")},
         {"abbbb", "", ""},
         {0, 5}},
        {"REP repeats a letter with its mark",
         10,
         {QByteArray("e\xcc\x81\x1b[2b")},
         {u("e\u0301e\u0301e\u0301"), "", ""},
         {0, 3}},
        {"REP with a huge count stops at the margin",
         10,
         {QByteArray("x\x1b[4294967295b")},
         {"xxxxxxxxxx", "", ""},
         {0, 9}},
        {"REP after DECALN repeats what was printed before",
         4,
         {QByteArray("z\x1b#8\x1b[H\x1b[b")},
         {"zEEE", "EEEE", "EEEE"},
         {0, 1}},
        {"a leading-zero parameter keeps its value",
         20,
         {QByteArray("\x1b[000000000000002;0003Hx")},
         {"", "  x", ""},
         {1, 3}},
        {"controls inside a CSI act at once",
         20,
         {QByteArray("ab\x1b[2\r;3Hc")},
         {"ab", "  c", ""},
         {1, 3}},
        {"an invalid UTF-8 sequence shows one replacement",
         20,
         {QByteArray("a\xe6\x97"
                     "b\xed\xa0\x80"
                     "c\xc0\xaf"
                     "d")},
         {u("a\ufffdb\ufffd\ufffd\ufffdc\ufffd\ufffdd"), "", ""},
         {0, 10}},
        {"C1 controls as text are dropped",
         20,
         {QByteArray("a\xc2\x85\xc2\x9b"
                     "b")},
         {"ab", "", ""},
         {0, 2}},
        {"a mark after a control is dropped",
         20,
         {QByteArray("a\r\xcc\x81")},
         {"a", "", ""},
         {0, 0}},
        {"tab stops: set, used and cleared",
         20,
         {QByteArray("\x1b[3g\x1b[1;4H\x1bH\r\tx\x1b[1;4H\x1b[g\r\ty")},
         {"   x" + QString(15, QLatin1Char(' ')) + "y", "", ""},
         {0, 19}},
        {"a shorter screen drops its margins and keeps the cursor",
         20,
         {QByteArray("1\r\n2\r\n3\x1b[2;3r\x1b[3;2H"), Resize{2, 20}, QByteArray("x\n")},
         {"3x", ""},
         {1, 2}},
    };
    for (const Case& c : cases) {
        ScreenModel model(3, c.columns);
        run(model, c.steps);
        EXPECT_EQ(screenOf(model), c.screen) << c.name;
        EXPECT_EQ(model.cursor().row, c.cursor.row) << c.name;
        EXPECT_EQ(model.cursor().col, c.cursor.col) << c.name;
    }
}

// A CSI keeps sixteen parameters (SGR's sixteenth here reverses) and drops any past them.
TEST(InputGuard, CsiKeepsSixteenParameters) {
    const QByteArray fifteen = QByteArray("0;").repeated(15);
    ScreenModel model(1, 10);
    // Fifteen zeros and a 7 make 7 the sixteenth parameter, so "a" is shown reversed. In the
    // second CSI, 7 comes seventeenth and is dropped, so "b" stays plain. The \x1b[0m between them
    // resets attributes first.
    const QByteArray bytes = "\x1b[" + fifteen + "7ma\x1b[0m\x1b[" + fifteen + "0;7mb";
    model.feed(bytes.constData(), static_cast<size_t>(bytes.size()));
    std::vector<Cell> cells;
    model.lineCells(0, cells);
    EXPECT_EQ(model.lineText(0), QStringLiteral("ab"));
    EXPECT_TRUE(cells[0].attrs & CellReverse);
    EXPECT_FALSE(cells[1].attrs & CellReverse);
}

// Sequences, strings and UTF-8 split anywhere across writes read as when written whole.
TEST(InputGuard, OutputSplitAcrossWritesReadsAsWhole) {
    // The output mixes a title ended by ESC \, SGR colour, wide ideographs, e plus a combining
    // mark, a cursor move, cursor hiding, REP, a DECRQSS query, a title ended by BEL and a
    // four-byte emoji. Cutting it at any byte boundary splits at least one of these.
    const QByteArray output =
        "\x1b]2;caf\xc3\xa9 title\x1b\\\x1b[1;31mred\x1b[0m \xe6\x97\xa5\xe6\x9c\xac e\xcc\x81"
        "\x1b[2;3H\x1b[?25l\x1b[4b\x1bP$qm\x1b\\\x1b]0;bell\x07\x1b[3;1H\xf0\x9f\x98\x80!";
    // Feeds output in pieces of stride bytes, the last one shorter, and records the final title
    // and every reply through the references, so the result holds the screen and cursor.
    const auto replay = [&](int stride, QString& title, QByteArray& replies) {
        ScreenModel model(4, 20);
        QObject::connect(&model, &ScreenModel::titleChanged,
                         [&](const QString& text) { title = text; });
        model.onInput = [&](const char* data, size_t size) {
            replies.append(data, static_cast<qsizetype>(size));
        };
        for (qsizetype at = 0; at < output.size(); at += stride)
            model.feed(output.constData() + at,
                       static_cast<size_t>(std::min<qsizetype>(stride, output.size() - at)));
        return std::make_pair(screenOf(model), model.cursor());
    };
    QString wholeTitle;
    QByteArray wholeReplies;
    // A stride equal to the whole length makes a single write; every split replay is compared
    // against this one.
    const auto whole = replay(static_cast<int>(output.size()), wholeTitle, wholeReplies);
    EXPECT_EQ(wholeTitle, QStringLiteral("bell"));
    // ESC [ 2 ; 3 H moves to row 1, column 2, and REP 4 repeats the last printed e with its acute
    // there, giving two blanks then four marked e's.
    EXPECT_EQ(whole.first.at(1), QString::fromUtf8("  e\u0301e\u0301e\u0301e\u0301"));
    // The DECRQSS query for SGR has to be answered as a valid request; the reply text is streamed
    // on failure.
    EXPECT_TRUE(wholeReplies.startsWith("\x1bP1$r")) << wholeReplies.constData();
    // With stride 1, every byte boundary is cut. Strides 2 to 7 cut at other mixes of offsets in
    // the same stream.
    for (int stride = 1; stride <= 7; ++stride) {
        QString title;
        QByteArray replies;
        const auto split = replay(stride, title, replies);
        EXPECT_EQ(split.first, whole.first) << "writes of " << stride;
        EXPECT_EQ(split.second.row, whole.second.row) << "writes of " << stride;
        EXPECT_EQ(split.second.col, whole.second.col) << "writes of " << stride;
        EXPECT_EQ(title, wholeTitle) << "writes of " << stride;
        EXPECT_EQ(replies, wholeReplies) << "writes of " << stride;
    }
}

// A string is cut at 4 KiB: a 100,000-byte title reaches the header as the first 4,096 bytes
// of the string less the title's "2;". Written out, so that a changed cap shows here.
TEST(InputGuard, StringsAreCutAtFourKiB) {
    ScreenModel model(3, 20);
    QString title;
    QObject::connect(&model, &ScreenModel::titleChanged,
                     [&](const QString& text) { title = text; });
    const QByteArray output = "\x1b]2;" + QByteArray(100000, 't') + "\x1b\\after";
    model.feed(output.constData(), static_cast<size_t>(output.size()));
    // The 100,000 t's fill the 4,096-byte cap, and the leading "2;" takes two of those bytes, so
    // 4,094 characters remain.
    EXPECT_EQ(title.size(), 4094);
    EXPECT_EQ(title.count(QLatin1Char('t')), title.size());
    // The cut string still ends at ESC \, so the text after it prints from column 0.
    EXPECT_EQ(model.lineText(0), QStringLiteral("after"));
}

// A long run of text goes to libvterm in pieces that end between characters, and a mark after
// it still joins its last letter, here in the last column (libvterm joins a mark that starts a
// write only while the cursor is just past the letter).
TEST(InputGuard, LongTextRunsReachTheScreenWhole) {
    // The run takes 1 + 2,999 = 3,000 columns, exactly 30 full rows of 100, so the last é sits in
    // the last column of row 29 with the cursor pending wrap there.
    ScreenModel model(40, 100);
    // The run is 1 + 5,998 + 2 = 6,001 bytes of UTF-8, which is enough to be handed over in
    // several pieces.
    const QByteArray run = "a" + QByteArray("\xc3\xa9").repeated(2999) + "\xcc\x81";
    model.feed(run.constData(), static_cast<size_t>(run.size()));
    std::vector<Cell> cells;
    int accented = 0;
    int others = 0;
    Cell last;
    for (int row = 0; row < model.rows(); ++row) {
        model.lineCells(row, cells);
        for (const Cell& cell : cells) {
            if (cell.ch == 0xe9) {
                ++accented;
                last = cell;
            } else if (cell.ch != 0 && cell.ch != U'a') {
                ++others;
            }
        }
    }
    EXPECT_EQ(accented, 2999);
    EXPECT_EQ(others, 0);
    // The final combining acute must sit as the mark of that last é, not as a separate cell or
    // dropped.
    EXPECT_EQ(last.mark, char32_t{0x301});
}

// A screen alignment test puts a glyph in every cell: a write of thousands of them would hold
// the window for a second, so one per write goes on.
TEST(InputGuard, OneScreenAlignmentPerWrite) {
    ScreenModel model(2, 3);
    // The first write holds two alignment tests around an erase. Only the first one acts, so the
    // erase leaves the screen blank.
    const QByteArray twice = "\x1b#8\x1b[2J\x1b#8";
    model.feed(twice.constData(), static_cast<size_t>(twice.size()));
    EXPECT_EQ(model.lineText(0), QString());
    // On its own, in a new write, the alignment test fills every cell of the 2 by 3 screen with E.
    model.feed("\x1b#8", 3);
    EXPECT_EQ(model.lineText(0), QStringLiteral("EEE"));
    EXPECT_EQ(model.lineText(1), QStringLiteral("EEE"));
}

// Only well-formed UTF-8 reaches a cell: an overlong form and a code point past U+10FFFF show
// one replacement per byte that cannot start or go on with a character.
TEST(InputGuard, RejectsOverlongAndOutOfRangeUtf8) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<char32_t> cells;
    };
    constexpr char32_t r = 0xfffd;
    // E0 needs a second byte from A0 to BF, so E0 80 AF yields three replacements. F4 allows only
    // 80 to 8F, so F4 90 80 80 yields four. E0 A0 80 is U+0800, the lowest three-byte form, and F4
    // 8F BF BF is U+10FFFF, the top of the range.
    const Case cases[] = {
        {"overlong slash E0 80 AF",
         QByteArray("a\xe0\x80\xaf"
                    "b"),
         {U'a', r, r, r, U'b'}},
        {"U+110000 as F4 90 80 80",
         QByteArray("a\xf4\x90\x80\x80"
                    "b"),
         {U'a', r, r, r, r, U'b'}},
        {"the edges still pass", QByteArray("\xe0\xa0\x80\xf4\x8f\xbf\xbf"), {0x800, 0x10ffff}},
    };
    for (const Case& c : cases) {
        ScreenModel model(1, 20);
        model.feed(c.bytes.constData(), static_cast<size_t>(c.bytes.size()));
        std::vector<Cell> cells;
        model.lineCells(0, cells);
        std::vector<char32_t> shown;
        for (const Cell& cell : cells)
            if (cell.ch != 0)
                shown.push_back(cell.ch);
        EXPECT_EQ(shown, c.cells) << c.name;
    }
}

// Every code point libvterm joins to the letter before it is one the guard knows as a mark,
// so no stray one gets past it: a letter followed by each code point, read back from the cells.
TEST(InputGuard, KnowsEveryMarkLibvtermCombines) {
    // Each batch writes at most 900 pairs of 'a' and one code point. At up to three columns a
    // pair, that is at most 2,700 columns, so on a line of 3,000 nothing wraps.
    constexpr int kColumns = 3000;
    ScreenModel model(1, kColumns);
    std::vector<Cell> cells;
    std::vector<char32_t> missed;
    char32_t next = 0x300;
    while (next <= 0xe01ef) {
        // Each batch starts by returning to column 0 and erasing the line, so lineCells reads only
        // that batch.
        QString line = QStringLiteral("\r\x1b[2K");
        for (int i = 0; i < 900 && next <= 0xe01ef; ++next) {
            // Surrogate code points are skipped and do not count toward the 900.
            if (next >= 0xd800 && next <= 0xdfff)
                continue;
            line += QLatin1Char('a');
            line += QString::fromUcs4(&next, 1);
            ++i;
        }
        const QByteArray bytes = line.toUtf8();
        model.feed(bytes.constData(), static_cast<size_t>(bytes.size()));
        model.lineCells(0, cells);
        // Only a mark that libvterm attached to an 'a' and that InputGuard::isMark rejects is
        // recorded. A code point that libvterm prints as its own cell does not count.
        for (const Cell& cell : cells)
            if (cell.ch == 'a' && cell.mark != 0 && !InputGuard::isMark(cell.mark))
                missed.push_back(cell.mark);
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " missed, the first U+" << std::hex
                                << (missed.empty() ? 0u : static_cast<unsigned>(missed[0]));
}

} // namespace
} // namespace shellglass
