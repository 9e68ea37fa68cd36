// The keyboard across the window: where Tab goes, that every stop shows it has the focus, how
// the terminal is left, and the keys of the alert and the settings window.

#include "AnimationClock.h"
#include "FakeTools.h"
#include "LongNamesProject.h"
#include "ShellTestHelpers.h"

#include "components/StudioButton.h"
#include "components/StudioTextEditor.h"
#include "components/WrappingLabel.h"
#include "model/SettingsStore.h"
#include "pages/delivery/DeliveryView.h"
#include "pages/inspector/InspectorField.h"
#include "pages/inspector/ShotInspector.h"
#include "pages/inspector/StudioInspector.h"
#include "pages/overview/NextMoveCard.h"
#include "pages/shots/ShotCard.h"
#include "shell/piroom/PiRoom.h"
#include "shell/welcome/WelcomeView.h"
#include "shell/window/StudioAlert.h"
#include "shell/window/StudioMainWindow.h"
#include "shell/window/StudioMenus.h"
#include "shell/window/StudioRootView.h"
#include "shell/window/StudioSheetHost.h"
#include "shell/workspace/SidebarRow.h"
#include "shell/workspace/StudioPageStack.h"
#include "shell/workspace/StudioSidebar.h"
#include "shell/workspace/StudioWorkspaceView.h"
#include "shell/workspace/WorkspaceToolbar.h"
#include "theme/StudioTheme.h"

#include <shellglass/TerminalView.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

// Stops read by name in a failure.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// Prints a list as { "a", "b" }. The first item is told apart by its address and gets a single
// space before it, and each later item gets a comma, so an empty list prints as { }.
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts) {
        *out << (&text == &texts.first() ? " " : ", ");
        PrintTo(text, out);
    }
    *out << " }";
}

using reelyard::StudioModel;
using reelyard::StudioSection;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;

namespace {

QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Counts the key presses that reach a widget, modifiers apart.
class KeyCounter : public QObject {
public:
    // Counting starts here, and the filter stays on the target while this object lives. A test
    // therefore reads presses as a count from this point, or as a difference taken around a key.
    explicit KeyCounter(QWidget* target) { target->installEventFilter(this); }
    int presses = 0;

protected:
    // Returns false, so every key still goes on to the target and the counter only watches. Shift,
    // Control and Alt presses are left out because a QTest click with modifiers also presses those
    // keys on their own. That way Ctrl+E counts as one press.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt) {
                ++presses;
            }
        }
        return false;
    }
};

