/*
 * Drives the real shell widgets against a StudioModel built on in-memory settings, a chooser that
 * counts requests and cancels, and a platform that records reveal requests. OpenFilm copies the
 * rich fixture to a temporary directory and points the model's tools at fakeProgram executables,
 * whose replies come from JSON files named by environment variables and whose runs are written to
 * a record file. It then waits for the project to load. OpenFilmWindow, FilmWindow and
 * WelcomeWindow build the main window over this setup. Tests act through clicks, keys and model
 * setters, then check focus, pixels, geometry and recorded runs, waiting for asynchronous work
 * with waitUntil, settle loops or an AnimationClock stepped by hand.
 */
#include "AnimationClock.h"
#include "FakeTools.h"
#include "ShellTestHelpers.h"

#include "components/ElidedLabel.h"
#include "components/EmptyStage.h"
#include "components/StudioButton.h"
#include "components/StudioTextEditor.h"
#include "components/StudioTextField.h"
#include "components/WrappingLabel.h"
#include "media/ArtifactImage.h"
#include "media/ArtifactImageLoader.h"
#include "model/SettingsStore.h"
#include "pages/inspector/InspectorField.h"
#include "pages/inspector/ShotInspector.h"
#include "pages/inspector/StudioInspector.h"
#include "pages/shots/ShotCard.h"
#include "shell/CreateZuzaView.h"
#include "shell/ExecutableField.h"
#include "shell/PiRoom.h"
#include "shell/StudioAlert.h"
#include "shell/StudioMainWindow.h"
#include "shell/StudioPageStack.h"
#include "shell/StudioRootView.h"
#include "shell/StudioSettingsView.h"
#include "shell/StudioSheetHost.h"
#include "shell/StudioSidebar.h"
#include "shell/StudioWorkspaceView.h"
#include "shell/ToolStatusRow.h"
#include "shell/WelcomeView.h"
#include "shell/WorkspaceToolbar.h"
#include "theme/StudioMotion.h"

#include <shellglass/Availability.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;

namespace {

// Expected texts hold absolute paths, so paths are compared in the same QString form.
QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class RecordingPlatform : public reelyard::HeadlessPlatformServices {
public:
    // Every path passed in is appended in order. The completion callback is dropped without being
    // called.
    void revealInFileManager(const QString& path, std::function<void()>) override {
        revealed << path;
    }
    QStringList revealed;
};

// Cancels, as the default chooser does, and counts how often the open panel was asked for.
class CountingChooser : public reelyard::ProjectChooser {
public:
    // Each request returns nullopt, as a cancelled panel would. Tests read asked before and after
    // an action to count the requests it made.
    std::optional<QString> chooseFile(const reelyard::FileChooserRequest&) override {
        ++asked;
        return std::nullopt;
    }
    int asked = 0;
};

struct StudioUnderTest {
    // Members are built in declaration order, so the model, declared last, receives the three
    // shared services already made. Moving model above them would hand it null pointers.
    std::shared_ptr<CountingChooser> chooser = std::make_shared<CountingChooser>();
    std::shared_ptr<reelyard::MemorySettingsStore> settings =
        std::make_shared<reelyard::MemorySettingsStore>();
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    StudioModel model{reelyard::StudioServices{{}, settings, chooser, platform}};
};

TEST(StudioSettingsView, EditsWriteThroughAndStatusRowsFollow) {
    StudioUnderTest studio;
    StudioSettingsView view(studio.model);
    view.show();
    // Before the local agent's state is known, the model label reads "Preparing local agent…".
    EXPECT_EQ(view.modelLabel()->text(), "Preparing local agent\u2026");
    const shellglass::Availability engine = shellglass::availability();
    // The renderer row starts with the engine name when it is available and with its reason when
    // it is not, as rendererStatus builds it.
    EXPECT_TRUE(view.rendererRow()->status().text.startsWith(engine.available ? engine.engineName
                                                                              : engine.reason));

    ExecutableField* tools = view.field(0);
    // selectAll makes the typed text replace the current setting instead of appending to it. Field
    // 0 writes zuzaToolExecutable, field 2 piExecutable and field 3 storyreelExecutable.
    tools->field()->selectAll();
    QTest::keyClicks(tools->field(), "/nowhere/tool");
    // Each keystroke writes through to both the model and the settings store. A path that does not
    // exist turns the status row to "Not found".
    EXPECT_EQ(studio.model.zuzaToolExecutable(), "/nowhere/tool");
    EXPECT_EQ(studio.settings->string("zuzaToolExecutable"), "/nowhere/tool");
    EXPECT_EQ(view.statusRow(0)->status().text, "Not found");

    const QString fakePi = q(fakeProgram("pi"));
    // The file chooser is replaced by a lambda, so clicking the button opens no dialog and returns
    // the program's path at once.
    view.field(2)->setFileChooser([&](QWidget*) { return std::optional<QString>(fakePi); });
    view.field(2)->chooseButton()->click();
    EXPECT_EQ(studio.model.piExecutable(), fakePi);
    EXPECT_EQ(studio.settings->string("piExecutable"), fakePi);
    EXPECT_EQ(view.statusRow(2)->status().text, fakePi);
    EXPECT_EQ(view.statusRow(2)->label(), "Pi agent");

    // An empty optional stands for a cancelled chooser and must leave the previous path in place.
    view.field(2)->setFileChooser([](QWidget*) { return std::optional<QString>(); });
    view.field(2)->chooseButton()->click();
    EXPECT_EQ(studio.model.piExecutable(), fakePi) << "cancelling changes nothing";

    view.field(3)->field()->selectAll();
    QTest::keyClicks(view.field(3)->field(), "storyreel-x");
    EXPECT_EQ(studio.settings->string("storyreelExecutable"), "storyreel-x");

    // A change made elsewhere shows in the field.
    studio.model.setVornlineExecutable(q(fakeProgram("vornline")));
    // The flow runs the other way too: a model setter updates field 1 and its status row with no
    // input from the user.
    EXPECT_EQ(view.field(1)->text(), q(fakeProgram("vornline")));
    EXPECT_TRUE(view.statusRow(1)->status().found);
}

// An open copy of the rich fixture whose film tools and runtime are the stand-ins.
class OpenFilm : public ::testing::Test {
protected:
    // dir is declared before the ScopedEnv members, so it exists when their initializers call
    // dir.write. The spec reply's command and environment (PI_STUDIO) and the status reply's model
    // id m1 are checked later against the recorded runs. FAKE_RECORD names the file that receives
    // the program's runs.
    OpenFilm()
        : spec("FAKE_VORN_FILM_TOOLS_REPLY",
               dir.write("spec.json", R"({"command":["pi","--mode","studio","Advance."],)"
                                      R"("cwd":"/films","environment":{"PI_STUDIO":"1"}})")),
          status("FAKE_VORNLINE_REPLY",
                 dir.write("status.json",
                           R"({"models":[{"id":"m1","displayName":"Model One","installed":true,)"
                           R"("recommendedUnifiedMemoryGB":8,"servingEngine":"e",)"
                           R"("startableByVornline":true}],"pi":{"installed":true}})")),
          record("FAKE_RECORD", dir.path() / "record") {
        // The fixture is copied, so tests that rewrite project files leave the shared fixture
        // unchanged.
        std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                              std::filesystem::copy_options::recursive);
        // Tool paths are set before openProject, so the load and the Pi room both run against
        // these programs.
        studio.model.setZuzaToolExecutable(q(fakeProgram("vorn-film-tools")));
        studio.model.setVornlineExecutable(q(fakeProgram("vornline")));
        studio.model.setPiExecutable(q(fakeProgram("pi")));
        studio.model.openProject(q(dir.path() / "film/run.json"), true);
        EXPECT_TRUE(shelltest::waitLoaded(studio.model));
    }
    QString manifest() const { return q(dir.path() / "film/run.json"); }

