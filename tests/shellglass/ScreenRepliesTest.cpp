/*
 * Checks the bytes ScreenModel sends back to the program through onInput, and the signals it
 * emits. The replies cover version, colour, size, keyboard-flag, modifyOtherKeys, cursor-position
 * and mode queries, and focus reports. The signals are OSC 52 clipboard writes and desktop
 * notices. The file also checks that a cursor restore with nothing saved gives the default pen,
 * that hyperlinks stay on their cells into the scrollback, and that faint and underline colour are
 * kept in the pen. The Screen fixture wires onInput, the clock and both signals into plain
 * containers, and each test builds its own Screen so nothing carries between cases.
 */
#include "ScreenModel.h"

#include "TerminalTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace shellglass {
namespace {

// A 24x80 screen with 8x16 cells; what it sends the program is kept.
struct Screen {
    // Replies are gathered in sent; copied and notified signals are recorded in copies and
    // notices; now is the time the model's clock reports.
    ScreenModel model{24, 80};
    std::string sent;
    std::vector<std::pair<QString, QClipboard::Mode>> copies;
    std::vector<std::pair<QString, QString>> notices;
    qint64 now = 0;

    Screen() {
        // Cells of 8x16 pixels make the 24x80 text area 384 pixels high and 640 wide, as the
        // "\x1b[14t" case expects.
        model.setCellPixels(QSize(8, 16));
        model.onInput = [this](const char* data, size_t size) { sent.append(data, size); };
        model.clock = [this] { return now; };
        QObject::connect(&model, &ScreenModel::copied,
                         [this](const QString& text, QClipboard::Mode mode) {
                             copies.emplace_back(text, mode);
                         });
        QObject::connect(&model, &ScreenModel::notified,
                         [this](const QString& title, const QString& body) {
                             notices.emplace_back(title, body);
                         });
    }
    void feed(const std::string& bytes) { model.feed(bytes.data(), bytes.size()); }
    // sent is cleared first, so only replies to these writes come back. Each string is fed as its
    // own write, so a query can be split across writes, as in "query split across writes".
    std::string answer(std::initializer_list<std::string> writes) {
        sent.clear();
        for (const std::string& write : writes)
            feed(write);
        return sent;
    }
};

TEST(ScreenReplies, AnswersWhatAModernProgramAsksAtStartUp) {
    struct Case {
        const char* name;
        std::initializer_list<std::string> writes;
        std::string expected;
    };
    // Each colour reply ends with the terminator the query used, ST or BEL. A query that sets a
    // colour gets no answer.
    const Case cases[] = {
        {"XTVERSION",
         {"\x1b[>q"},
         "\x1bP>|shellglass(" SHELLGLASS_VERSION ") libvterm(0.1.4)\x1b\\"},
        {"text colour, ST", {"\x1b]10;?\x1b\\"}, "\x1b]10;rgb:dcdc/dfdf/e4e4\x1b\\"},
        {"background, BEL", {"\x1b]11;?\x07"}, "\x1b]11;rgb:0909/0808/0b0b\x07"},
        {"cursor colour", {"\x1b]12;?\x07"}, "\x1b]12;rgb:e8e8/eaea/eeee\x07"},
        {"two colours in one",
         {"\x1b]10;?;?\x07"},
         "\x1b]10;rgb:dcdc/dfdf/e4e4\x07\x1b]11;rgb:0909/0808/0b0b\x07"},
        {"a colour set is not answered", {"\x1b]11;#ffffff\x07"}, ""},
        {"query split across writes",
         {"\x1b]1", "1;?", "\x1b", "\\"},
         "\x1b]11;rgb:0909/0808/0b0b\x1b\\"},
        {"text area in pixels", {"\x1b[14t"}, "\x1b[4;384;640t"},
        {"cell in pixels", {"\x1b[16t"}, "\x1b[6;16;8t"},
        {"text area in cells", {"\x1b[18t"}, "\x1b[8;24;80t"},
        {"kitty flags, none", {"\x1b[?u"}, "\x1b[?0u"},
        {"kitty flags pushed", {"\x1b[>1u\x1b[?u"}, "\x1b[?1u"},
        {"kitty flags popped", {"\x1b[>1u\x1b[>31u\x1b[<u\x1b[?u"}, "\x1b[?1u"},
        {"kitty flags popped past the bottom", {"\x1b[>1u\x1b[<5u\x1b[?u"}, "\x1b[?0u"},
        {"kitty flags set, added, taken", {"\x1b[=3u\x1b[=12;2u\x1b[=1;3u\x1b[?u"}, "\x1b[?14u"},
        {"kitty flags: each screen its own",
         {"\x1b[>1u\x1b[?1049h\x1b[?u\x1b[>8u\x1b[?1049l\x1b[?u"},
         "\x1b[?0u\x1b[?1u"},
        {"kitty flags: a reset clears them",
         {"\x1b[>1u\x1b"
          "c\x1b[?u"},
         "\x1b[?0u"},
        {"modifyOtherKeys", {"\x1b[>4;2m\x1b[?4m"}, "\x1b[>4;2m"},
        {"modifyOtherKeys off", {"\x1b[>4;2m\x1b[>4n\x1b[?4m"}, "\x1b[>4;0m"},
        {"replies in the order asked",
         {"\x1b[6n\x1b]11;?\x07\x1b[>q\x1b[?u\x1b[5n"},
         "\x1b[1;1R\x1b]11;rgb:0909/0808/0b0b\x07\x1bP>|shellglass(" SHELLGLASS_VERSION
         ") libvterm(0.1.4)\x1b\\\x1b[?0u\x1b[0n"},
    };
    // A new Screen per case, so flags pushed or modes set in one case cannot change another's
    // answer.
    for (const Case& c : cases) {
        Screen screen;
        EXPECT_EQ(screen.answer(c.writes), c.expected) << c.name;
    }
}

TEST(ScreenReplies, ModeReportsKnowEveryModeTheTerminalHas) {
    struct Case {
        std::string set; // written first
        const char* mode;
        int state;
    };
    // In DECRQM reports, 1 means set, 2 reset and 0 a mode the terminal does not know. For example
    // ?7 answers set with nothing written first, and ?25 answers reset after the cursor is hidden.
    const Case cases[] = {
        {"", "?1049", 2},
        {"\x1b[?1049h", "?1049", 1},
        {"\x1b[?1047h", "?1047", 1},
        {"", "?1048", 2},
        {"\x1b[?2004h", "?2004", 1},
        {"\x1b[?1004h", "?1004", 1},
        {"", "?1004", 2},
        {"\x1b[?1006h", "?1006", 1},
        {"", "?7", 1},
        {"\x1b[?25l", "?25", 2},
        {"\x1b[4h", "4", 1},
        {"", "4", 2},
        {"\x1b[20h", "20", 1},
        {"", "?9999", 0},
        {"", "9999", 0},
    };
    for (const Case& c : cases) {
        Screen screen;
        const std::string expected =
            "\x1b[" + std::string(c.mode) + ";" + std::to_string(c.state) + "$y";
        // The set string is fed before the query as a separate write, and an empty set string is
        // fed too, as an empty write.
        EXPECT_EQ(screen.answer({c.set, "\x1b[" + std::string(c.mode) + "$p"}), expected)
            << c.set << " " << c.mode;
    }
}

TEST(ScreenReplies, FocusIsToldOnlyWhenAsked) {
    Screen screen;
    // Focus changes report nothing until mode 1004 asks for them. After that, losing focus sends
    // ESC [ O and gaining it ESC [ I.
    screen.model.focus(false);
    EXPECT_EQ(screen.sent, "");
    screen.feed("\x1b[?1004h");
    screen.model.focus(false);
    screen.model.focus(true);
    EXPECT_EQ(screen.sent, "\x1b[O\x1b[I");
}

TEST(ScreenReplies, ClipboardWritesAreTakenAndReadsRefused) {
    Screen screen;
    screen.feed("\x1b]52;c;aGVsbG8gd29ybGQ=\x07");                          // "hello world"
    screen.feed("\x1b]52;p;cHJpbWFyeQ==\x1b\\");                            // "primary"
    screen.feed("\x1b]52;c;?\x07");                                         // a read
    screen.feed("\x1b]52;c;not*base64\x07");                                // not base64
    // Of the five writes only the first two reach the copied signal. Selector c goes to
    // QClipboard::Clipboard and p to QClipboard::Selection, and the read gets no reply in sent.
    screen.feed("\x1b]52;c;" + std::string(2 * 1024 * 1024, 'A') + "\x07"); // over the cap
    ASSERT_EQ(screen.copies.size(), 2u);
    EXPECT_EQ(screen.copies[0].first, QStringLiteral("hello world"));
    EXPECT_EQ(screen.copies[0].second, QClipboard::Clipboard);
    EXPECT_EQ(screen.copies[1].first, QStringLiteral("primary"));
    EXPECT_EQ(screen.copies[1].second, QClipboard::Selection);
    EXPECT_EQ(screen.sent, "");
    // The screen reads on as before.
    screen.feed("ok");
    EXPECT_EQ(screen.model.lineText(0), QStringLiteral("ok"));
}

TEST(ScreenReplies, NotificationsArePacedAndProgressIsNotOne) {
    Screen screen;
    screen.feed("\x1b]9;Build done\x07");
    // The second notice comes inside kNoticeGapMs of the first and is dropped. After the clock
    // moves a full gap, the OSC 9;4 progress report still makes no notice.
    screen.feed("\x1b]9;again, at once\x07"); // inside the gap
    screen.now += ScreenModel::kNoticeGapMs;
    screen.feed("\x1b]9;4;1;50\x07"); // a progress report
    // The literal is split after the C1 bytes so the hex escape cannot take in the letters that
    // follow. The control is stripped from the body, which reads "Waiting for you".
    screen.feed("\x1b]777;notify;Agent;Waiting \xc2\x9b"
                "for you\x1b\\"); // with a C1 control
    ASSERT_EQ(screen.notices.size(), 2u);
    EXPECT_EQ(screen.notices[0], std::pair(QString(), QStringLiteral("Build done")));
    EXPECT_EQ(screen.notices[1].first, QStringLiteral("Agent"));
    EXPECT_EQ(screen.notices[1].second, QStringLiteral("Waiting for you"));
}

// An unpaired restore leaves the default pen at home, as in xterm: the text after it shows.
TEST(ScreenReplies, ARestoreWithNothingSavedGivesTheDefaultPen) {
    // These literals are split after "\x1b" for the same reason: the next character is a hex digit
    // the escape would otherwise absorb.
    const char* restores[] = {"\x1b"
                              "8",
                              "\x1b[?1048l", "\x1b[?1049l",
                              "\x1b"
                              "c\x1b[31m\x1b"
                              "8"};
    for (const char* restore : restores) {
        Screen screen;
        // Each restore runs after the cursor is moved to 5;5 with a blue background. With nothing
        // saved, X must land at row 0, column 0 with the default colours.
        screen.feed(std::string("\x1b[5;5H\x1b[44m") + restore + "X");
        std::vector<Cell> cells;
        screen.model.lineCells(0, cells);
        const Cell& x = cells[0];
        EXPECT_EQ(x.ch, U'X') << restore;
        EXPECT_EQ(x.fg, screen.model.palette().foreground) << restore;
        EXPECT_EQ(x.bg, screen.model.palette().background) << restore;
    }
    // A restore of what was saved is untouched.
    Screen screen;
    // Saved at 3;3 with a red pen, then the pen is reset and the cursor sent home. The restore
    // puts X at row 2, column 2, with the saved red, ansi[1].
    screen.feed("\x1b[3;3H\x1b[31m\x1b"
                "7\x1b[0m\x1b[H\x1b"
                "8X");
    std::vector<Cell> cells;
    screen.model.lineCells(2, cells);
    EXPECT_EQ(cells[2].ch, U'X');
    EXPECT_EQ(cells[2].fg, screen.model.palette().ansi[1]);
}

} // namespace
} // namespace shellglass