// The whole window on an open copy of the rich film, with the stand-in film tools and runtime,
// so the Pi room runs a terminal.
class KeyboardWindow : public ::testing::Test {
protected:
    // The initializers of spec and status write their files through dir, so dir must be declared
    // before them. Each ScopedEnv is given a variable name and the path just written, and the
    // model, declared after them, is built once both are in place.
    KeyboardWindow()
        : spec("FAKE_VORN_FILM_TOOLS_REPLY",
               dir.write("spec.json", R"({"command":["pi","--mode","studio","Advance."],)"
                                      R"("cwd":"/films","environment":{"PI_STUDIO":"1"}})")),
          status("FAKE_VORNLINE_REPLY",
                 dir.write("status.json",
                           R"({"models":[{"id":"m1","displayName":"Model One","installed":true,)"
                           R"("recommendedUnifiedMemoryGB":8,"servingEngine":"e",)"
                           R"("startableByVornline":true}],"pi":{"installed":true}})")) {
        // The film is copied into the temporary folder, so a test may rewrite its files and every
        // test starts from the fixture as it is.
        std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                              std::filesystem::copy_options::recursive);
        // The model is pointed at the helper programs before any film opens, so the first load and
        // the terminal already use them.
        model.setZuzaToolExecutable(q(fakeProgram("vorn-film-tools")));
        model.setVornlineExecutable(q(fakeProgram("vornline")));
        model.setPiExecutable(q(fakeProgram("pi")));
    }
    // windowFirst picks the order. By default the film is loaded before the window exists;
    // otherwise the window is shown and active first and the film's views are built into it.
    // Either way a snapshot and a terminal must exist before a test starts.
    void SetUp() override {
        if (!windowFirst) {
            openFilm();
        }
        window = std::make_unique<StudioMainWindow>(model, StudioSlots::standard());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (windowFirst) {
            openFilm();
        }
        // The ASSERT inside openFilm only leaves openFilm, so the load is checked again here to
        // stop SetUp itself.
        ASSERT_TRUE(model.snapshot().has_value());
        // The test polls for the terminal; on a timeout the failure prints the model's reason why
        // no terminal is available.
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }))
            << model.terminalUnavailableReason().toStdString();
        settle();
    }
    void checkAnActionKeepsTheKeyboardAndGivesItBack();
    void openFilm() {
        model.openProject(q(dir.path() / "film/run.json"), true);
        ASSERT_TRUE(shelltest::waitLoaded(model));
    }
    // Five rounds of events let layouts, queued signals and focus changes run through. Then the
    // widgets scheduled with deleteLater are deleted, so findChild no longer returns views that
    // were replaced.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    StudioWorkspaceView* workspace() const { return window->rootView()->workspace(); }
    // Null while the workspace has no Pi room place or its PiRoom is not built yet. terminal()
    // passes that null on, and SetUp polls it.
    PiRoom* room() const {
        QWidget* place = workspace()->piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    }
    shellglass::TerminalView* terminal() const { return room() ? room()->terminal() : nullptr; }
    ShotInspector* shotInspector() const {
        auto* inspector = window->findChild<StudioInspector*>();
        return inspector ? inspector->shotInspector() : nullptr;
    }
    // The application's focus widget; it is null when nothing has the keyboard.
    QWidget* focus() const { return QApplication::focusWidget(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // With nothing focused the key goes to the window itself, as a real key would reach the
        // active window.
        QTest::keyClick(focus() ? focus() : window.get(), key, modifiers);
    }
    // Which place of the workspace holds `w`.
    QString placeOf(const QWidget* w) const {
        // The places are checked in this order and the first one that is w or contains it wins. A
        // null w, or one in none of the five places, gives "elsewhere".
        const std::pair<const char*, QWidget*> places[] = {
            {"sidebar", workspace()->sidebar()},     {"toolbar", workspace()->toolbar()},
            {"page", workspace()->pageStack()},      {"inspector", workspace()->inspectorPlace()},
            {"pi room", workspace()->piRoomPlace()},
        };
        for (const auto& [name, place] : places) {
            if (w && place && (place == w || place->isAncestorOf(w))) {
                return QString::fromLatin1(name);
            }
        }
        return QStringLiteral("elsewhere");
    }
    // A stop as the table names it: its place and what it says.
    QString stop(QWidget* w) const {
        if (!w) {
            return QStringLiteral("(nothing)");
        }
        QString what = QString::fromLatin1(w->metaObject()->className());
        // The checks go from the most particular case. A card gives its shot id and a button gives
        // its text. Only a tool button with empty text falls through to its tooltip, because
        // QToolButton is also a QAbstractButton. Anything else keeps its class name, as in "page:
        // QSlider".
        if (auto* card = qobject_cast<ShotCard*>(w)) {
            what = card->content().id;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !button->text().isEmpty()) {
            what = button->text();
        } else if (qobject_cast<QPlainTextEdit*>(w)) {
            what = QStringLiteral("note");
        } else if (qobject_cast<QScrollArea*>(w)) {
            what = QStringLiteral("scroll");
        } else if (qobject_cast<shellglass::TerminalView*>(w)) {
            what = QStringLiteral("terminal");
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            what = tool->toolTip();
        }
        // For example, the page's scroll area reads "page: scroll" and the first shot card on the
        // shots page reads "page: S01".
        return placeOf(w) + QStringLiteral(": ") + what;
    }
    // Presses Tab (Shift+Tab) `count` times from where the focus is and names each stop.
    QStringList walk(int count, bool forward) {
        QStringList stops;
        for (int i = 0; i < count; ++i) {
            // Shift+Tab is sent as Key_Backtab with Shift held, the way a real Shift+Tab arrives.
            // Each press is named right after it, so the list reads in the order the stops were
            // reached.
            press(forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
            stops << stop(focus());
        }
        return stops;
    }
    QScrollArea* pageArea() const {
        // The page may be a scroll area itself or may hold one; the result is null when it is
        // neither.
        auto* area = qobject_cast<QScrollArea*>(workspace()->page());
        return area ? area : workspace()->page()->findChild<QScrollArea*>();
    }
    // Whether `w` shows whole in the window and in the place that holds it.
    bool shownWhole(QWidget* w) const {
        // Rectangles are in the window's coordinates, so the window, the places and w can be
        // intersected directly.
        const auto rectOf = [&](const QWidget* of) {
            return QRect(of->mapTo(window.get(), QPoint(0, 0)), of->size());
        };
        // Each pair is a place and the widget whose viewport clips its content. The inspector
        // place stands for both, so its viewport clips only if it is a QScrollArea.
        const std::pair<QWidget*, QWidget*> places[] = {
            {workspace()->pageStack(), pageArea()},
            {workspace()->inspectorPlace(), workspace()->inspectorPlace()}};
        // The view starts as the whole window. It shrinks to each place that contains w, and then
        // to that place's viewport.
        QRect view = window->rect();
        for (const auto& [place, content] : places) {
            if (place && place->isAncestorOf(w)) {
                view &= rectOf(place);
                // Inside a scroll area, its viewport.
                if (auto* area = qobject_cast<QScrollArea*>(content); area && area != w) {
                    view &= rectOf(area->viewport());
                }
            }
        }
        // A hidden widget never counts, even when its rectangle lies inside the view. A widget cut
        // by any edge of the view does not count either.
        return w->isVisible() && view.contains(rectOf(w));
    }
    // Clears whatever has the keyboard, so the next Tab starts from the window's first stop. The
    // assertion fails the test if something takes the keyboard back at once.
    void startFromNothing() {
        if (focus()) {
            focus()->clearFocus();
        }
        ASSERT_EQ(focus(), nullptr);
    }

    // The window and all it connects exist before the film's views are built.
    bool windowFirst = false;
    // Declared before spec and status, whose initializers write into it, so it is also destroyed
    // after them.
    TempDir dir;
    ScopedEnv spec, status;
    // Settings live in memory, so no test reads or changes stored settings. The model is
    // constructed after the environment variables above are set.
    StudioModel model{
        reelyard::StudioServices{{},
                                 std::make_shared<reelyard::MemorySettingsStore>(),
                                 {},
                                 std::make_shared<reelyard::HeadlessPlatformServices>()}};
    // Declared last, so the window is destroyed first, before the model it was built on.
    std::unique_ptr<StudioMainWindow> window;
};

TEST_F(KeyboardWindow, TabWalksEveryPageInReadingOrderAndShiftTabWalksItBack) {
    // The ten stops every page has before its own: the six sidebar rows, then the four toolbar
    // buttons.
    const QStringList around = {
        "sidebar: Studio",    "sidebar: Development", "sidebar: Shots",   "sidebar: Sound",
        "sidebar: Review",    "sidebar: Delivery",    "toolbar: Refresh", "toolbar: Pi room",
        "toolbar: Inspector", "toolbar: More",
    };
    // The terminal last: it keeps Tab and Shift+Tab for its program.
    const QStringList piRoom = {"pi room: Restart Pi session", "pi room: terminal"};
    // On every page but the shots page, the inspector shows the project, and its only stop is this
    // scroll area.
    const QString project = QStringLiteral("inspector: scroll"); // the project's, no controls
    struct Case {
        StudioSection section;
        QStringList page; // the page's stops and the inspector's
    };
    // A page's stops go between the toolbar and the Pi room. On the shots page the inspector shows
    // the selected shot, whose stop is its note editor, in place of the project's scroll area.
    const Case cases[] = {
        {StudioSection::overview, {"page: Approve picture lock", project}},
        {StudioSection::story, {"page: scroll", project}},
        {StudioSection::shots,
         {"page: S01", "page: S02", "page: S03", "page: S04", "page: S05", "page: S06",
          "inspector: note"}},
        {StudioSection::sound, {"page: scroll", project}},
        {StudioSection::review,
         // The fixture's review package is missing: its button shows and takes no key.
         {"page: CutPlayerView", "page: Play", "page: QSlider", "page: Run studio review",
          "page: Prepare", "page: Prepare", project}},
        {StudioSection::delivery, {"page: Verify", "page: Push to Storyreel", project}},
    };
    // Selecting S02 makes the shots page's inspector show a shot rather than the project.
    model.setSelectedShotId(QStringLiteral("S02"));
    const auto check = [&](const Case& c, const char* when) {
        model.setSection(c.section);
        settle();
        // The full round for one page. On the overview it is 10 + 2 + 2 = 14 stops.
        const QStringList expected = around + c.page + piRoom;
        const std::string name = reelyard::rawValue(c.section).toStdString() + " " + when;
        startFromNothing();
        // One press more than there are stops, so the last press lands on the terminal again
        // because the terminal keeps Tab; takeLast checks that before the rest is compared. On the
        // overview this is 15 presses.
        QStringList forward = walk(int(expected.size()) + 1, true);
        EXPECT_EQ(forward.takeLast(), expected.last()) << name << ": the terminal keeps Tab";
        EXPECT_EQ(forward, expected) << name;
        // Back from the first stop round to the terminal, and from the stop above it back to
        // the first.
        EXPECT_EQ(walk(1, false), QStringList{expected.last()}) << name;
        // The restart button is the stop just above the terminal, and size − 2 Shift+Tab presses
        // from it reach each earlier stop once. On the overview that is 12 presses giving stops 11
        // down to 0, and reversed they must equal the table's first 12.
        room()->restartButton()->setFocus(Qt::BacktabFocusReason);
        QStringList back = walk(int(expected.size()) - 2, false);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected.mid(0, expected.size() - 2)) << name << ", backwards";
    };
    // All six pages, as first built.
    for (const Case& c : cases) {
        check(c, "as built");
    }
    // Places made again, after the others: a reload, the inspector shown again, a new Pi room.
    model.refresh();
    // Controls are disabled while the film loads, so the walk waits for the load to end; otherwise
    // it would skip those controls.
    ASSERT_TRUE(shelltest::waitLoaded(model)); // its controls are disabled while it loads
    // Hiding and showing the inspector, and then restarting the session, remake those places. The
    // walk must come out the same after each.
    model.setInspectorVisible(false);
    model.setInspectorVisible(true);
    model.restartTerminalSession();
    // The new terminal appears some time after the restart, so the test waits for it before
    // walking.
    ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }));
    for (const Case& c : cases) {
        check(c, "made again");
    }
}

TEST_F(KeyboardWindow, EveryStopShowsThatItHasTheFocus) {
    model.setSelectedShotId(QStringLiteral("S02"));
    for (StudioSection section : reelyard::allStudioSections) {
        model.setSection(section);
        settle();
        // The number of Tab presses comes from the workspace's own list of stops, so each stop of
        // the page is visited once, starting from nothing.
        const qsizetype count = workspace()->tabStops().size();
        ASSERT_GT(count, 0);
        startFromNothing();
        for (qsizetype i = 0; i < count; ++i) {
            press(Qt::Key_Tab); // which also brings the stop into view
            QWidget* w = focus();
            ASSERT_NE(w, nullptr);
            // The stop and a little room around it, where a ring may lie.
            const QRect around =
                QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()).adjusted(-4, -4, 4, 4);
            // Each grab is taken fresh, so the comparison below can be polled until the pixels
            // change.
            const auto picture = [&] { return window->grab(around).toImage(); };
            // The resting picture is taken without the focus. The focus is then set back with a
            // Tab reason, as the keyboard would set it, and the next Tab goes on from w.
            w->clearFocus();
            const QImage resting = picture();
            w->setFocus(Qt::TabFocusReason);
            // Polling allows for a ring that fades in rather than appearing at once.
            EXPECT_TRUE(waitUntil([&] { return picture() != resting; }))
                << reelyard::rawValue(section).toStdString() << " " << stop(w).toStdString()
                << " looks the same with the focus";
        }
    }
}