    TempDir dir;
    ScopedEnv spec, status, record;
    StudioUnderTest studio;
};

TEST_F(OpenFilm, PiRoomLivesExactlyAsLongAsItsSessionIdentity) {
    ASSERT_TRUE(studio.model.snapshot().has_value());
    // Only the piRoom slot is filled. The workspace builds its room through it, leaving the other
    // screens at their defaults.
    StudioSlots screens;
    screens.piRoom = [](StudioModel& model, QWidget* parent) -> QWidget* {
        return new PiRoom(model, parent);
    };
    StudioWorkspaceView workspace(studio.model, screens);
    workspace.resize(1200, 800);
    workspace.show();
    // The room is looked up afresh on each call because a restart replaces it with a new widget.
    auto room = [&] {
        QWidget* place = workspace.piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    };
    // If no terminal appears in time, the model's stated reason is printed with the failure.
    ASSERT_TRUE(waitUntil([&] { return room() && room()->terminal(); }))
        << studio.model.terminalUnavailableReason().toStdString();
    // QPointer turns null when its widget is destroyed, which later proves that a restart
    // destroyed the old room and terminal.
    QPointer<PiRoom> first = room();
    QPointer<shellglass::TerminalView> firstTerminal = first->terminal();
    // The terminal's body is the panel's colour: its last cell is blank.
    const QImage body = firstTerminal->grab().toImage();
    // Alpha is masked off and a pixel 2 px inside the bottom-right corner is compared, keeping
    // clear of any border.
    EXPECT_EQ(body.pixel(body.width() - 2, body.height() - 2) & 0xFFFFFF,
              qRgb(9, 8, 11) & 0xFFFFFF);
    // Either status is accepted because the session may already have ended by the time the room is
    // read.
    EXPECT_EQ(first->currentStatusText().endsWith(QStringLiteral(" \u00b7 LOCAL")) ||
                  first->currentStatusText() == "SESSION ENDED",
              true);

    // The stand-in runtime in the terminal saw the open manifest in its environment.
    ASSERT_TRUE(waitUntil([&] {
        // The record file is written by the program running in the terminal, so it is polled until
        // an "agent start" run shows up.
        for (const auto& run : reelyard::testing::readFakeRecords(dir.path() / "record")) {
            const auto args = run.arguments();
            if (!args.empty() && args[0] == "agent" && args.size() > 1 && args[1] == "start") {
                return true;
            }
        }
        return false;
    }));
    // Each start run must carry the open manifest, the spec's PI_STUDIO and the model id m1 taken
    // from the status reply.
    for (const auto& run : reelyard::testing::readFakeRecords(dir.path() / "record")) {
        const auto args = run.arguments();
        if (args.size() > 1 && args[1] == "start") {
            EXPECT_EQ(run.env("VORN_ZUZA_RUN_MANIFEST"), manifest().toStdString());
            EXPECT_EQ(run.env("PI_STUDIO"), "1");
            EXPECT_EQ(run.env("VORN_ZUZA_TOOLS_PI_MODEL"), "m1");
        }
    }
    // The session ends by itself here: the panel says so and stays.
    ASSERT_TRUE(waitUntil([&] { return first->currentStatusText() == "SESSION ENDED"; }));
    // An ended session shows its dot with the Fail role.
    EXPECT_EQ(first->dotRole(), Studio::Role::Fail);

    // Reloading the same film keeps the panel and its terminal.
    studio.model.refresh();
    // Events are spun so any rebuild caused by the refresh would already have happened. The same
    // pointer means the room was kept.
    shelltest::spinFor(50);
    EXPECT_EQ(room(), first.data());

    // The restart destroys the old room and its terminal. Both QPointers go null, and a new room
    // with a terminal takes their place.
    first->restartButton()->click();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() && room() && room()->terminal(); }));
    EXPECT_TRUE(firstTerminal.isNull());

    // Hiding the terminal removes the room from its place entirely.
    studio.model.setTerminalVisible(false);
    ASSERT_TRUE(waitUntil([&] { return room() == nullptr; }));
}