namespace shellglass {
namespace {

// The cell's extras index is mapped to a link id by the model, and 0 means no link. column must be
// within the line, since cells is indexed unchecked.
uint16_t linkOf(const ScreenModel& model, int line, int column) {
    std::vector<Cell> cells;
    model.lineCells(line, cells);
    return model.linkOf(cells[static_cast<size_t>(column)].extras);
}

TEST(ScreenLinks, CellsKeepTheirLinkIntoTheScrollback) {
    Screen screen;
    screen.feed("\x1b]8;id=a;https://example.com/one\x1b\\one\x1b]8;;\x1b\\ two "
                "\x1b]8;;mailto:x@example.com\x07three\x1b]8;;\x07\r\n"
                "\x1b]8;id=a;https://example.com/one\x1b\\again\x1b]8;;\x1b\\\r\n"
                "\x1b]8;;file:///caf\xc3\xa9\x1b\\none\r\n");
    // The cell in column 2 of row 0 must share the id of the cell in column 0, so one OSC 8 run is
    // one link.
    const uint16_t one = linkOf(screen.model, 0, 0);
    EXPECT_EQ(screen.model.linkTarget(one), QStringLiteral("https://example.com/one"));
    EXPECT_EQ(linkOf(screen.model, 0, 2), one);
    EXPECT_EQ(linkOf(screen.model, 0, 3), 0); // after the link ended
    EXPECT_EQ(screen.model.linkTarget(linkOf(screen.model, 0, 8)),
              QStringLiteral("mailto:x@example.com"));
    EXPECT_EQ(linkOf(screen.model, 1, 0), one); // the same id and target: the same link
    EXPECT_EQ(linkOf(screen.model, 2, 0), 0);   // a target that is no URI is no link
    // Typed runs carry the link on; the scrollback keeps it.
    screen.feed("\x1b]8;;https://example.com/long\x1b\\abcdefghijklmnopqrstuvwxyz\x1b]8;;\x1b\\");
    // Column 20 lies inside the alphabet run on row 3, past the first write of the link.
    const uint16_t longLink = linkOf(screen.model, 3, 20);
    EXPECT_EQ(screen.model.linkTarget(longLink), QStringLiteral("https://example.com/long"));
    // Thirty line feeds on a 24-row screen push every written row into the scrollback, so -back is
    // the oldest line, the first one written, and -back + 3 is the old row 3.
    screen.feed(std::string(30, '\n'));
    const int back = screen.model.scrollbackSize();
    ASSERT_GE(back, 4);
    EXPECT_EQ(linkOf(screen.model, -back, 0), one);
    EXPECT_EQ(linkOf(screen.model, -back + 3, 20), longLink);
    // A reset ends a link under way.
    screen.feed("\x1b]8;;https://example.com/x\x1b\\\x1b"
                "cplain");
    EXPECT_EQ(linkOf(screen.model, 0, 0), 0);
}

} // namespace
} // namespace shellglass