TEST_F(KeyboardWindow, ACardShowsFocusApartFromSelection) {
    model.setSection(StudioSection::shots);
    model.setSelectedShotId(std::nullopt);
    settle();
    // A card the board shows, not one it keeps aside for later rows.
    ShotCard* card = nullptr;
    // Among the visible cards, the one with the smallest y, so the grab shows a card that is
    // actually laid out on the board.
    for (ShotCard* candidate : window->findChildren<ShotCard*>()) {
        if (candidate->isVisible() && (!card || candidate->y() < card->y())) {
            card = candidate;
        }
    }
    ASSERT_NE(card, nullptr);
    startFromNothing();
    press(Qt::Key_Tab); // rings show once the keyboard is in use
    // Just outside the card's edge, in the room the lift leaves, and on the edge itself, beside
    // the text block: the keyframe covers the edge beside the slate once it has been decoded.
    const QPoint outside(1, card->height() * 3 / 4);
    // Both points sit at three quarters of the card's height. With liftMargin 6 and a card 200
    // high, outside is (1, 150), in the lift's margin, and edge is (6, 150), where the card's own
    // border lies.
    const QPoint edge(ShotCard::liftMargin, card->height() * 3 / 4);
    // The card unfocused and unselected, the reference for every comparison below.
    const QImage plain = card->grab().toImage();

    card->setFocus(Qt::TabFocusReason);
    const QImage focused = card->grab().toImage();
    EXPECT_NE(focused.pixelColor(outside), plain.pixelColor(outside)) << "the focus ring";
    EXPECT_EQ(focused.pixelColor(edge), plain.pixelColor(edge))
        << "the ring keeps apart from the card's own border";

    // The focus is cleared, so the selection picture shows no ring.
    startFromNothing();
    {
        // The border at rest, once its fade-in has run to the end.
        shelltest::AnimationClock clock;
        // The selection is made and stepped 2000 ms inside the clock's scope, so its border's fade
        // has run out before the grab.
        model.setSelectedShotId(card->content().id);
        clock.step(2000);
    }
    const QImage selected = card->grab().toImage();
    EXPECT_NE(selected.pixelColor(edge), plain.pixelColor(edge)) << "the selection border";
    EXPECT_EQ(selected.pixelColor(outside), plain.pixelColor(outside));
    // Not the selection's colour either.
    // As they cover what lies behind: an edge drawn over the card's translucent fill is in part
    // transparent.
    const auto covering = [](const QImage& image, QPoint at) {
        // Converting to premultiplied ARGB scales each channel by alpha. A half-transparent edge
        // therefore reads as if drawn over black, and the distance below compares what actually
        // shows.
        return QColor::fromRgba(
            image.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(at));
    };
    const QColor ring = covering(focused, outside), border = covering(selected, edge);
    // The sum of the three channel differences. For example, colours 200, 40 and 10 apart give 250
    // and pass, while colours 40 apart in every channel give exactly 120 and fail.
    const int apart = std::abs(ring.red() - border.red()) +
                      std::abs(ring.green() - border.green()) +
                      std::abs(ring.blue() - border.blue());
    EXPECT_GT(apart, 120) << ring.name(QColor::HexArgb).toStdString() << " against "
                          << border.name(QColor::HexArgb).toStdString();
}

TEST_F(KeyboardWindow, TheTerminalKeepsTabAndCtrlLettersAndCtrlTabOrASectionKeyLeavesIt) {
    model.setSelectedShotId(QStringLiteral("S02"));
    settle();
    // A click puts the keyboard in the terminal. Every case starts from there again, because the
    // key under test moves the keyboard away.
    auto into = [&] {
        QTest::mouseClick(terminal(), Qt::LeftButton);
        ASSERT_TRUE(terminal()->hasFocus());
    };
    into();
    // Counting starts after the click, so only the keys pressed below are counted.
    KeyCounter keys(terminal());
    // Tab, Shift+Tab and Ctrl+E must all reach the program and leave the focus in the terminal.
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(terminal()->hasFocus());
    EXPECT_EQ(keys.presses, 3) << "the program has them";

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString lands; // the stop, as named by the walk
        StudioSection section;
    };
    // Ctrl+Tab goes forward to the first place, the sidebar. Ctrl+Shift+Tab, in both forms it may
    // arrive in, goes back to the place before the Pi room: the inspector, which on the overview
    // is the project's scroll area. Ctrl+3, Ctrl+5 and Ctrl+2 open their sections and land on the
    // new page's first stop.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("sidebar: Studio"),
         StudioSection::overview},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         QStringLiteral("inspector: scroll"), StudioSection::overview},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("inspector: scroll"),
         StudioSection::overview},
        {Qt::Key_3, Qt::ControlModifier, QStringLiteral("page: S01"), StudioSection::shots},
        {Qt::Key_5, Qt::ControlModifier, QStringLiteral("page: CutPlayerView"),
         StudioSection::review},
        {Qt::Key_2, Qt::ControlModifier, QStringLiteral("page: scroll"), StudioSection::story},
    };
    for (const Case& c : cases) {
        into();
        // Taken per case, so a key that reached the shell shows up as a difference.
        const int before = keys.presses;
        press(c.key, c.modifiers);
        settle();
        // The focus is named by stop(), so a failure shows where the key left it.
        EXPECT_EQ(stop(focus()), c.lands)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
        EXPECT_EQ(model.section(), c.section);
        EXPECT_EQ(keys.presses, before) << "nothing reached the shell";
    }
}

TEST_F(KeyboardWindow, CtrlTabAndCtrlShiftTabGoRoundThePlacesEnteringThePiRoomAtItsTerminal) {
    model.setSection(StudioSection::shots);
    model.setSelectedShotId(QStringLiteral("S02"));
    settle();
    // One stop per place, in order. Each is the first stop of its place, except the Pi room, which
    // is entered at its terminal rather than at its restart button.
    const QStringList places = {"sidebar: Studio", "toolbar: Refresh", "page: S01",
                                "inspector: note", "pi room: terminal"};
    struct Keys {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool next;
    };
    // Ctrl+Shift+Tab comes as Backtab with both modifiers on X11, which the window's shortcuts
    // match as Ctrl+Shift+Tab there; the key as it reads stands for that match here.
    const Keys keys[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, true},
        {"Ctrl+Shift+Tab as X11 sends it", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         false},
        {"Ctrl+Shift+Tab as it reads", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    KeyCounter program(terminal());
    for (const Keys& k : keys) {
        // Backwards, the same five stops come in reverse. Repeating the first stop at the end
        // checks that the round wraps: six forward presses end on the sidebar again, six backward
        // presses end on the terminal again.
        QStringList expected = places;
        if (!k.next) {
            std::reverse(expected.begin(), expected.end());
        }
        expected << expected.first(); // and round again
        startFromNothing();
        QStringList stops;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            press(k.key, k.modifiers);
            stops << stop(focus());
        }
        EXPECT_EQ(stops, expected) << k.name;
        // From a stop of a place other than its first: the restart button above the terminal.
        room()->restartButton()->setFocus(Qt::TabFocusReason);
        press(k.key, k.modifiers);
        // From the restart button, the next place forward wraps to the sidebar. The place back is
        // the inspector, places[3], not the terminal in the same place.
        EXPECT_EQ(stop(focus()), k.next ? places.first() : places[places.size() - 2]) << k.name;
    }
    // Each of these keys pressed while the terminal had the keyboard was an area key. The count
    // stays 0 only if every one was taken before it reached the program.
    EXPECT_EQ(program.presses, 0) << "no area key reached the program";
}

