/*
 * Runs real shell commands in a terminal view through Session, sends the view Qt key, mouse,
 * wheel, input-method, focus and clipboard events, and checks what the program receives. Most
 * tests have the program switch the terminal to raw mode, print an optional prelude and READY,
 * then read bytes with od. The hex that od prints after READY is what reached the program. The
 * test acts only once READY shows, so the prelude's mode is already set when input arrives. Other
 * tests send ShortcutOverride events to see which chords the view claims from window shortcuts, or
 * listen to TerminalModel signals for clipboard writes, notices and link activation.
 */
#include "TerminalTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace shellglass::testing {
namespace {

// The bytes the program reads, in hex, as `od` prints them.
QString hexOf(const QByteArray& bytes) {
    // Each byte becomes two lowercase hex digits and the bytes are joined by single spaces, so
    // "\x1b[A" gives "1b 5b 41". After od's padding and line breaks are collapsed, this matches od
    // -tx1 output.
    QStringList parts;
    // Each byte is read as uchar before formatting, so 0xc3 prints as c3 and not as a negative
    // number. The width-2, zero-filled arg prints 0x0d as 0d.
    for (const char b : bytes)
        parts << QStringLiteral("%1").arg(static_cast<uchar>(b), 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

// The prelude goes into a printf format string, so it can be written as a printf escape ("\\033")
// or hold a real escape character ("\033"). The length of expected also sets how many bytes od
// reads, so a case that sends fewer bytes leaves od waiting and the session never exits.
struct KeyCase {
    const char* name;
    const char* prelude; // printed by the program before it reads
    std::function<void(TerminalView&)> act;
    QByteArray expected;
};

// Only a press is sent. When text is empty, the view must build the bytes from key and modifiers
// alone, as in Ctrl+R giving 0x12.
void key(TerminalView& view, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(&view, &press);
}

void paste(TerminalView& view, const QString& text) {
    // The clipboard is set before the chord, so the view's paste of Ctrl+Shift+V reads this text.
    QGuiApplication::clipboard()->setText(text);
    key(view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
}

// The primary selection where the platform has one, else the clipboard it falls back to.
void setPrimary(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where a selection exists, the clipboard gets a different string, so a paste that reads the
    // clipboard instead of the selection fails the case.
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
        clipboard->setText(QStringLiteral("not this"), QClipboard::Clipboard);
    } else {
        clipboard->setText(text, QClipboard::Clipboard);
    }
}

TEST(TerminalInput, KeysReachTheProgramAsTerminalBytes) {
    const KeyCase cases[] = {
        {"Enter", "", [](TerminalView& v) { key(v, Qt::Key_Return); }, "\r"},
        {"Backspace", "", [](TerminalView& v) { key(v, Qt::Key_Backspace); }, "\x7f"},
        {"Tab", "", [](TerminalView& v) { key(v, Qt::Key_Tab, {}, "\t"); }, "\t"},
        {"Shift+Tab", "", [](TerminalView& v) { key(v, Qt::Key_Backtab, Qt::ShiftModifier); },
         "\x1b[Z"},
        {"Ctrl+C", "", [](TerminalView& v) { key(v, Qt::Key_C, Qt::ControlModifier, "\x03"); },
         "\x03"},
        {"Ctrl+R", "", [](TerminalView& v) { key(v, Qt::Key_R, Qt::ControlModifier); }, "\x12"},
        {"Ctrl+Backspace", "",
         [](TerminalView& v) { key(v, Qt::Key_Backspace, Qt::ControlModifier); }, "\x08"},
        {"Ctrl+/", "", [](TerminalView& v) { key(v, Qt::Key_Slash, Qt::ControlModifier); }, "\x1f"},
        {"Ctrl+Alt+b", "",
         [](TerminalView& v) { key(v, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, "\x02"); },
         "\x1b\x02"},
        {"Up", "", [](TerminalView& v) { key(v, Qt::Key_Up); }, "\x1b[A"},
        {"Left", "", [](TerminalView& v) { key(v, Qt::Key_Left); }, "\x1b[D"},
        {"Up in application cursor mode", "\\033[?1h", [](TerminalView& v) { key(v, Qt::Key_Up); },
         "\x1bOA"},
        {"Ctrl+Return", "", [](TerminalView& v) { key(v, Qt::Key_Return, Qt::ControlModifier); },
         "\x1b[13;5u"},
        {"Ctrl+Right", "", [](TerminalView& v) { key(v, Qt::Key_Right, Qt::ControlModifier); },
         "\x1b[1;5C"},
        {"Shift+Up", "", [](TerminalView& v) { key(v, Qt::Key_Up, Qt::ShiftModifier); },
         "\x1b[1;2A"},
        {"Alt+x", "", [](TerminalView& v) { key(v, Qt::Key_X, Qt::AltModifier, "x"); }, "\x1bx"},
        {"F5", "", [](TerminalView& v) { key(v, Qt::Key_F5); }, "\x1b[15~"},
        {"text", "", [](TerminalView& v) { key(v, Qt::Key_E, {}, QString::fromUtf8("é")); },
         "\xc3\xa9"},
        {"input method commit", "",
         [](TerminalView& v) {
             // A commit string arrives with no key event, and the view must still send its UTF-8.
             QInputMethodEvent event;
             event.setCommitString(QString::fromUtf8("日本"));
             QApplication::sendEvent(&v, &event);
         },
         "\xe6\x97\xa5\xe6\x9c\xac"},
        {"click reported to the program", "\\033[?1000h",
         [](TerminalView& v) { QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(1, 1)); },
         "\x1b[M !!\x1b[M#!!"},
        {"wheel in a full-screen program", "\\033[?1049h",
         [](TerminalView& v) {
             // An angle delta of 120 is one wheel notch; the expected bytes show that one notch
             // becoming three Up sequences while the alternate screen is on.
             QWheelEvent event(QPointF(5, 5), v.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&v, &event);
         },
         "\x1b[A\x1b[A\x1b[A"},
        {"Shift+Enter", "", [](TerminalView& v) { key(v, Qt::Key_Return, Qt::ShiftModifier); },
         "\r"},
        {"Ctrl+Shift+Enter keeps its Shift", "",
         [](TerminalView& v) { key(v, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier); },
         "\x1b[13;6u"},
        {"keypad Enter", "",
         [](TerminalView& v) { key(v, Qt::Key_Enter, Qt::KeypadModifier, "\r"); }, "\r"},
        {"keypad Enter, application keypad", "\033=",
         [](TerminalView& v) { key(v, Qt::Key_Enter, Qt::KeypadModifier, "\r"); }, "\x1bOM"},
        {"Shift+Enter, kitty protocol", "\033[>1u",
         [](TerminalView& v) { key(v, Qt::Key_Return, Qt::ShiftModifier, "\r"); }, "\x1b[13;2u"},
        {"Ctrl+Shift+Enter, kitty protocol", "\033[>1u",
         [](TerminalView& v) {
             key(v, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, "\r");
         },
         "\x1b[13;6u"},
        {"Alt+Enter, kitty protocol", "\033[>1u",
         [](TerminalView& v) { key(v, Qt::Key_Return, Qt::AltModifier, "\r"); }, "\x1b[13;3u"},
        {"Escape, kitty protocol", "\033[>1u",
         [](TerminalView& v) { key(v, Qt::Key_Escape, {}, "\x1b"); }, "\x1b[27u"},
        {"a release, kitty protocol with events", "\033[>3u",
         [](TerminalView& v) {
             // With kitty flags 3 the press is reported with codepoint 97 and modifier 5 (1 plus 4
             // for Ctrl), and the release repeats that with event type 3 after a colon.
             key(v, Qt::Key_A, Qt::ControlModifier, "\x01");
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
             QApplication::sendEvent(&v, &release);
         },
         "\x1b[97;5u\x1b[97;5:3u"},
        {"Shift+Enter, modifyOtherKeys", "\033[>4;2m",
         [](TerminalView& v) { key(v, Qt::Key_Return, Qt::ShiftModifier, "\r"); }, "\x1b[27;2;13~"},
        {"middle click pastes the selection, bracketed", "\033[?2004h",
         [](TerminalView& v) {
             // The prelude turned bracketed paste on, so the selected text comes wrapped in the
             // paste markers.
             setPrimary(QStringLiteral("sel"));
             QTest::mouseClick(&v, Qt::MiddleButton, {}, QPoint(5, 5));
         },
         "\x1b[200~sel\x1b[201~"},
        {"Shift+Insert pastes the selection", "",
         [](TerminalView& v) {
             setPrimary(QStringLiteral("sel"));
             key(v, Qt::Key_Insert, Qt::ShiftModifier);
         },
         "sel"},
        {"paste", "", [](TerminalView& v) { paste(v, QStringLiteral("a\nb")); }, "a\rb"},
        {"bracketed paste", "\\033[?2004h",
         [](TerminalView& v) { paste(v, QStringLiteral("a\nb")); }, "\x1b[200~a\rb\x1b[201~"},
        {"bracketed paste cannot end early", "\\033[?2004h",
         [](TerminalView& v) { paste(v, QStringLiteral("x\x1b[201~y")); }, "\x1b[200~xy\x1b[201~"},
    };
    // Each case gets a fresh session, so a mode one prelude sets never leaks into the next case.
    for (const KeyCase& c : cases) {
        const int length = static_cast<int>(c.expected.size());
        Session session(
            QStringLiteral("stty raw -echo; printf '%1READY\\r\\n'; od -An -tx1 -v -N %2; "
                           "sleep 0.05")
                .arg(QString::fromLatin1(c.prelude))
                .arg(length));
        ASSERT_TRUE(session.waitForText(QStringLiteral("READY"))) << c.name;
        c.act(*session.view);
        ASSERT_TRUE(session.waitForExit()) << c.name;
        const QString text = session.text();
        // The 5 skips the word READY itself; simplified() folds od's padding and line breaks into
        // the single spaces hexOf uses.
        const QString shown = text.mid(text.indexOf(QStringLiteral("READY")) + 5).simplified();
        EXPECT_EQ(shown, hexOf(c.expected)) << c.name;
    }
}

// A ShortcutOverride that ends up accepted means the view keeps the chord for the program; a
// rejected one leaves it to the window's shortcuts.
TEST(TerminalInput, TakesPlainControlKeysAndLeavesMenuShortcuts) {
    Session session(QStringLiteral("exec sleep 30"));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    };
    const Case cases[] = {
        {Qt::Key_R, Qt::ControlModifier, true},
        {Qt::Key_N, Qt::ControlModifier, true},
        {Qt::Key_5, Qt::ControlModifier, false},      // Go menu
        {Qt::Key_Return, Qt::ControlModifier, false}, // approve
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false},
        {Qt::Key_Comma, Qt::ControlModifier, false}, // settings
        // Copy and paste arrive as key presses when no shortcut of the window takes them.
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, false}, // a menu's
        {Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_I, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_F, Qt::AltModifier, false},
        {Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_A, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_PageUp, Qt::ShiftModifier, true}, // scrollback
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
        // The event starts out rejected, so only the view's own handling can accept it.
        event.ignore();
        QApplication::sendEvent(session.view.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.taken)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST(TerminalInput, GivenTheWindowsKeysTakesEveryOtherKeyForTheProgram) {
    Session session(QStringLiteral("exec sleep 30"));
    // Once the window's keys are given, only these chords are left to the window; chords such as
    // Ctrl+Return, left alone by default, are then taken.
    session.view->setWindowKeys({QKeySequence(Qt::CTRL | Qt::Key_3),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)});
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    };
    const Case cases[] = {
        {Qt::Key_3, Qt::ControlModifier, false},
        {Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, false},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, false}, // as X11 sends it
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_I, Qt::ControlModifier | Qt::AltModifier, false},
        // Chords the view would otherwise leave to any shortcut of the window.
        {Qt::Key_Return, Qt::ControlModifier, true},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_4, Qt::ControlModifier, true},
        {Qt::Key_Tab, Qt::ControlModifier, true},
        {Qt::Key_R, Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
        event.ignore();
        QApplication::sendEvent(session.view.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.taken)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST(TerminalInput, CtrlTabAndCtrlShiftTabAreLeftToTheWindow) {
    // The first byte the program reads comes after them.
    Session session(
        QStringLiteral("stty raw -echo; printf 'READY\\r\\n'; od -An -tx1 -v -N 1; sleep 0.05"));
    ASSERT_TRUE(session.waitForText(QStringLiteral("READY")));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}, // as X11 sends it
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& [k, mods] : keys) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(session.view.get(), &press);
        // An unaccepted press propagates to the window, which can use the chord to switch tabs.
        EXPECT_FALSE(press.isAccepted()) << QKeySequence(k | mods).toString().toStdString();
    }
    key(*session.view, Qt::Key_X, {}, QStringLiteral("x"));
    ASSERT_TRUE(session.waitForExit());
    const QString text = session.text();
    // 78 is the hex of x, so nothing reached the program before it.
    EXPECT_EQ(text.mid(text.indexOf(QStringLiteral("READY")) + 5).simplified(),
              QStringLiteral("78"));
}