namespace shellglass {
namespace {

TEST(ScreenPen, FaintAndTheUnderlineColourAreKeptAsPartOfThePen) {
    Screen screen;
    // The columns run A to J, then K goes to row 1 and L to column 10 of row 0, where the cursor
    // stood when ESC 7 saved it after J. The 58:2::0:0:255 form has an empty colour-space field.
    screen.feed("\x1b[2mA\x1b[22mB\x1b[1;2mC\x1b[0mD\x1b[2;10mE\x1b[m"
                "\x1b[4:3;58;2;255;0;0mF\x1b[59mG\x1b[58:5:1mH\x1b[mI\x1b[58;5;3mJ\x1b[m"
                "\x1b[2;58:2::0:0:255m\x1b"
                "7\x1b[0m\x1b[2;1HK\x1b"
                "8L");
    std::vector<Cell> cells;
    screen.model.lineCells(0, cells);
    // A cell's extras value indexes this table; entry 0 is the one cells without extras use, as K
    // shows.
    const auto& extras = screen.model.extras();
    const auto faint = [&](int column) {
        return extras[cells[static_cast<size_t>(column)].extras].faint;
    };
    const auto underline = [&](int column) -> QRgb {
        const CellExtras& e = extras[cells[static_cast<size_t>(column)].extras];
        // Reads 0 when no underline colour is set, so a missing colour and one never set compare
        // alike.
        return e.underlineColoured ? e.underline : 0;
    };
    EXPECT_TRUE(faint(0));
    EXPECT_FALSE(faint(1)); // 22 ends it
    EXPECT_TRUE(faint(2));
    EXPECT_TRUE(cells[2].attrs & CellBold);
    EXPECT_FALSE(faint(3)); // a reset ends it
    EXPECT_TRUE(faint(4));  // the program's font leaves it
    EXPECT_EQ(underline(5), qRgb(255, 0, 0));
    // "4:3" sets underline style 3 together with the red underline colour.
    EXPECT_EQ(cells[5].underline(), 3);
    EXPECT_EQ(underline(6), 0u);
    EXPECT_EQ(underline(7), screen.model.palette().ansi[1]);
    EXPECT_EQ(underline(8), 0u);
    // libvterm alone would read 58's 5 as blink and its 3 as italic.
    EXPECT_FALSE(cells[9].attrs & CellItalic);
    EXPECT_EQ(underline(9), screen.model.palette().ansi[3]);
    // A saved cursor keeps them, as the rest of the pen.
    EXPECT_TRUE(faint(10));
    EXPECT_EQ(underline(10), qRgb(0, 0, 255));
    std::vector<Cell> next;
    screen.model.lineCells(1, next);
    EXPECT_EQ(next[0].ch, U'K');
    // K was written after the pen reset, so it carries no extras, while L still gets faint and the
    // blue underline back from the restore.
    EXPECT_EQ(next[0].extras, 0);
}

} // namespace
} // namespace shellglass
