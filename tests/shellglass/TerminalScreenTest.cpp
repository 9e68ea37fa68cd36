/*
 * Drives a TerminalView by feeding escape sequences and text straight to its parser while the
 * child only sleeps. Rendering is then checked through grabbed pixels, row text, scroll offset,
 * paint counts and the clipboard. The fixture derives cell size and padding from the view's public
 * size hints. boundary and centre turn a column and row into widget coordinates, which serve both
 * pixel reads and synthetic mouse events.
 */
#include "TerminalTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace shellglass::testing {
namespace {

// A view whose screen the test writes itself; the program prints nothing.
class TerminalScreen : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<Session>(QStringLiteral("exec sleep 30"));
        // Homes the cursor and clears the screen, so every test starts from a blank grid with the
        // cursor at row 0, column 0.
        feed("\x1b[H\x1b[2J");
        // Grid geometry from the public size hints: 80x24 and 10x2 cells plus padding.
        const QSize big = session->view->sizeHint();
        const QSize small = session->view->minimumSizeHint();
        // The two hints differ by 70 columns and 22 rows, so the padding cancels out. With 9x18
        // cells and 4 px padding, widths 728 and 98 give (728 - 98) / 70 = 9, and the padding is
        // (728 - 720) / 2 = 4.
        cell = QSize((big.width() - small.width()) / 70, (big.height() - small.height()) / 22);
        padding = (big.width() - 80 * cell.width()) / 2;
    }

    void feed(const QByteArray& bytes) {
        session->view->feedOutput(bytes.constData(), bytes.size());
    }
    TerminalView& view() { return *session->view; }
    // Left edge of the column, halfway down the row; the copy test starts and ends its drag on
    // these edges.
    QPointF boundary(int column, int row) const {
        return QPointF(padding + column * cell.width(),
                       padding + row * cell.height() + cell.height() / 2.0);
    }
    QPointF centre(int column, int row) const {
        return boundary(column, row) + QPointF(cell.width() / 2.0, 0);
    }
    void sendKey(Qt::Key k, Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(&view(), &press);
    }
    void wheel(int angle) {
        QWheelEvent event(centre(1, 1), view().mapToGlobal(centre(1, 1)), {}, QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view(), &event);
    }

    std::unique_ptr<Session> session;
    QSize cell;
    int padding = 0;
};

// sRGB relative luminance, from 0 for black to 1 for white; each channel is linearised before it
// is weighted.
double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Ratio from 1 for equal colours to 21 for black on white (1.05 / 0.05); the colour test asks
    // for at least 4.5.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(TerminalScreen, WideCharactersTakeTwoCells) {
    // 日 occupies columns 1 and 2, so b lands in column 3. The cursor move to column 5 (1-based)
    // then writes X at column 4, right after b, which only holds if the wide glyph took two cells.
    feed("a\xe6\x97\xa5"
         "b\x1b[1;5HX");
    EXPECT_EQ(view().rowText(0), QString::fromUtf8("a日bX"));
}

TEST_F(TerminalScreen, ColoursArePaintedFromTheirModes) {
    const QRgb backdrop = qRgb(0x09, 0x08, 0x0B);
    struct Case {
        const char* name;
        QByteArray sgr;
        QRgb expected; // 0: only check readability on the backdrop
    };
    const Case cases[] = {
        {"default background", "", backdrop},
        {"true colour", "\x1b[48;2;10;200;30m", qRgb(10, 200, 30)},
        {"256 colours", "\x1b[48;5;196m", qRgb(255, 0, 0)},
        {"reverse", "\x1b[7m", 0},
        {"blue", "\x1b[44m", 0},
        {"red", "\x1b[41m", 0},
        {"bright black", "\x1b[100m", 0},
    };
    for (const Case& c : cases) {
        // Cursor home, then three spaces in the case's attributes, then a reset, so the sampled
        // cell 0,0 carries only that case's colour.
        feed("\x1b[H" + c.sgr + "   \x1b[0m");
        const QImage image = view().grab().toImage();
        const QPoint at = centre(0, 0).toPoint();
        // qRgb sets alpha to 0xFF, so both sides are masked to RGB; the readability branch puts
        // the alpha back before measuring contrast.
        const QRgb painted = image.pixel(at) & 0xFFFFFF;
        if (c.expected != 0)
            EXPECT_EQ(painted, c.expected & 0xFFFFFF) << c.name;
        else
            EXPECT_GE(contrast(painted | 0xFF000000, backdrop), 4.5) << c.name;
    }
}