TEST_F(KeyboardWindow, ASectionKeyOpensItsPageAtItsTopWhateverTakesTheKeyboard) {
    // Small enough that the Studio page's first control lies below its view.
    window->resize(StudioMainWindow::minimumWindowSize);
    settle();
    // The scroll position of the page's scroll area, found as in pageArea(). A value of 0 is the
    // top, and a page without a scroll area counts as being at its top.
    const auto scrolledBy = [&]() -> int {
        auto* area = qobject_cast<QScrollArea*>(workspace()->page());
        if (!area) {
            area = workspace()->page()->findChild<QScrollArea*>();
        }
        return area ? area->verticalScrollBar()->value() : 0;
    };
    // The keys start with Ctrl+2 and end with Ctrl+1, so the overview is opened from another page
    // and is the page checked after the loop. Every key is pressed from wherever the previous key
    // left the keyboard.
    const std::pair<Qt::Key, StudioSection> keys[] = {
        {Qt::Key_2, StudioSection::story},    {Qt::Key_1, StudioSection::overview},
        {Qt::Key_3, StudioSection::shots},    {Qt::Key_4, StudioSection::sound},
        {Qt::Key_5, StudioSection::review},   {Qt::Key_6, StudioSection::delivery},
        {Qt::Key_1, StudioSection::overview},
    };
    QTest::mouseClick(terminal(), Qt::LeftButton);
    for (const auto& [key, section] : keys) {
        press(key, Qt::ControlModifier);
        settle();
        ASSERT_EQ(model.section(), section);
        EXPECT_EQ(placeOf(focus()), QStringLiteral("page"))
            << reelyard::rawValue(section).toStdString();
        EXPECT_EQ(scrolledBy(), 0) << reelyard::rawValue(section).toStdString();
    }
    // The page's first control lies out of view at its top: the page itself has the keyboard,
    // Space acts on nothing, and Tab goes on into the page, bringing that control into view.
    QWidget* approve = window->findChild<NextMoveCard*>()->button();
    // Guards the setup: if this window size shows the button whole, the checks below prove
    // nothing.
    ASSERT_FALSE(shownWhole(approve)) << "the window is too large to show the fault";
    EXPECT_EQ(stop(focus()), QStringLiteral("page: scroll"));
    // Space on the page's scroll area must not reach the approve button, which would make the
    // model busy.
    press(Qt::Key_Space);
    EXPECT_FALSE(model.isBusy()) << "Space approved the gate";
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), approve);
    EXPECT_TRUE(shownWhole(approve));
    // Back on the scroll area, a single Shift+Tab must leave the page for the last toolbar stop.
    pageArea()->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(stop(focus()), QStringLiteral("toolbar: More")) << "Shift+Tab back out of the page";
}

TEST_F(KeyboardWindow, AControlOutOfViewTakesNoKeyTillTheKeyboardBringsItBack) {
    window->resize(StudioMainWindow::minimumWindowSize);
    model.setSection(StudioSection::overview);
    settle();
    QWidget* approve = window->findChild<NextMoveCard*>()->button();
    startFromNothing();
    // Giving the button the focus with a Tab reason scrolls the page until the button shows.
    approve->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shownWhole(approve)) << "the focus brings it into view";
    // The user scrolls back up with the wheel: the control leaves the view, the keyboard stays.
    QScrollArea* area = pageArea();
    ASSERT_NE(area, nullptr);
    // Scrolling to the top moves the button out of view while it keeps the keyboard.
    area->verticalScrollBar()->setValue(0);
    settle();
    ASSERT_FALSE(shownWhole(approve));
    // The first Space only scrolls the button back into view; the second one acts on it.
    press(Qt::Key_Space);
    EXPECT_FALSE(model.isBusy()) << "a key aimed at nothing in view approved the gate";
    EXPECT_TRUE(shownWhole(approve)) << "it shows where the keyboard is instead";
    press(Qt::Key_Space);
    EXPECT_TRUE(model.isBusy()) << "in view, it acts";
    // The approval is allowed to finish before teardown.
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
}

TEST_F(KeyboardWindow, InTheTerminalTheFilmActionsKeysGoToTheProgramAndTheWindowsMovesAct) {
    QTest::mouseClick(terminal(), Qt::LeftButton);
    ASSERT_TRUE(terminal()->hasFocus());
    KeyCounter program(terminal());
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Approve, advance, review, a new film, refresh: each one a shortcut of the menus.
    const Key film[] = {
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_N, Qt::ControlModifier},
        {Qt::Key_R, Qt::ControlModifier},
    };
    // For each key, the model must stay idle, must not reload, and must not show the new-film
    // sheet. The program must also get exactly one more press, which shows that the terminal had
    // the key and not the window's shortcut.
    for (const Key& k : film) {
        const std::string name = QKeySequence(k.key | k.modifiers).toString().toStdString();
        const int before = program.presses;
        press(k.key, k.modifiers);
        EXPECT_FALSE(model.isBusy()) << name;
        EXPECT_FALSE(model.isLoading()) << name;
        EXPECT_FALSE(model.showCreateZuza()) << name;
        EXPECT_EQ(program.presses, before + 1) << name << " reaches the program";
        EXPECT_TRUE(terminal()->hasFocus()) << name;
    }
    // The window's own moves still act from there.
    press(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(model.inspectorVisible());
    press(Qt::Key_Comma, Qt::ControlModifier);
    // Ctrl+, opens the settings window, which becomes active. Closing it and activating the main
    // window again is needed before the terminal can receive the next key.
    ASSERT_NE(window->settingsWindow(), nullptr);
    EXPECT_TRUE(window->settingsWindow()->isVisible());
    window->settingsWindow()->close();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    terminal()->setFocus(Qt::MouseFocusReason);
    // Ctrl+Shift+J hides the Pi room from inside its own terminal.
    press(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(model.terminalVisible());
    // Outside the terminal the same keys run the actions, as the menus show them.
    EXPECT_EQ(window->menus()->approve()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    // With a sidebar row holding the keyboard, the same Ctrl+Return reaches the menu's approve
    // action and the model becomes busy.
    window->findChild<StudioSidebar*>()->row(StudioSection::overview)->setFocus();
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(model.isBusy()) << "approve from outside the terminal";
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
}

TEST_F(KeyboardWindow, ASectionKeyLeavesTheKeyboardOnlyOnWhatShowsWhole) {
    window->resize(StudioMainWindow::minimumWindowSize);
    settle();
    // Opens a film, checks that it loaded without an error, and waits for the terminal that each
    // section key below is pressed from.
    const auto film = [&](const std::filesystem::path& manifest) {
        model.openProject(q(manifest), true);
        ASSERT_TRUE(shelltest::waitLoaded(model));
        ASSERT_EQ(model.errorMessage(), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }));
        settle();
    };
    // The rich film is already open from SetUp, so its opener does nothing. The long-names film is
    // made from a copy of the rich fixture under dir.
    const std::pair<const char*, std::function<void()>> films[] = {
        {"rich", [] {}},
        {"long names",
         [&] {
             film(reelyard::testing::makeLongNamesProject(dir.path() / "long",
                                                          REELYARD_FIXTURES_DIR "/projects/rich"));
         }},
    };
    for (const auto& [name, open] : films) {
        open();
        for (std::size_t i = 0; i < reelyard::allStudioSections.size(); ++i) {
            QTest::mouseClick(terminal(), Qt::LeftButton);
            // Key_1 + i relies on Qt's digit keys being consecutive, so i = 0 gives Ctrl+1 and i =
            // 2 gives Ctrl+3. The terminal is clicked again before each key.
            press(Qt::Key(Qt::Key_1 + int(i)), Qt::ControlModifier);
            settle();
            const std::string what =
                std::string(name) + " " + reelyard::rawValue(model.section()).toStdString();
            // Whatever stop the section key chose, it must be on the page and whole in view.
            ASSERT_NE(focus(), nullptr) << what;
            EXPECT_EQ(placeOf(focus()), QStringLiteral("page")) << what;
            EXPECT_TRUE(shownWhole(focus())) << what << ": " << stop(focus()).toStdString();
        }
    }
}

TEST_F(KeyboardWindow, BelowTheSizeThePlacesAskForTheyShareItNoneDrawnOverAnother) {
    // As a window manager or a small screen that does not honour the window's minimum.
    window->setMinimumSize(1, 1);
    // Each place is read through a function, so every size checks the widget as it is after that
    // resize.
    const std::pair<const char*, std::function<QWidget*()>> places[] = {
        {"toolbar", [&] { return workspace()->toolbar(); }},
        {"sidebar", [&] { return workspace()->sidebar(); }},
        {"page", [&]() -> QWidget* { return workspace()->pageStack(); }},
        {"inspector", [&] { return workspace()->inspectorPlace(); }},
        {"pi room", [&] { return workspace()->piRoomPlace(); }},
    };
    // Short, narrow and tiny sizes, ending at the default size so the minimums can be checked
    // afterwards.
    for (const QSize size : {QSize(1520, 560), QSize(1520, 420), QSize(1000, 560), QSize(700, 300),
                             StudioMainWindow::defaultWindowSize}) {
        window->resize(size);
        settle();
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        ASSERT_EQ(window->size(), size);
        // Each place is compared with the places before it, so five places give ten pair checks.
        QList<std::pair<const char*, QRect>> shown;
        for (const auto& [name, place] : places) {
            QWidget* w = place();
            ASSERT_NE(w, nullptr) << name;
            const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(window->rect().contains(r)) << at << " " << name << " leaves the window";
            for (const auto& [other, o] : shown) {
                EXPECT_FALSE(r.intersects(o)) << at << " " << name << " over " << other;
            }
            shown.append({name, r});
        }
    }
    // With the room back, the places have their own minimums again.
    EXPECT_GE(workspace()->pageStack()->height(), 420);
    // These are read at the default size, the last one set in the loop.
    EXPECT_GE(workspace()->piRoomPlace()->height(), 190);
}