TEST_F(OpenFilm, PiRoomWithoutCommandShowsWhy) {
    // A vornline path that does not exist leaves no command, so the room shows its notice and has
    // no terminal.
    studio.model.setVornlineExecutable("/nowhere/vornline");
    PiRoom room(studio.model);
    room.show();
    EXPECT_EQ(room.terminal(), nullptr);
    EXPECT_FALSE(room.unavailableNotice()->isHidden());
    EXPECT_TRUE(room.showsLiveStatus()) << "the header keeps its dot and status";
    // Without a terminal the header still shows the text statusText gives for a session that has
    // not exited.
    EXPECT_EQ(room.currentStatusText(),
              PiRoom::statusText(false, shellglass::availability().engineName));
    EXPECT_EQ(room.restartButton()->toolTip(), "Restart Pi session");
    // The panel's own colour under the notice.
    room.resize(600, 300);
    // Pixel (4, 296) lies near the bottom-left of the 600 × 300 room, under the notice.
    EXPECT_EQ(room.grab().toImage().pixel(4, 296) & 0xFFFFFF, qRgb(9, 8, 11) & 0xFFFFFF);
    // A restart still issues a new session identity even when no terminal exists.
    const QUuid before = studio.model.terminalSessionId();
    room.restartButton()->click();
    EXPECT_NE(studio.model.terminalSessionId(), before);
}

TEST_F(OpenFilm, ToolbarTogglesFlipTheirFlagsAndRevealSelectsTheManifest) {
    WorkspaceToolbar toolbar(studio.model);
    toolbar.show();
    EXPECT_TRUE(toolbar.busyIndicator()->isHidden());
    // Two rounds flip each toggle both ways and leave both flags as they started.
    for (int round = 0; round < 2; ++round) {
        const bool visible = studio.model.terminalVisible();
        // Before the click the tooltip describes what this click will do.
        EXPECT_EQ(toolbar.piRoomButton()->toolTip(), WorkspaceToolbar::piRoomToggle(visible).help);
        toolbar.piRoomButton()->click();
        EXPECT_EQ(studio.model.terminalVisible(), !visible);
        const bool inspector = studio.model.inspectorVisible();
        toolbar.inspectorButton()->click();
        EXPECT_EQ(studio.model.inspectorVisible(), !inspector);
        // After the click the inspector tooltip already describes the next click.
        EXPECT_EQ(toolbar.inspectorButton()->toolTip(),
                  WorkspaceToolbar::inspectorToggle(!inspector).help);
    }
    QStringList items;
    // Separators are recorded as "-", so the check covers the menu's order including its divider.
    for (QAction* action : toolbar.moreMenu()->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"Recover interrupted work", "Reveal project in file manager", "-",
                                  "Close project"}));
    // The menu's arrow follows the title, centred on its line: the ink of the rightmost
    // glyph (the arrow) is centred where the title's line is.
    QToolButton* more = toolbar.moreButton();
    // The button is grabbed as an image. Paper is its top-left pixel, and ink is any pixel whose
    // grey level differs from paper by more than 60.
    const QImage button = more->grab().toImage();
    const int paper = qGray(button.pixel(0, 0));
    const auto inkAt = [&](int x, int y) {
        return std::abs(qGray(button.pixel(x, y)) - paper) > 60;
    };
    int right = button.width() - 1;
    const auto columnHasInk = [&](int x) {
        for (int y = 0; y < button.height(); ++y) {
            if (inkAt(x, y)) {
                return true;
            }
        }
        return false;
    };
    // Scan left from the right edge to the first column with ink, then widen while the column to
    // the left also has ink. This gives the rightmost run of touching inked columns.
    while (right > 0 && !columnHasInk(right)) {
        --right;
    }
    int left = right;
    while (left > 0 && columnHasInk(left - 1)) {
        --left;
    }
    // top starts below the image and bottom above it, so ASSERT_GE fails if the run held no ink.
    int top = button.height(), bottom = -1;
    for (int x = left; x <= right; ++x) {
        for (int y = 0; y < button.height(); ++y) {
            if (inkAt(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, top);
    // A run at most 10 px wide is the arrow alone; a wider one would mean the title ran into it.
    EXPECT_LE(right - left, 10) << "the arrow, not the title";
    // The arrow's ink centre must lie within 1.5 px of the button's middle row. For a button 24 px
    // high that row is 11.5.
    EXPECT_NEAR((top + bottom) / 2.0, (button.height() - 1) / 2.0, 1.5);
    // Index 1 is "Reveal project in file manager" and index 3 is "Close project", index 2 being
    // the separator.
    toolbar.moreMenu()->actions()[1]->trigger();
    EXPECT_EQ(studio.platform->revealed, QStringList{manifest()});
    toolbar.moreMenu()->actions()[3]->trigger();
    EXPECT_FALSE(studio.model.snapshot().has_value());
}

// The whole window on the open film: the application's own screens, with a page that takes
// no focus and a sheet of two fields.
class OpenFilmWindow : public OpenFilm {
protected:
    void SetUp() override {
        StudioSlots screens = StudioSlots::standard();
        // The page is a QLabel, which takes no focus. The sheet holds two line edits, so focus
        // tests see exactly what the shell itself does.
        screens.page = [](StudioModel&, reelyard::StudioSection, QWidget* parent) -> QWidget* {
            return new QLabel(QStringLiteral("page"), parent);
        };
        screens.createZuza = [](StudioModel&, std::function<void()>, QWidget* parent) {
            auto* sheet = new QWidget(parent);
            auto* layout = new QVBoxLayout(sheet);
            layout->addWidget(new QLineEdit(sheet));
            layout->addWidget(new QLineEdit(sheet));
            sheet->setFixedSize(680, 300);
            return sheet;
        };
        window = std::make_unique<StudioMainWindow>(studio.model, screens);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Focus tests need an active window and a live terminal, so SetUp fails here if either is
        // missing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), shelltest::kHangGuardMs));
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }))
            << studio.model.terminalUnavailableReason().toStdString();
    }
    PiRoom* room() const {
        QWidget* place = window->rootView()->workspace()->piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    }
    shellglass::TerminalView* terminal() const { return room() ? room()->terminal() : nullptr; }
    bool terminalHasFocus() const { return terminal() && terminal()->hasFocus(); }
    // Hiding and showing the room exercises the show path. An ASSERT inside this helper ends only
    // the helper, and the test goes on.
    void showPiRoomAgain() {
        studio.model.setTerminalVisible(false);
        studio.model.setTerminalVisible(true);
        ASSERT_NE(terminal(), nullptr);
    }

    std::unique_ptr<StudioMainWindow> window;
};