TEST_F(TerminalScreen, FaintTextAndUnderlineColoursArePainted) {
    const QRgb text = qRgb(0xDC, 0xDF, 0xE4);
    const QRgb backdrop = qRgb(0x09, 0x08, 0x0B);
    // Full blocks, faint then not; then an underline in red under text of the usual colour.
    feed("\x1b[H\x1b[2m\xe2\x96\x88\x1b[0m\xe2\x96\x88\x1b[4;58;2;255;0;0m   \x1b[0m");
    const QImage image = view().grab().toImage();
    EXPECT_EQ(image.pixel(centre(1, 0).toPoint()) & 0xFFFFFF, text & 0xFFFFFF);
    const QRgb faint = image.pixel(centre(0, 0).toPoint());
    // Faint text is expected halfway between text and backdrop: green (223 + 8) / 2 = 115, within
    // 2.
    EXPECT_NEAR(qGreen(faint), (qGreen(text) + qGreen(backdrop)) / 2, 2);
    bool red = false;
    const int x = static_cast<int>(centre(3, 0).x());
    // The underline's height within the cell is not pinned here, so any pure-red pixel down the
    // middle of column 3 counts.
    for (int y = padding; y < padding + cell.height(); ++y)
        red = red || (image.pixel(x, y) & 0xFFFFFF) == (qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_TRUE(red);
}

TEST_F(TerminalScreen, ReverseScreenModeSwapsTheWholeScreen) {
    const QRgb backdrop = qRgb(0x09, 0x08, 0x0B);
    const QRgb text = qRgb(0xDC, 0xDF, 0xE4);
    feed("plain \x1b[7mreversed\x1b[0m");
    struct Case {
        const char* name;
        QByteArray mode;
        QRgb blank;    // an empty cell
        QRgb reversed; // under a cell written in reverse video
        QRgb padding;  // the margin around the grid
    };
    const Case cases[] = {
        {"reverse screen", "\x1b[?5h", text, backdrop, text},
        {"normal screen again", "\x1b[?5l", backdrop, text, backdrop},
    };
    for (const Case& c : cases) {
        feed(c.mode);
        const QImage image = view().grab().toImage();
        // Column 30 of row 3 lies past all written text, so it shows the blank-cell colour.
        EXPECT_EQ(image.pixel(centre(30, 3).toPoint()) & 0xFFFFFF, c.blank & 0xFFFFFF) << c.name;
        // The top-left corner of a cell stays clear of any glyph.
        EXPECT_EQ(image.pixel(boundary(7, 0).toPoint() - QPoint(0, cell.height() / 2 - 1)) &
                      0xFFFFFF,
                  c.reversed & 0xFFFFFF)
            << c.name;
        // Pixel 1,1 lies in the padding margin outside the grid.
        EXPECT_EQ(image.pixel(QPoint(1, 1)) & 0xFFFFFF, c.padding & 0xFFFFFF) << c.name;
    }
}

TEST_F(TerminalScreen, ScrollbackKeepsTenThousandLines) {
    QByteArray lines;
    for (int i = 1; i <= 12000; ++i)
        lines += QByteArray::number(i) + "\r\n";
    feed(lines);
    const int rows = view().terminalSize().height();
    // Each line ends with CR LF, so the cursor sits on an empty last row and 12000 is one row
    // above it.
    EXPECT_EQ(view().rowText(rows - 2), QStringLiteral("12000"));

    wheel(120);
    EXPECT_EQ(view().scrollOffset(), 3);
    EXPECT_EQ(view().rowText(rows - 2), QStringLiteral("11997"));
    sendKey(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(view().scrollOffset(), 0);

    // This pages back further than 12000 lines reach, so the offset must stop at the 10000-line
    // scrollback limit.
    for (int i = 0; i < 12000 / rows + 10; ++i)
        sendKey(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(view().scrollOffset(), 10000);
    EXPECT_EQ(view().rowText(0), QString::number(12001 - rows - 10000 + 1));

    // Output while scrolled back leaves the shown lines where they are.
    sendKey(Qt::Key_PageDown, Qt::ShiftModifier);
    const QString top = view().rowText(0);
    feed("more\r\n");
    EXPECT_EQ(view().rowText(0), top);
}

TEST_F(TerminalScreen, AFloodIsPaintedAtMostOncePerFrame) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    QByteArray batch;
    for (int i = 0; i < 400; ++i)
        batch += "build output line " + QByteArray::number(i) + "\r\n";
    const char* cases[] = {"live screen", "scrolled back"};
    for (const char* name : cases) {
        if (std::string_view(name) == "scrolled back") {
            sendKey(Qt::Key_PageUp, Qt::ShiftModifier);
            ASSERT_GT(view().scrollOffset(), 0);
        }
        // Lets paints already queued by earlier feeds or the page key finish before counting
        // starts.
        QTest::qWait(50);
        PaintCounter counter;
        view().installEventFilter(&counter);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 300; ++i) {
            feed(batch);
            QCoreApplication::processEvents();
        }
        const qint64 elapsed = clock.elapsed();
        view().removeEventFilter(&counter);
        // About one paint per 16 ms frame, plus two spare: a loop lasting 800 ms may paint at most
        // 52 times.
        EXPECT_LE(counter.paints, elapsed / 16 + 2) << name << ": " << elapsed << " ms";
    }
}

TEST_F(TerminalScreen, SelectionIsCopiedWithCtrlShiftC) {
    feed("hello world\r\nsecond line");
    // Dragging from the left edge of column 6 on row 0 to the same edge on row 1 covers 'world',
    // the line break and 'second', stopping before the space.
    QTest::mousePress(&view(), Qt::LeftButton, {}, boundary(6, 0).toPoint());
    QTest::mouseMove(&view(), boundary(6, 1).toPoint());
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, boundary(6, 1).toPoint());
    // The clipboard is cleared so the expected text can only come from the Ctrl+Shift+C handler.
    QGuiApplication::clipboard()->clear();
    sendKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world\nsecond"));

    // Column 8 of row 1 is inside 'line', so a double click selects that word alone.
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, centre(8, 1).toPoint());
    sendKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line"));
}

} // namespace
} // namespace shellglass::testing