TEST_F(KeyboardWindow, CtrlQQuitsFromTheSettingsWindowToo) {
    window->showSettings();
    // QPointer becomes null if the settings window is deleted, so later uses do not touch a freed
    // widget.
    QPointer<StudioSettingsWindow> settings = window->settingsWindow();
    // The main window's own Quit would match the key while it is the active window.
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    ASSERT_EQ(QApplication::activeWindow(), settings.data());
    // The key goes to a line edit inside the settings window, so the quit shortcut must work even
    // from a field that takes text.
    auto* field = settings->findChild<QLineEdit*>();
    field->setFocus();
    QTest::keySequence(field, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting is seen as the main window no longer being visible.
    EXPECT_FALSE(window->isVisible());
}

// A control cut by the edge of its view counts as out of view: a key aimed at it only brings it
// into view, and a section key leaves the keyboard on the page instead.
TEST_F(KeyboardWindow, AControlHalfOutOfViewTakesNoKeyAndNoSectionKeyGivesItTheKeyboard) {
    window->resize(StudioMainWindow::minimumWindowSize);
    model.setSection(StudioSection::overview);
    settle();
    QWidget* approve = window->findChild<NextMoveCard*>()->button();
    approve->setFocus(Qt::TabFocusReason);
    QScrollArea* area = pageArea();
    ASSERT_NE(area, nullptr);
    // The button's top in the scroll area's content, the same coordinate the scroll bar's value is
    // measured in.
    const int top = approve->mapTo(area->widget(), QPoint(0, 0)).y();
    // Half of the button's height showing, and then all but 2 pixels showing; both must count as
    // out of view.
    for (const int showing : {approve->height() / 2, approve->height() - 2}) {
        // Its top `showing` pixels above the view's lower edge.
        area->verticalScrollBar()->setValue(top + showing - area->viewport()->height());
        settle();
        const QRect shown(approve->mapTo(area->viewport(), QPoint(0, 0)), approve->size());
        // The button must be partly in view, so each case tests a cut control and not a hidden
        // one.
        ASSERT_TRUE(area->viewport()->rect().intersects(shown)) << showing;
        ASSERT_FALSE(shownWhole(approve)) << showing;
        press(Qt::Key_Space);
        EXPECT_FALSE(model.isBusy()) << "a control " << showing << " px in view approved the gate";
        EXPECT_TRUE(shownWhole(approve)) << "it shows where the keyboard is instead";
    }

    // A window whose page shows the first control's top but not its foot.
    window->setMinimumSize(1, 1);
    // The first height, going down from 1300 in steps of 3, at which the button lies partly inside
    // the page's view. A value of 0 means no height above 300 did that.
    int cut = 0;
    for (int height = 1300; height > 300 && !cut; height -= 3) {
        window->resize(StudioMainWindow::minimumWindowSize.width(), height);
        // Visiting another section and coming back reopens the overview at its top, so the
        // button's position is measured as a section key would leave it.
        model.setSection(StudioSection::story);
        model.setSection(StudioSection::overview);
        settle();
        // The button is looked up again because reopening the page may build a new one.
        approve = window->findChild<NextMoveCard*>()->button();
        const QRect shown(approve->mapTo(pageArea()->viewport(), QPoint(0, 0)), approve->size());
        const QRect view = pageArea()->viewport()->rect();
        if (view.intersects(shown) && !view.contains(shown)) {
            cut = height;
        }
    }
    ASSERT_NE(cut, 0) << "no window height cuts the first control";
    // From the terminal, Ctrl+2 and then Ctrl+1 open the overview by section key. With its first
    // control cut, the keyboard stays on the page's scroll area and the page stays at its top.
    QTest::mouseClick(terminal(), Qt::LeftButton);
    press(Qt::Key_2, Qt::ControlModifier);
    press(Qt::Key_1, Qt::ControlModifier);
    settle();
    EXPECT_EQ(stop(focus()), QStringLiteral("page: scroll")) << "at a height of " << cut;
    EXPECT_EQ(pageArea()->verticalScrollBar()->value(), 0);
}

// A copy of the rich film whose plan holds `count` shots, each its first shot under its own id.
std::filesystem::path makeFilmOfShots(const std::filesystem::path& folder, int count) {
    // The plan file is edited as text so that its shots array holds only copies of the first shot.
    // This requires the fixture's first shot to contain "id": "S01" written exactly that way.
    std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", folder,
                          std::filesystem::copy_options::recursive);
    const auto file = folder / "production-plan.json";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The '[' after the "shots" key opens the array, and first is the '{' of its first shot.
    const std::size_t open = text.find('[', text.find("\"shots\""));
    const std::size_t first = text.find('{', open);
    std::size_t end = first;
    // Counts braces from first until they balance, so end stops on the '}' that closes the first
    // shot, nested objects included.
    for (int depth = 0; end < text.size(); ++end) {
        depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
        if (depth == 0) {
            break;
        }
    }
    std::size_t close = end;
    // From there the array is at depth 1, and close moves on until the ']' that brings the depth
    // to 0, which ends the shots array.
    for (int depth = 1; close < text.size() && depth > 0;) {
        ++close;
        depth += text[close] == '[' ? 1 : text[close] == ']' ? -1 : 0;
    }
    // The first shot's text, from its '{' to its '}' inclusive.
    const std::string shot = text.substr(first, end + 1 - first);
    const std::string id = "\"id\": \"S01\"";
    std::string shots;
    for (int i = 1; i <= count; ++i) {
        std::string copy = shot;
        char name[32];
        // Ids have four digits, so 2000 shots run from S0001 to S2000. For a count of 3, the array
        // reads S0001, S0002, S0003, joined by a comma and a newline.
        std::snprintf(name, sizeof name, "\"id\": \"S%04d\"", i);
        copy.replace(copy.find(id), id.size(), name);
        shots += (i > 1 ? ",\n" : "") + copy;
    }
    // Replaces everything from the first '{' up to, but not including, the ']' with the copies
    // plus a newline. The array's brackets and the rest of the file stay as they were.
    text.replace(first, close - first, shots + "\n  ");
    std::ofstream(file, std::ios::trunc) << text;
    return folder / "run.json";
}

// Wherever a section key leaves the keyboard, it is on the page's first control when that shows
// whole at the page's top, and on the page itself only when it does not.
TEST_F(KeyboardWindow, ASectionKeyGivesTheKeyboardToAFirstControlThatShowsWhole) {
    window->setMinimumSize(1, 1);
    // The workspace's first tab stop on the page, the control a section key should prefer.
    const auto firstOfPage = [&]() -> QWidget* {
        for (QWidget* w : workspace()->tabStops()) {
            if (placeOf(w) == QStringLiteral("page")) {
                return w;
            }
        }
        return nullptr;
    };
    // Counts the cases where the first control showed whole and got the keyboard, so the test
    // fails if that branch barely runs.
    int given = 0;
    const auto check = [&](QSize size, const char* film) {
        window->resize(size);
        settle();
        for (std::size_t i = 0; i < reelyard::allStudioSections.size(); ++i) {
            QTest::mouseClick(terminal(), Qt::LeftButton);
            press(Qt::Key(Qt::Key_1 + int(i)), Qt::ControlModifier);
            settle();
            const std::string what = std::string(film) + " at " + std::to_string(size.width()) +
                                     "x" + std::to_string(size.height()) + " " +
                                     reelyard::rawValue(model.section()).toStdString();
            QWidget* first = firstOfPage();
            ASSERT_NE(first, nullptr) << what;
            // Every section key must open its page scrolled to the top.
            ASSERT_EQ(pageArea() ? pageArea()->verticalScrollBar()->value() : 0, 0) << what;
            // A scroll area is never the control the keyboard is handed to. When the first stop is
            // a scroll area, or is not whole, the keyboard must stay on the page, either on a
            // scroll area or on that stop.
            if (!qobject_cast<QScrollArea*>(first) && shownWhole(first)) {
                EXPECT_EQ(focus(), first) << what << ": " << stop(focus()).toStdString();
                ++given;
            } else {
                EXPECT_EQ(placeOf(focus()), QStringLiteral("page")) << what;
                EXPECT_TRUE(qobject_cast<QScrollArea*>(focus()) || focus() == first)
                    << what << ": " << stop(focus()).toStdString();
            }
        }
    };
    for (const QSize size :
         {StudioMainWindow::defaultWindowSize, StudioMainWindow::minimumWindowSize,
          QSize(1920, 1080), QSize(1300, 860)}) {
        check(size, "rich");
    }
    // Over the four sizes of the rich film, more than eight checks must have handed the keyboard
    // to a whole first control.
    EXPECT_GT(given, 8);
    // A long film's pages take longer to lay out.
    model.openProject(q(makeFilmOfShots(dir.path() / "long", 2000)), true);
    // The 2000-shot film from makeFilmOfShots checks that the same choice holds when the shots
    // page takes long to lay out.
    ASSERT_TRUE(shelltest::waitLoaded(model));
    ASSERT_EQ(model.errorMessage(), std::nullopt);
    ASSERT_EQ(model.snapshot()->productionPlan->shots.size(), 2000u);
    ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }));
    settle();
    check(StudioMainWindow::defaultWindowSize, "2,000 shots");
}