// A line edit sits on each side of the view, so a Tab that moved focus would have somewhere to go.
TEST(TerminalInput, TabNeverMovesFocus) {
    TerminalModel model;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* view = new TerminalView(QStringLiteral("exec sleep 30"), {}, {}, &model);
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    window.show();
    // The window must be active before setFocus can give the view focus, and focus arrives through
    // events, hence the wait.
    QApplication::setActiveWindow(&window);
    view->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); }));
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
}

} // namespace
} // namespace shellglass::testing

namespace shellglass::testing {
namespace {

TEST(TerminalInput, ProgramsWriteTheClipboardAndAskForNotices) {
    // A value the program's write must replace, so a write that did nothing fails.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QStringList notices;
    Session session(
        QStringLiteral("printf '\\033]52;c;aGk=\\007\\033]777;notify;Agent;Done\\007'"));
    QObject::connect(
        &session.model, &TerminalModel::notificationRequested,
        [&](const QString& title, const QString& body) { notices << title + ": " + body; });
    ASSERT_TRUE(session.waitForExit());
    // The program's clipboard write goes through the shell, so the test checks it only after the
    // program has exited.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hi"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Agent: Done")});
}

} // namespace
} // namespace shellglass::testing

namespace shellglass::testing {
namespace {

TEST(TerminalInput, CtrlClickOnALinkHandsItsTargetToTheHost) {
    Session session(QStringLiteral("exec sleep 30"));
    const QByteArray output = "\x1b]8;;https://example.com/page\x1b\\a link\x1b]8;;\x1b\\ and text";
    session.view->feedOutput(output.constData(), output.size());
    QStringList opened;
    QObject::connect(&session.model, &TerminalModel::linkActivated,
                     [&](const QString& url) { opened << url; });
    const QPoint onLink(6 + 2, 6 + 4);           // the first cell, past the padding
    const QPoint offLink(6 + 8 * 10 + 2, 6 + 4); // "text"
    EXPECT_EQ(session.view->linkAt(onLink), QStringLiteral("https://example.com/page"));
    EXPECT_EQ(session.view->linkAt(offLink), QString());
    // Hovering the link shows its target in the tooltip before any click.
    QTest::mouseMove(session.view.get(), onLink);
    EXPECT_TRUE(session.view->toolTip().contains(QStringLiteral("https://example.com/page")));
    // The clicks run in order: a plain click on the link selects and opens nothing, a Ctrl-click
    // off the link opens nothing, and only a Ctrl-click on it emits the target.
    QTest::mouseClick(session.view.get(), Qt::LeftButton, {}, onLink);
    EXPECT_TRUE(opened.isEmpty()); // a plain click selects
    QTest::mouseClick(session.view.get(), Qt::LeftButton, Qt::ControlModifier, offLink);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(session.view.get(), Qt::LeftButton, Qt::ControlModifier, onLink);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/page")});
}

} // namespace
} // namespace shellglass::testing