TEST_F(OpenFilmWindow, TerminalTakesTheKeyboardOnlyWhenTheUserAsks) {
    EXPECT_FALSE(terminalHasFocus()) << "a session that starts does not take the keyboard";
    // A restart from the model rather than the button must not take the keyboard.
    studio.model.restartTerminalSession();
    ASSERT_NE(terminal(), nullptr);
    EXPECT_FALSE(terminalHasFocus()) << "a new identity from elsewhere";

    QTest::mouseClick(terminal(), Qt::LeftButton);
    EXPECT_TRUE(terminalHasFocus()) << "a click";
    // A click on the page, which takes no focus itself, leaves the keyboard with the terminal.
    QWidget* page = window->rootView()->workspace()->page();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_TRUE(terminalHasFocus());
    // Focus moves to the refresh button with a Tab reason. The ASSERT inside the lambda returns
    // from the lambda only.
    const auto elsewhere = [&] {
        auto* toolbar = window->findChild<WorkspaceToolbar*>();
        toolbar->refreshButton()->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(terminalHasFocus());
    };
    elsewhere();

    showPiRoomAgain();
    EXPECT_TRUE(terminalHasFocus()) << "showing the Pi room";
    elsewhere();
    // Focus reaches the new terminal after a restart by button only once it exists, hence the
    // wait.
    room()->restartButton()->click();
    ASSERT_NE(terminal(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return terminalHasFocus(); })) << "its restart button";

    // Under the alert or the sheet, neither showing nor restarting takes the keyboard.
    elsewhere();
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    // With the alert up, showing the room leaves the keyboard with the alert.
    showPiRoomAgain();
    EXPECT_FALSE(terminalHasFocus());
    EXPECT_TRUE(window->rootView()->alert()->hasFocus());
    studio.model.setErrorMessage(std::nullopt);

    studio.model.setShowCreateZuza(true);
    QWidget* sheet = window->rootView()->sheet()->content();
    ASSERT_NE(sheet, nullptr);
    // With the sheet up, both the restart and the later show leave focus inside the sheet.
    room()->restartButton()->click();
    shelltest::spinFor(20);
    showPiRoomAgain();
    EXPECT_FALSE(terminalHasFocus());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(OpenFilmWindow, TabStaysInsideTheNewFilmSheet) {
    studio.model.setShowCreateZuza(true);
    QWidget* sheet = window->rootView()->sheet()->content();
    ASSERT_NE(sheet, nullptr);
    const auto fields = sheet->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    ASSERT_EQ(QApplication::focusWidget(), fields[0]);
    // Five Tabs alternate between the two fields: i = 0 goes to fields[1], i = 1 back to
    // fields[0], and so on.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), fields[(i + 1) % 2]) << "Tab " << i + 1;
    }
    // Shift+Tab only has to keep focus inside the sheet, not land on a given field.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << "Shift+Tab " << i + 1;
    }
}