// A menu opened with the mouse and closed with Escape leaves the keyboard where it was.
TEST_F(KeyboardWindow, EscapeOutOfAMenuTheMouseOpenedGivesTheKeyboardBack) {
    QTest::mouseClick(terminal(), Qt::LeftButton);
    ASSERT_TRUE(terminal()->hasFocus());
    QMenuBar* bar = window->menuBar();
    // The first menu bar action, clicked at its centre, opens its menu as a popup.
    QAction* fileMenu = bar->actions().first();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu).center());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    // Escape goes to the popup itself, the widget a real key would reach while the menu is open.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The offscreen platform makes the closed menu its active window a moment later; the
    // window's own focus is what it gives back once active again.
    EXPECT_EQ(window->focusWidget(), terminal()) << stop(window->focusWidget()).toStdString();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(bar->hasFocus()) << "the menu bar kept the keyboard";
    EXPECT_TRUE(terminal()->hasFocus()) << stop(focus()).toStdString();
    KeyCounter program(terminal());
    // A Return after that must reach the terminal's program and must not open a menu again.
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Return opened a menu";
    EXPECT_EQ(program.presses, 1) << "the program has the Return";
}

// Hiding the Pi room while its terminal has the keyboard hands it to the page, not to the next
// stop Qt would find at the top of the window.
TEST_F(KeyboardWindow, HidingThePiRoomFromItsTerminalGivesTheKeyboardToThePage) {
    // The two ways of hiding are tried in turn: Ctrl+Shift+J from the terminal, then the toolbar's
    // Pi room button.
    for (const bool byKey : {true, false}) {
        // The Pi room is shown again at the start of each pass, because the pass before hid it.
        model.setTerminalVisible(true);
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }));
        settle();
        QTest::mouseClick(terminal(), Qt::LeftButton);
        ASSERT_TRUE(terminal()->hasFocus());
        if (byKey) {
            press(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QTest::mouseClick(
                qobject_cast<WorkspaceToolbar*>(workspace()->toolbar())->piRoomButton(),
                Qt::LeftButton);
        }
        settle();
        ASSERT_FALSE(model.terminalVisible());
        EXPECT_EQ(placeOf(focus()), QStringLiteral("page"))
            << (byKey ? "Ctrl+Shift+J: " : "the toolbar: ") << stop(focus()).toStdString();
    }
}

// The next move's button hands the keyboard on only to a control that would do again what the
// user pressed it for: once it says "Advance" a second Return runs nothing.
TEST_F(KeyboardWindow, AfterAnActionThatChangesTheNextMoveARepeatedReturnRunsNothing) {
    // The approval the stand-in records also approves picture lock in the film's file.
    const auto file = dir.path() / "film/film-project.json";
    // The film's file is read, the first "status": "pending" after "picture-lock" becomes
    // "approved", and the result is written to approved.json. The variables below name the file to
    // rewrite, the copy to rewrite it from, and a folder that records each run.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(R"("status": "pending")", text.find(R"("picture-lock")"));
    // Stops the test if the fixture has no pending status after picture-lock.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(R"("status": "pending")").size(), R"("status": "approved")");
    const auto approved = dir.write("approved.json", text);
    ScopedEnv rewrite("FAKE_VORN_FILM_TOOLS_REWRITE", file.string());
    ScopedEnv from("FAKE_VORN_FILM_TOOLS_REWRITE_FROM", approved.string());
    ScopedEnv record("FAKE_RECORD", (dir.path() / "record").string());

    model.setSection(StudioSection::overview);
    settle();
    // The button is held in a QPointer because the reload after the approval may delete it. Its
    // text is kept to show that the next move changed.
    QPointer<QWidget> button = window->findChild<NextMoveCard*>()->button();
    const QString before = qobject_cast<QAbstractButton*>(button.data())->text();
    button->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    ASSERT_TRUE(shelltest::waitLoaded(model));
    settle();
    // Looked up again after the reload; the new button must have a different text.
    button = window->findChild<NextMoveCard*>()->button();
    ASSERT_NE(qobject_cast<QAbstractButton*>(button.data())->text(), before)
        << "the next move stayed the same";
    // The keyboard must not land on the new button, where the Return and Space below would run the
    // next move.
    EXPECT_NE(focus(), button.data());
    EXPECT_EQ(placeOf(focus()), QStringLiteral("page")) << stop(focus()).toStdString();
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_FALSE(model.isBusy()) << "a repeated key ran the next move";
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    // Every recorded run whose first argument is neither agent nor status counts as an action, so
    // a count of exactly one means only the approval ran.
    std::size_t runs = 0;
    for (const auto& run : reelyard::testing::readFakeRecords(dir.path() / "record")) {
        const auto args = run.arguments();
        runs += !args.empty() && args[0] != "agent" && args[0] != "status";
    }
    EXPECT_EQ(runs, 1u) << "the approval only";
}

TEST(StartUp, TheKeyboardStartsOnThePageWhereSpaceDoesNothing) {
    // Both orders are tried: the film loaded before the window is made, and the film loaded into a
    // window that is already active.
    for (const bool openFirst : {true, false}) {
        SCOPED_TRACE(openFirst ? "film open before the window" : "film opened into the window");
        TempDir dir;
        std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                              std::filesystem::copy_options::recursive);
        // The model has only a settings store in memory; this test runs no film tools.
        StudioModel model{reelyard::StudioServices{
            {}, std::make_shared<reelyard::MemorySettingsStore>(), {}, {}}};
        const auto open = [&] {
            model.openProject(q(dir.path() / "film/run.json"), true);
            ASSERT_TRUE(shelltest::waitLoaded(model));
        };
        if (openFirst) {
            open();
        }
        StudioMainWindow window(model, StudioSlots::standard());
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, shelltest::kHangGuardMs));
        if (!openFirst) {
            open();
        }
        // Waits until the workspace shows and something has the keyboard.
        ASSERT_TRUE(waitUntil([&] {
            return window.rootView()->isShowingWorkspace() && QApplication::focusWidget();
        }));
        QWidget* focus = QApplication::focusWidget();
        QWidget* page = window.rootView()->workspace()->pageStack();
        EXPECT_TRUE(focus == page || page->isAncestorOf(focus)) << focus->metaObject()->className();
        // Space on the focused widget must neither reload the film nor start an action.
        QTest::keyClick(focus, Qt::Key_Space);
        EXPECT_FALSE(model.isLoading()) << "Space reloaded the film";
        EXPECT_FALSE(model.isBusy());
    }
}

// Whether `w` looks different with the focus than without it, there and in the few pixels
// around it where a ring may lie.
bool looksFocused(QWidget* window, QWidget* w) {
    // The widget w must have the focus on entry, because the first grab is the focused picture.
    // The focus is given back at the end, so the keyboard stays where it was.
    const QRect around = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-4, -4, 4, 4);
    const QImage focused = window->grab(around).toImage();
    w->clearFocus();
    const QImage plain = window->grab(around).toImage();
    w->setFocus(Qt::OtherFocusReason);
    return focused != plain;
}