namespace shellglass::testing {
namespace {

// The window going to the background and coming back tells the program, as the terminal's own
// focus does; the program reads until it has been idle a second.
TEST(TerminalInput, FocusChangesReachAProgramThatAsked) {
    // With min 0 and time 10, a read returns empty after a second without input, so od with no
    // byte count ends once input has stopped for a second.
    Session session(
        QStringLiteral("stty raw -echo min 0 time 10; printf '\\033[?1004hREADY\\r\\n'; "
                       "od -An -tx1 -v; sleep 0.05"));
    ASSERT_TRUE(session.waitForText(QStringLiteral("READY")));
    // Whatever the window's own start made of the focus is told first.
    session.view->setFocus();
    // Processing events here lets any focus report from the window's start reach the program
    // first; the check uses endsWith, so such earlier reports do not matter.
    QCoreApplication::processEvents();
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(session.view.get(), &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(session.view.get(), &in);
    key(*session.view, Qt::Key_X, {}, QStringLiteral("x"));
    ASSERT_TRUE(session.waitForExit());
    const QString text = session.text();
    const QString shown = text.mid(text.indexOf(QStringLiteral("READY")) + 5).simplified();
    EXPECT_TRUE(shown.endsWith(hexOf("\x1b[O\x1b[Ix"))) << shown.toStdString();
}

} // namespace
} // namespace shellglass::testing