TEST_F(OpenFilmWindow, MenuShortcutsReachTheMenusFromTheTerminal) {
    QTest::mouseClick(terminal(), Qt::LeftButton);
    ASSERT_TRUE(terminalHasFocus());
    // Ctrl+digit reaches the menus even from the terminal: Ctrl+3 gives the shots section and
    // Ctrl+1 the overview.
    QTest::keyClick(terminal(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(studio.model.section(), reelyard::StudioSection::shots);
    QTest::keyClick(terminal(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(studio.model.section(), reelyard::StudioSection::overview);
    QTest::keyClick(terminal(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(studio.model.inspectorVisible());

    // Plain Ctrl+letter stays with the shell: Ctrl+N opens no sheet.
    QTest::keyClick(terminal(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(studio.model.showCreateZuza());

    // Ctrl+Shift+J reaches the menu and hides the Pi room.
    QTest::keyClick(terminal(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(studio.model.terminalVisible());
}

TEST_F(OpenFilm, PiRoomHeaderElidesTheTitleAndAlwaysShowsItsStatus) {
    PiRoom room(studio.model);
    room.resize(520, 240);
    room.show();
    ASSERT_TRUE(waitUntil([&] { return room.terminal() != nullptr; }));
    EXPECT_TRUE(room.showsLiveStatus());
    const QString title = QStringLiteral("pi \u2014 ") + QString(200, u'w');
    // The title is "pi — " followed by 200 w's, far wider than a 520 px room.
    room.terminalModel()->setTitle(title);
    QApplication::processEvents();
    const QString shown = room.shownTitle();
    EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
    // chopped(1) drops the ellipsis. What is left must be a prefix of the title, so the cut falls
    // at its tail.
    EXPECT_TRUE(title.startsWith(shown.chopped(1)));
    auto* label = room.findChild<ElidedLabel*>();
    ASSERT_NE(label, nullptr);
    // The shown text fits the label, and the label keeps more than 100 px beside the status.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_GT(label->width(), 100) << "the title takes the room the status leaves";

    // With vornline gone, the terminal disappears while the header keeps its dot and status.
    studio.model.setVornlineExecutable("/nowhere/vornline");
    ASSERT_TRUE(waitUntil([&] { return room.terminal() == nullptr; }));
    EXPECT_TRUE(room.showsLiveStatus()) << "dot and status stay under the unavailable notice";
}

TEST_F(OpenFilm, ToolbarShowsTheBusyTextElidedFadingInAndOut) {
    // The Pi room's configuration must be ready first, or its own run would also wait on the gate.
    ASSERT_TRUE(waitUntil([&] { return studio.model.hasPiRoomConfiguration(); }));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* toolbar = new WorkspaceToolbar(studio.model);
    layout->addWidget(toolbar);
    layout->addStretch(1);
    window.resize(1200, 120);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(toolbar->busyIndicator()->isHidden());

    const auto gate = dir.path() / "go";
    // The review stays busy until the gate file is written below, so the test can inspect the
    // toolbar mid-run.
    ScopedEnv hold("FAKE_VORN_FILM_TOOLS_WAIT_FOR", gate.string());
    bool hiddenWhenIdle = true;
    QString textWhenIdle;
    // When busy drops, this records whether the indicator is still visible and what it says,
    // proving that it fades out rather than hiding at once.
    QObject::connect(&studio.model, &StudioModel::isBusyChanged, toolbar, [&] {
        if (!studio.model.isBusy()) {
            hiddenWhenIdle = toolbar->busyIndicator()->isHidden();
            textWhenIdle = toolbar->activityLabel()->text();
        }
    });
    studio.model.review();
    ASSERT_TRUE(studio.model.isBusy());
    // Right after busy starts, opacity is below 1 and then rises to exactly 1.
    EXPECT_LT(toolbar->busyOpacity(), 1.0) << "it fades in";
    ASSERT_TRUE(waitUntil([&] { return toolbar->busyOpacity() == 1.0; }));
    QApplication::processEvents();

    ElidedLabel* label = toolbar->activityLabel();
    const QString text = QStringLiteral("Running technical and independent creative review\u2026");
    EXPECT_EQ(label->text(), text);
    // The busy label gets between 121 and 260 px.
    EXPECT_GT(label->width(), 120) << "the busy text takes its room";
    EXPECT_LE(label->width(), 260);
    const QString shown = label->shownText();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    // The shown text must differ from the full text only when the full text is wider than the
    // label.
    if (label->fontMetrics().horizontalAdvance(text) > label->width()) {
        EXPECT_NE(shown, text);
    }

    std::ofstream(gate).put('\n');
    ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
    // The connection above saw the indicator still visible and still showing the review text at
    // the moment busy ended.
    EXPECT_FALSE(hiddenWhenIdle) << "it fades out instead of vanishing";
    EXPECT_EQ(textWhenIdle, text) << "keeping its text while it goes";
    ASSERT_TRUE(waitUntil([&] { return toolbar->busyIndicator()->isHidden(); }));
}

TEST_F(OpenFilm, SidebarScrollingPartShowsTheColumnTint) {
    QWidget backdrop;
    QPalette palette = backdrop.palette();
    const QColor behind(200, 100, 50);
    palette.setColor(QPalette::Window, behind);
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&backdrop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StudioSidebar(studio.model));
    backdrop.resize(230, 700);
    backdrop.show();
    QApplication::processEvents();
    const QImage image = backdrop.grab().toImage();
    // Black at 16 % over what lies behind, in the rows' margin and in the gap under the gates.
    const QColor tinted = Studio::mix(behind, Qt::black, 0.16);
    // (4, 4) lies in the rows' margin and (115, 520) in the gap under the gates. Each channel may
    // differ from the tint by 3.
    for (const QPoint point : {QPoint(4, 4), QPoint(115, 520)}) {
        const QColor seen = image.pixelColor(point);
        EXPECT_NEAR(seen.red(), tinted.red(), 3) << point.x() << "," << point.y();
        EXPECT_NEAR(seen.green(), tinted.green(), 3) << point.x() << "," << point.y();
        EXPECT_NEAR(seen.blue(), tinted.blue(), 3) << point.x() << "," << point.y();
    }
}

// The whole application window, every screen its own, at a size the user may choose.
class FilmWindow : public OpenFilm {
protected:
    void showAt(QSize size) {
        // Each call builds a fresh window with the standard screens at the given size and waits
        // for it to become active.
        window = std::make_unique<StudioMainWindow>(studio.model, StudioSlots::standard());
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), shelltest::kHangGuardMs));
        QApplication::processEvents();
    }
    StudioInspector* inspector() const { return window->findChild<StudioInspector*>(); }
    ShotInspector* shot() const { return inspector() ? inspector()->shotInspector() : nullptr; }
    // `widget`'s rectangle in the inspector's visible area.
    QRect inViewport(QWidget* widget) const {
        // The widget's origin is mapped into viewport coordinates, so its right and bottom can be
        // compared with the visible column.
        QWidget* viewport = inspector()->viewport();
        return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    }
    void settle() {
        // Five passes let queued layout and paint events, and any events they queue in turn, run.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    void rewrite(const char* file, const std::string& from, const std::string& to) {
        const auto path = dir.path() / "film" / file;
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The search resumes after the inserted text, so a `to` that contains `from` is never
        // matched again and the loop ends. The whole file is read, then truncated and rewritten.
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        std::ofstream(path, std::ios::trunc) << text;
    }

    std::unique_ptr<StudioMainWindow> window;
};

TEST_F(FilmWindow, TheWholeShotWithPrepareRerollFitsAtTheDefaultSize) {
    // At the default window size with shot S02 selected, the reroll button must be reachable
    // without scrolling.
    showAt(StudioMainWindow::defaultWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    studio.model.setSelectedShotId(QStringLiteral("S02"));
    settle();
    ASSERT_NE(shot(), nullptr);
    // The note editor takes its minimum height of 84.
    EXPECT_EQ(shot()->noteEditor()->height(), 84) << "the note editor asks for its minimum";
    const QRect button = inViewport(shot()->rerollButton());
    EXPECT_LE(button.bottom(), inspector()->viewport()->height())
        << "\"Prepare reroll\" below the fold at y " << button.bottom();
}

TEST_F(FilmWindow, ASectionChangeFadesTheOldPagesPictureOutAndThenShowsTheNewPageLive) {
    showAt(StudioMainWindow::defaultWindowSize);
    settle();
    StudioPageStack* stack = window->rootView()->workspace()->pageStack();
    // The window is grabbed before the change. area is the page stack's rectangle in window
    // coordinates.
    const QImage before = window->grab().toImage();
    const QRect area(stack->mapTo(window.get(), QPoint(0, 0)), stack->size());
    // The repaint makes sure the grab holds the overview as painted.
    window->repaint(); // the window's image holds the overview as the user sees it
    shelltest::AnimationClock clock;

    studio.model.setSection(reelyard::StudioSection::shots);
    // Setting the section starts the fade at once, with a picture the size of the whole page area.
    ASSERT_TRUE(stack->isFading());
    const QImage picture = stack->fadingPicture();
    // At two points the fade's picture matches what the window showed before the change.
    ASSERT_EQ(picture.size(), area.size()) << "the picture covers the whole page area";
    const QImage shown = before.copy(area);
    for (const QPoint point : {QPoint(40, 40), QPoint(area.width() / 2, area.height() / 3)}) {
        EXPECT_EQ(picture.pixelColor(point), shown.pixelColor(point))
            << "the old page's last picture at " << point.x() << "," << point.y();
    }
    // What the new page loads in the background (its keyframes) lands and lays the window out
    // before the fade's first frame: a resize would have it take its picture again. The fade
    // stands still meanwhile.
    for (int round = 0; round < 2; ++round) {
        // Two rounds let keyframe decodes finish and their layout settle before the fade's first
        // frame.
        ArtifactImageLoader::shared().waitForDecodes();
        settle();
    }
    ASSERT_TRUE(stack->isFading());
    window->repaint(); // the fade's first frame, over the new page
    // One 16 ms step leaves the fade running, and from then on it blends the old and new pictures.
    clock.step(16);
    ASSERT_TRUE(stack->isFading());
    EXPECT_TRUE(stack->fadeHoldsNewPicture()) << "later frames blend two pictures";

    // Stepping the full section fade duration, converted from seconds to ms, ends the fade and
    // drops both pictures.
    clock.step(int(Studio::Durations::sectionFade * 1000));
    EXPECT_FALSE(stack->isFading()) << "the fade ends";
    EXPECT_TRUE(stack->fadingPicture().isNull());
    EXPECT_FALSE(stack->fadeHoldsNewPicture());

    // Settled, the window shows exactly the new page, painted afresh.
    clock.step(2000); // every other motion of the change has ended too
    // The settled grab must equal a grab after a fresh repaint, so nothing stale remains. It must
    // also differ from the overview.
    settle();
    const QImage settled = window->grab().toImage().copy(area);
    window->repaint();
    const QImage again = window->grab().toImage().copy(area);
    EXPECT_EQ(settled, again);
    EXPECT_NE(settled, shown) << "the shot board replaced the overview";
}

TEST_F(FilmWindow, LongIdAndTitleStayInsideTheirColumnsAtTheMinimumWindow) {
    // "S01_" plus 56 x's gives an id of 60 characters.
    const std::string id = "S01_" + std::string(56, 'x');
    ASSERT_EQ(id.size(), 60u);
    // The id is replaced in both files and appended to the purpose and prompt texts, so those
    // labels must wrap it.
    rewrite("film-project.json", "\"S01\"", "\"" + id + "\"");
    rewrite("production-plan.json", "\"S01\"", "\"" + id + "\"");
    rewrite("production-plan.json", "waves break below\"", "waves break below, as in " + id + "\"");
    rewrite("production-plan.json", "Establish the storm\"", "Establish the storm of " + id + "\"");
    const std::string title =
        "The Lighthouse Keeper's Daughter And The Ship That Vanished Thirty Years Ago Tonight";
    rewrite("film-project.json", "\"The Lighthouse Keeper's Daughter\"", "\"" + title + "\"");
    // Reopening loads the rewritten files, and the load must raise no error.
    studio.model.openProject(manifest(), true);
    ASSERT_TRUE(shelltest::waitLoaded(studio.model));
    ASSERT_EQ(studio.model.errorMessage(), std::nullopt);

    showAt(StudioMainWindow::minimumWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    studio.model.setSelectedShotId(QString::fromStdString(id));
    settle();
    ASSERT_NE(shot(), nullptr);
    ASSERT_EQ(shot()->shotId(), QString::fromStdString(id));

    const int column = inspector()->viewport()->width();
    EXPECT_LE(inspector()->widget()->width(), column) << "no horizontal overflow";
    ElidedLabel* heading = shot()->title();
    EXPECT_TRUE(heading->shownText().endsWith(u'\u2026')) << heading->shownText().toStdString();
    // The elided heading keeps its full text as its tooltip.
    EXPECT_EQ(heading->toolTip(), heading->text());
    for (QWidget* part :
         {static_cast<QWidget*>(heading), static_cast<QWidget*>(shot()->keyframeView()),
          static_cast<QWidget*>(shot()->promptLabel()),
          static_cast<QWidget*>(shot()->noteEditor())}) {
        EXPECT_LE(inViewport(part).right(), column) << part->metaObject()->className();
    }

    // The purpose and the prompt break the id where their lines end: every character stays in
    // the column.
    for (WrappingLabel* text : {shot()->factRows()[0]->valueLabel(), shot()->promptLabel()}) {
        // Each wrapped line fits the label's width. The joined lines still end with the id, so no
        // character is dropped.
        EXPECT_TRUE(text->text().endsWith(QString::fromStdString(id)));
        const QFontMetricsF metrics(text->font());
        for (const QString& line : text->lines()) {
            EXPECT_LE(metrics.horizontalAdvance(line), text->width()) << line.toStdString();
        }
        EXPECT_TRUE(text->lines().join(QString()).endsWith(QString::fromStdString(id)));
        // The label is at least as tall as heightForWidth, so no line is clipped.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }

    // The toolbar's title is one line cut at its tail; the busy text keeps its room.
    auto* toolbar = window->findChild<WorkspaceToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    ElidedLabel* name = toolbar->titleLabel();
    EXPECT_EQ(name->text(), QString::fromStdString(title));
    // The toolbar title stays on one line, its height equal to one font line.
    EXPECT_EQ(name->height(), name->fontMetrics().height()) << "one line";

    // The Pi room is prepared before the film tools are told to hold, or its own run would wait.
    ASSERT_TRUE(waitUntil([&] { return studio.model.hasPiRoomConfiguration(); }));
    // The review is held on a gate file while the busy label is measured.
    const auto gate = dir.path() / "go";
    ScopedEnv hold("FAKE_VORN_FILM_TOOLS_WAIT_FOR", gate.string());
    studio.model.review();
    ASSERT_TRUE(studio.model.isBusy());
    settle();
    ElidedLabel* busy = toolbar->activityLabel();
    // The busy label must get its full text width plus 2 px, capped at 260. An advance of 200
    // needs 202; an advance of 300 needs only 260.
    const int wanted = std::min(260, busy->fontMetrics().horizontalAdvance(busy->text()) + 2);
    EXPECT_GE(busy->width(), wanted) << busy->shownText().toStdString();
    // The title gives up room instead and is elided at its tail.
    EXPECT_TRUE(name->shownText().endsWith(u'\u2026')) << name->shownText().toStdString();
    EXPECT_TRUE(QString::fromStdString(title).startsWith(name->shownText().chopped(1)));
    std::ofstream(gate).put('\n');
    ASSERT_TRUE(waitUntil([&] { return !studio.model.isBusy(); }));
}

TEST_F(FilmWindow, TheAlertAndTheSheetEndTheHoverBehindThem) {
    showAt(StudioMainWindow::defaultWindowSize);
    studio.model.setSection(reelyard::StudioSection::shots);
    settle();
    const auto cards = window->findChildren<ShotCard*>();
    ASSERT_GE(cards.size(), 2);
    // The second card is hovered by moving the mouse to its centre.
    ShotCard* card = cards[1];
    auto hover = [&] {
        QTest::mouseMove(card, card->rect().center());
        return waitUntil([&] { return card->isHovering(); });
    };
    ASSERT_TRUE(hover());
    studio.model.setErrorMessage(QStringLiteral("Something failed."));
    // Setting the error message alone ends the hover, with no mouse move.
    EXPECT_FALSE(card->isHovering()) << "lifted under the alert";
    studio.model.setErrorMessage(std::nullopt);

    ASSERT_TRUE(hover());
    studio.model.setShowCreateZuza(true);
    EXPECT_FALSE(card->isHovering()) << "lifted under the sheet";
}

// The window on the welcome screen, with the application's own screens.
class WelcomeWindow : public ::testing::Test {
protected:
    void show() {
        window = std::make_unique<StudioMainWindow>(studio.model, StudioSlots::standard());
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), shelltest::kHangGuardMs));
        QApplication::processEvents();
    }
    // Keys go to the focused widget, or to the window when nothing has focus, as real key presses
    // would.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key(key), modifiers);
    }
    StudioAlert* alert() const { return window->rootView()->alert(); }
    CreateZuzaView* sheet() const {
        return qobject_cast<CreateZuzaView*>(window->rootView()->sheet()->content());
    }
    // Null while no CreateZuzaView sheet is shown.
    QPlainTextEdit* idea() const { return sheet() ? sheet()->ideaEditor()->editor() : nullptr; }

    StudioUnderTest studio;
    std::unique_ptr<StudioMainWindow> window;
};

TEST_F(WelcomeWindow, TheAlertTakesReturnAndEveryShortcutThenHandsTheKeyboardBack) {
    // As at a start on a project that cannot be read: the alert is up before the window shows.
    studio.model.setErrorMessage(QStringLiteral("The run manifest names another contract."));
    // The error is set before the window shows, so the alert is presented on the first frame.
    show();
    ASSERT_TRUE(alert()->isPresented());
    // Ctrl+N is swallowed while the alert is up, and Enter acts as its OK.
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_Enter);
    EXPECT_FALSE(studio.model.showCreateZuza()) << "no shortcut fires behind the alert";
    EXPECT_EQ(studio.model.errorMessage(), std::nullopt) << "Enter is the alert's OK";
    // Once the alert is dismissed, focus is not left on it or on any of its children.
    QWidget* left = QApplication::focusWidget();
    EXPECT_FALSE(left && (left == alert() || alert()->isAncestorOf(left)))
        << "the keyboard does not stay with the hidden alert";

    studio.model.setErrorMessage(QStringLiteral("again"));
    // The first Return dismisses the alert. The second, with no alert, opens the new-film sheet on
    // its idea editor.
    press(Qt::Key_Return);
    EXPECT_FALSE(studio.model.showCreateZuza());
    EXPECT_FALSE(alert()->isPresented());
    press(Qt::Key_Return);
    EXPECT_TRUE(studio.model.showCreateZuza()) << "with the alert gone Return starts a film";
    ASSERT_NE(idea(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), idea()) << "the sheet opens on its first field";

    // A creation that fails: the alert over the sheet, dismissed by mouse.
    studio.model.setErrorMessage(QStringLiteral("The film tools were not found."));
    // An alert raised over the sheet takes the keyboard, so a typed 'a' does not reach the idea
    // editor.
    EXPECT_TRUE(alert()->hasFocus());
    press(Qt::Key_A);
    EXPECT_EQ(idea()->toPlainText(), "");
    QTest::mouseClick(alert()->okButton(), Qt::LeftButton);
    // Clicking OK returns focus to the idea editor, and typing reaches it again.
    EXPECT_EQ(QApplication::focusWidget(), idea()) << "the keyboard goes back to the sheet";
    press(Qt::Key_A);
    EXPECT_EQ(idea()->toPlainText(), "a");

    // A sheet that opens under the alert has no keyboard until the alert goes.
    press(Qt::Key_Escape);
    // Escape closes the sheet before the next case.
    ASSERT_FALSE(studio.model.showCreateZuza());
    studio.model.setErrorMessage(QStringLiteral("once more"));
    // The alert is raised before the sheet opens, so the alert keeps the keyboard until it is
    // dismissed.
    studio.model.setShowCreateZuza(true);
    EXPECT_TRUE(alert()->hasFocus());
    QTest::mouseClick(alert()->okButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), idea());
    press(Qt::Key_Escape);
    EXPECT_FALSE(studio.model.showCreateZuza()) << "Escape closes the sheet";
}

TEST_F(WelcomeWindow, ReturnActivatesTheFocusedButtonAndStartsAFilmWhileNoneHasIt) {
    show();
    WelcomeView* welcome = window->findChild<WelcomeView*>();
    ASSERT_NE(welcome, nullptr);
    struct Case {
        const char* name;
        QWidget* focus; // none: nothing has the keyboard
        Qt::Key key;
        bool starts, opens;
    };
    // A null focus means nothing has the keyboard. Return starts a film when nothing or the Start
    // button has focus. The Open button answers Return, keypad Enter and Space by asking the
    // chooser once.
    const Case cases[] = {
        {"nothing focused", nullptr, Qt::Key_Return, true, false},
        {"Start a film", welcome->startButton(), Qt::Key_Return, true, false},
        {"Open a film", welcome->openButton(), Qt::Key_Return, false, true},
        {"Open a film, keypad Enter", welcome->openButton(), Qt::Key_Enter, false, true},
        {"Open a film, Space", welcome->openButton(), Qt::Key_Space, false, true},
    };
    for (const Case& c : cases) {
        // Each case starts with the sheet closed, the chooser count saved and focus cleared.
        studio.model.setShowCreateZuza(false);
        const int asked = studio.chooser->asked;
        if (QApplication::focusWidget()) {
            QApplication::focusWidget()->clearFocus();
        }
        if (c.focus) {
            c.focus->setFocus(Qt::TabFocusReason);
        }
        // Keypad Enter is sent with KeypadModifier, as a real keypad press arrives.
        press(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(studio.model.showCreateZuza(), c.starts) << c.name;
        EXPECT_EQ(studio.chooser->asked - asked, c.opens ? 1 : 0) << c.name;
    }
}

TEST(WelcomeView, TheDescriptionWrapsWithinItsWidthFivePixelsApart) {
    StudioUnderTest studio;
    WelcomeView welcome(studio.model);
    welcome.resize(1180, 760);
    welcome.show();
    WrappingLabel* description = welcome.description();
    // The description is at most 560 wide and spans at least two lines.
    EXPECT_LE(description->width(), 560);
    const int lines = int(description->lines().size());
    ASSERT_GE(lines, 2);
    const QFontMetricsF metrics(description->font());
    // Height = ceil(lines × lineSpacing + (lines − 1) × 5). For 3 lines at a spacing of 20:
    // ceil(60 + 10) = 70.
    EXPECT_EQ(description->height(),
              int(std::ceil(lines * metrics.lineSpacing() + (lines - 1) * 5.0)));
    EXPECT_EQ(description->color(), Studio::color(Studio::Role::Secondary));
}

TEST(WelcomeView, EntranceThenReturnStartsAFilmUnlessTheSheetIsUp) {
    StudioUnderTest studio;
    WelcomeView welcome(studio.model);
    // Before the welcome view is shown, all five entrance blocks are at 0 progress.
    for (int block = 0; block < 5; ++block) {
        EXPECT_EQ(welcome.blockProgress(block), 0.0);
    }
    welcome.resize(1400, 900);
    QElapsedTimer sinceShown;
    sinceShown.start();
    welcome.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&welcome, shelltest::kHangGuardMs));
    // A loaded machine can only start the card later, never sooner: a bound that holds however
    // the machine runs.
    qint64 cardStartedAfter = -1;
    // The timer starts before show(), so the elapsed time can only overstate the card's delay, and
    // the check sets only a lower bound.
    ASSERT_TRUE(waitUntil([&] {
        if (welcome.blockProgress(4) > 0.0) {
            cardStartedAfter = sinceShown.elapsed();
        }
        return cardStartedAfter >= 0;
    }));
    // Block 4, the card, starts no sooner than 300 ms after showing, while block 0 has already
    // begun.
    EXPECT_GE(cardStartedAfter, 300) << "the card waits 0.3 s";
    EXPECT_GT(welcome.blockProgress(0), 0.0);
    ASSERT_TRUE(waitUntil([&] { return welcome.blockProgress(4) == 1.0; }));
    for (int block = 0; block < 5; ++block) {
        EXPECT_EQ(welcome.blockProgress(block), 1.0);
    }

    // With the entrance done, Return and the Start button each open the sheet.
    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_TRUE(studio.model.showCreateZuza());
    studio.model.setShowCreateZuza(false);
    welcome.startButton()->click();
    EXPECT_TRUE(studio.model.showCreateZuza());
    studio.model.setShowCreateZuza(true);
    // While the sheet is up, Return leaves showCreateZuzaChanged unemitted.
    bool started = false;
    QObject::connect(&studio.model, &StudioModel::showCreateZuzaChanged, [&] { started = true; });
    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_FALSE(started) << "while the sheet is up Return is the sheet's";
}

} // namespace