TEST(FocusRings, ShowOnceTheKeyboardIsUsedNeverAtStartUpNorAfterAClickAlone) {
    TempDir dir;
    std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                          std::filesystem::copy_options::recursive);
    StudioModel model{
        reelyard::StudioServices{{}, std::make_shared<reelyard::MemorySettingsStore>(), {}, {}}};
    StudioMainWindow window(model, StudioSlots::standard());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, shelltest::kHangGuardMs));
    auto* welcome = qobject_cast<WelcomeView*>(window.rootView()->welcome());
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(waitUntil([&] { return welcome->blockProgress(4) == 1.0; }));
    const auto focus = [] { return QApplication::focusWidget(); };
    // Before any film opens, the welcome view's start button has the keyboard but must show no
    // ring.
    ASSERT_EQ(focus(), welcome->startButton()) << "the window's first control";
    EXPECT_FALSE(looksFocused(&window, focus())) << "at start-up";

    // Opened before any key: the control the keyboard lands on shows no ring either.
    model.openProject(q(dir.path() / "film/run.json"), true);
    ASSERT_TRUE(shelltest::waitLoaded(model));
    ASSERT_TRUE(waitUntil([&] { return window.rootView()->isShowingWorkspace() && focus(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* opened = focus();
    EXPECT_FALSE(looksFocused(&window, opened)) << "after opening";

    // A key shows the ring where the keyboard is; a click takes it away again.
    QTest::keyClick(opened, Qt::Key_Tab);
    // The Tab must move the keyboard to another stop.
    QWidget* stop = focus();
    ASSERT_NE(stop, opened);
    // The page's first control, which may still be fading in with its card.
    EXPECT_TRUE(waitUntil([&] { return looksFocused(&window, stop); }))
        << "once the keyboard is used";
    // The shots page is opened and its fade waited out, so the card is settled before it is
    // clicked.
    model.setSection(StudioSection::shots);
    ASSERT_TRUE(
        waitUntil([&] { return !window.rootView()->workspace()->pageStack()->isFading(); }));
    auto* card = window.findChild<ShotCard*>();
    ASSERT_NE(card, nullptr);
    // A click at (40, 40) gives the card the keyboard but no ring.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(focus(), card);
    EXPECT_FALSE(Studio::showsFocusRing(card)) << "after a click";
    QTest::keyClick(card, Qt::Key_Shift); // a lone modifier is no use of the keyboard
    EXPECT_FALSE(Studio::showsFocusRing(card));
    QTest::keyClick(card, Qt::Key_Tab);
    EXPECT_TRUE(Studio::showsFocusRing(focus())) << "the keyboard again";
    EXPECT_TRUE(looksFocused(&window, focus()));
}

TEST_F(KeyboardWindow, TabAfterAClickOnASelectableLabelGoesOnFromThere) {
    struct Case {
        const char* name;
        StudioSection section;
        std::function<QWidget*()> label;
        QString after, before; // the stops on either side of the label
    };
    // Each label sits between two stops. The shot's prompt comes after the last card and before
    // the note; the project field's value comes after the approve button and before the Pi room's
    // restart button.
    const Case cases[] = {
        {"the shot's prompt", StudioSection::shots,
         [&]() -> QWidget* { return shotInspector()->promptLabel(); }, "inspector: note",
         "page: S06"},
        {"a project field", StudioSection::overview,
         [&]() -> QWidget* {
             auto* field = window->findChild<InspectorField*>();
             return field ? field->valueLabel() : nullptr;
         },
         "pi room: Restart Pi session", "page: Approve picture lock"},
    };
    model.setSelectedShotId(QStringLiteral("S02"));
    for (const Case& c : cases) {
        model.setSection(c.section);
        settle();
        for (bool forward : {true, false}) {
            QWidget* label = c.label();
            ASSERT_NE(label, nullptr) << c.name;
            // Clicked near its left edge at half its height, inside the text, so the label takes
            // the focus as selectable text does.
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
            ASSERT_EQ(focus(), label) << c.name << " takes the focus by a click";
            EXPECT_EQ(walk(1, forward), QStringList{forward ? c.after : c.before})
                << c.name << (forward ? ", Tab" : ", Shift+Tab");
        }
    }
}

TEST_F(KeyboardWindow, TheSettingsWindowClosesWithEscapeAndCtrlW) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        window->showSettings();
        // Held in a QPointer because closing may delete the window; the check below treats a
        // deleted window as closed.
        QPointer<StudioSettingsWindow> settings = window->settingsWindow();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        auto* field = settings->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keySequence(field, keys);
        EXPECT_FALSE(settings && settings->isVisible()) << keys.toString().toStdString();
        // Events run between the two keys, so the first close is over before the window is shown
        // again.
        settle();
    }
}

// The control that starts an action is disabled while it runs: the keyboard must not pass to a
// stop where a later Space or Return acts, and the control has it back when the action ends.
void KeyboardWindow::checkAnActionKeepsTheKeyboardAndGivesItBack() {
    const std::filesystem::path release = dir.path() / "release";
    // While this variable is set, a film-tools run is held until the release file exists. Creating
    // the file lets the run end, and removing it holds the next case's run.
    ScopedEnv hold("FAKE_VORN_FILM_TOOLS_WAIT_FOR", release.string());
    const struct {
        const char* name;
        StudioSection section;
        std::function<QWidget*()> control;
        bool fails;   // its failure shows the alert first
        bool byMouse; // clicked while nothing had the keyboard: nothing has it after
    } cases[] = {
        {"the next move's approve, disabled itself", StudioSection::overview,
         [&] { return window->findChild<NextMoveCard*>()->button(); }, false, false},
        {"verify, disabled with the row that holds it", StudioSection::delivery,
         [&] { return window->findChild<DeliveryView*>()->verifyButton(); }, true, false},
        {"verify clicked", StudioSection::delivery,
         [&] { return window->findChild<DeliveryView*>()->verifyButton(); }, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        model.setSection(test.section);
        settle();
        QPointer<QWidget> control = test.control();
        ASSERT_TRUE(control);
        // The action starts either by a click made while nothing has the keyboard, or by Space on
        // the control.
        if (test.byMouse) {
            startFromNothing();
            QTest::mouseClick(control, Qt::LeftButton);
        } else {
            control->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(focus(), control.data());
            press(Qt::Key_Space);
        }
        // While the model is busy the keyboard is on nothing, so the Space and Return below reach
        // no stop. The activity and the loading state must stay as they were.
        ASSERT_TRUE(model.isBusy());
        EXPECT_EQ(focus(), nullptr) << stop(focus()).toStdString();
        const QString activity = model.activity();
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        EXPECT_EQ(model.activity(), activity) << "no key started anything else";
        EXPECT_FALSE(model.isLoading());

        // Writing the release file lets the held run finish.
        std::ofstream{release};
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
        settle();
        // Verify fails here and shows the alert first. Escape closes it, and only then is the
        // keyboard checked.
        if (test.fails) {
            ASSERT_TRUE(window->rootView()->alert()->isPresented());
            press(Qt::Key_Escape);
        }
        EXPECT_EQ(focus(), test.byMouse ? nullptr : control.data()) << stop(focus()).toStdString();
        // Removed so the next case's run is held again.
        std::filesystem::remove(release);
    }
}

TEST_F(KeyboardWindow, AnActionKeepsTheKeyboardFromOtherStopsAndGivesItBackWhenItEnds) {
    checkAnActionKeepsTheKeyboardAndGivesItBack();
}

// Its pages made after the window: each control enables itself on the idle studio before the
// keyboard is handed back to it, whoever listened first.
class KeyboardWindowBuiltFirst : public KeyboardWindow {
protected:
    // Set in the constructor, before gtest calls SetUp, which reads it to pick the order.
    KeyboardWindowBuiltFirst() { windowFirst = true; }
};

TEST_F(KeyboardWindowBuiltFirst, AnActionGivesTheKeyboardBackToAControlMadeAfterTheWindow) {
    checkAnActionKeepsTheKeyboardAndGivesItBack();
}

// From the terminal or a card, a click on a button that takes no focus, on a bare label or on
// a background leaves the keyboard where it was, also once what the click started has ended.
TEST_F(KeyboardWindow, AClickOnWhatTakesNoFocusLeavesTheKeyboardWhereItWas) {
    const std::filesystem::path release = dir.path() / "release";
    ScopedEnv hold("FAKE_VORN_FILM_TOOLS_WAIT_FOR", release.string());
    auto* bar = qobject_cast<WorkspaceToolbar*>(workspace()->toolbar());
    ASSERT_NE(bar, nullptr);
    // Finds a label by its text, ignoring case, among the descendants of in. Returns null when in
    // is null or when no label matches.
    const auto label = [](QWidget* in, const char* text) -> QWidget* {
        for (QLabel* candidate : in ? in->findChildren<QLabel*>() : QList<QLabel*>()) {
            if (candidate->text().compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
                return candidate;
            }
        }
        return nullptr;
    };
    // Each spot takes no focus of its own. The inspector toggle appears twice, so the first click
    // hides the inspector and the second shows it again. Approve is tried only while the owner is
    // on the overview.
    const struct {
        const char* name;
        std::function<QWidget*()> spot;
        bool onOverview; // shown there only
    } clicks[] = {
        {"Refresh", [&] { return bar->refreshButton(); }, false},
        {"the inspector toggle, hiding", [&] { return bar->inspectorButton(); }, false},
        {"the inspector toggle, showing", [&] { return bar->inspectorButton(); }, false},
        {"the toolbar's middle", [&] { return workspace()->toolbar(); }, false},
        {"the GATES label", [&] { return label(workspace()->sidebar(), "Gates"); }, false},
        {"the Pi room's caption", [&] { return label(room(), "Pi room"); }, false},
        {"the page's background", [&] { return workspace()->page(); }, false},
        {"the inspector's background", [&] { return workspace()->inspectorPlace(); }, false},
        {"Approve", [&] { return window->findChild<NextMoveCard*>()->button(); }, true},
    };
    const struct {
        const char* name;
        StudioSection section;
        std::function<QWidget*()> owner;
    } owners[] = {
        {"the terminal", StudioSection::overview, [&] { return terminal(); }},
        {"a card", StudioSection::shots, [&] { return window->findChild<ShotCard*>(); }},
    };
    for (const auto& owner : owners) {
        model.setSection(owner.section);
        settle();
        for (const auto& click : clicks) {
            if (click.onOverview && owner.section != StudioSection::overview) {
                continue;
            }
            SCOPED_TRACE(std::string(owner.name) + ", a click on " + click.name);
            QPointer<QWidget> keys = owner.owner();
            ASSERT_TRUE(keys);
            // The click at (40, 40) gives the owner the keyboard before each spot is clicked.
            QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(40, 40));
            ASSERT_EQ(focus(), keys.data()) << "a click gives it the keyboard";
            QWidget* spot = click.spot();
            ASSERT_NE(spot, nullptr);
            QTest::mouseClick(spot, Qt::LeftButton);
            EXPECT_EQ(focus(), keys.data()) << stop(focus()).toStdString();
            // A spot such as Refresh or Approve may start a run that the release file holds. The
            // run is released and the load waited for, and the keyboard must still be with its
            // owner afterwards.
            if (model.isBusy()) {
                std::ofstream{release};
                ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
                std::filesystem::remove(release);
            }
            ASSERT_TRUE(shelltest::waitLoaded(model));
            settle();
            EXPECT_EQ(focus(), keys.data()) << "after, " << stop(focus()).toStdString();
        }
    }
}

// A click on a sidebar row opens its page and hands it the keyboard, wherever the keyboard was.
TEST_F(KeyboardWindow, AClickOnASidebarRowTakesTheKeyboardToThePageItOpens) {
    model.setSelectedShotId(QStringLiteral("S02"));
    // The last case clicks the row of the page that is already open, which must still move the
    // keyboard to the page.
    const struct {
        const char* name;
        StudioSection from;
        std::function<QWidget*()> owner;
        StudioSection to;
    } cases[] = {
        {"the terminal", StudioSection::overview, [&] { return terminal(); }, StudioSection::shots},
        {"a card", StudioSection::shots, [&] { return window->findChild<ShotCard*>(); },
         StudioSection::sound},
        {"the note", StudioSection::shots,
         [&]() -> QWidget* { return shotInspector()->noteEditor()->editor(); },
         StudioSection::overview},
        {"the terminal, to the page open already", StudioSection::review,
         [&] { return terminal(); }, StudioSection::review},
    };
    auto* sidebar = window->findChild<StudioSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setSection(c.from);
        settle();
        QWidget* keys = c.owner();
        ASSERT_NE(keys, nullptr);
        QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_EQ(focus(), keys);
        QTest::mouseClick(sidebar->row(c.to), Qt::LeftButton);
        settle();
        EXPECT_EQ(model.section(), c.to);
        EXPECT_EQ(placeOf(focus()).toStdString(), "page") << stop(focus()).toStdString();
    }
}

// A failure that lands while the user types in the inspector's note.
class AlertOverTheWorkspace : public KeyboardWindow {
protected:
    // Every test starts on the shots page with S02 selected, so the inspector shows the shot and
    // its note editor exists.
    void SetUp() override {
        KeyboardWindow::SetUp();
        model.setSection(StudioSection::shots);
        model.setSelectedShotId(QStringLiteral("S02"));
        settle();
        ASSERT_NE(shotInspector(), nullptr);
    }
    QPlainTextEdit* note() const { return shotInspector()->noteEditor()->editor(); }
    StudioAlert* alert() const { return window->rootView()->alert(); }
};

TEST_F(AlertOverTheWorkspace, TakesEveryKeyAndShortcutAlsoWhenTheyReachTheWidgetBehind) {
    note()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focus(), note());
    // Setting an error message presents the alert while the note has the keyboard.
    model.setErrorMessage(QStringLiteral("The film tools were not found."));
    ASSERT_TRUE(alert()->isPresented());
    // Keys the platform still hands to the widget that had the keyboard.
    QTest::keyClick(note(), Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N, Ctrl+3, a letter and Tab are all sent straight to the note. None may open a sheet,
    // change the section, type a character or close the alert.
    QTest::keyClick(note(), Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(note(), Qt::Key_A);
    QTest::keyClick(note(), Qt::Key_Tab);
    EXPECT_FALSE(model.showCreateZuza()) << "no sheet opens behind the alert";
    EXPECT_EQ(model.section(), StudioSection::shots);
    EXPECT_EQ(note()->toPlainText(), QString()) << "nothing is typed behind the alert";
    EXPECT_TRUE(alert()->isPresented());
    // Return, also sent to the note, closes the alert and clears the error.
    QTest::keyClick(note(), Qt::Key_Return);
    EXPECT_EQ(model.errorMessage(), std::nullopt) << "Return is still the alert's OK";
}

TEST_F(AlertOverTheWorkspace, GivesTheKeyboardBackToTheWidgetThatHadIt) {
    // Four owners in different places: the note, a sidebar row, a card and a toolbar button.
    const std::pair<const char*, QWidget*> owners[] = {
        {"note", note()},
        {"sidebar row", window->findChild<StudioSidebar*>()->row(StudioSection::sound)},
        {"card", window->findChild<ShotCard*>()},
        {"toolbar", window->findChild<WorkspaceToolbar*>()->refreshButton()},
    };
    for (const auto& [name, owner] : owners) {
        // Each owner is tried with Escape and with a click on OK.
        for (bool byMouse : {false, true}) {
            owner->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(focus(), owner) << name;
            model.setErrorMessage(QStringLiteral("Something failed."));
            // The alert takes the keyboard as it appears.
            ASSERT_TRUE(alert()->hasFocus());
            if (byMouse) {
                QTest::mouseClick(alert()->okButton(), Qt::LeftButton);
            } else {
                press(Qt::Key_Escape);
            }
            ASSERT_FALSE(alert()->isPresented());
            EXPECT_EQ(focus(), owner) << name << (byMouse ? " by OK" : " by Escape");
        }
    }
    // This A goes to the last owner, the toolbar button, so the note stays empty. After the alert
    // is closed with Return, the next A is typed into the note, so its text is exactly "a".
    press(Qt::Key_A);
    note()->setFocus(Qt::TabFocusReason);
    model.setErrorMessage(QStringLiteral("once more"));
    press(Qt::Key_Return);
    press(Qt::Key_A);
    EXPECT_EQ(note()->toPlainText(), QStringLiteral("a")) << "typing goes on where it was";
}

} // namespace
