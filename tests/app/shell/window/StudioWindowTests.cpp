/*
 * Checks the main window shell: menu enabling and toggle titles, window size limits, the create
 * sheet, the switch between welcome and workspace, how the error alert wraps, copies and closes,
 * and when hosted places are rebuilt. Most tests run StudioMainWindow over a model with in-memory
 * settings. They use fake screens from Screens, which record every page, Pi room and inspector
 * they build and keep the sheet's dismiss callback, so tests can count rebuilds and close the
 * sheet themselves. Projects are opened from fixture folders, and each load is awaited with
 * waitLoaded before anything is checked.
 */
#include "ShellTestHelpers.h"
#include "components/StudioButton.h"
#include "components/WrappingLabel.h"
#include "model/StudioModel.h"
#include "shell/welcome/WelcomeView.h"
#include "shell/window/StudioAlert.h"
#include "shell/window/StudioMainWindow.h"
#include "shell/window/StudioMenus.h"
#include "shell/window/StudioRootView.h"
#include "shell/window/StudioSheetHost.h"
#include "shell/workspace/StudioWorkspaceView.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using reelyard::StudioModel;
using reelyard::StudioSection;

namespace {

// Joins the fixtures folder, the name and run.json, so "rich" gives
// <fixtures>/projects/rich/run.json. REELYARD_FIXTURES_DIR must be a string literal, because it is
// pasted into the literal.
QString fixture(const char* name) {
    return QStringLiteral(REELYARD_FIXTURES_DIR "/projects/") + QString::fromUtf8(name) +
           QStringLiteral("/run.json");
}

// A model whose program arguments are only "reelyard" and whose settings live in memory; all other
// services are left default.
std::unique_ptr<StudioModel> makeModel() {
    reelyard::StudioServices services;
    services.environment.arguments = {QStringLiteral("reelyard")};
    services.settings = std::make_shared<reelyard::MemorySettingsStore>();
    return std::make_unique<StudioModel>(std::move(services));
}

// A hosted view that counts the snapshots it is given.
class FakeView : public QLabel, public StudioSnapshotView {
public:
    FakeView(const QString& name, QWidget* parent) : QLabel(name, parent) {}
    // Counts calls and keeps the project title. A test can then tell a page that was reused and
    // handed a new snapshot from one that was built again.
    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override {
        ++snapshots;
        lastTitle = QString::fromStdString(snapshot.project.title);
    }
    int snapshots = 0;
    QString lastTitle;
};

// Slot factories that record their work. The lambdas capture this, so a Screens must outlive every
// window built from its make().
struct Screens {
    std::vector<StudioSection> pagesBuilt;
    int piRoomsBuilt = 0;
    int inspectorsBuilt = 0;
    std::function<void()> dismissSheet;

    StudioSlots make() {
        StudioSlots s;
        // Returns a factory that builds a FakeView labelled with name. The pointer is captured as
        // is, which holds because every caller passes a string literal.
        auto view = [](const char* name) {
            return [name](StudioModel&, QWidget* parent) -> QWidget* {
                return new FakeView(QString::fromUtf8(name), parent);
            };
        };
        s.welcome = view("welcome");
        s.sidebar = view("sidebar");
        s.toolbar = view("toolbar");
        s.settings = view("settings");
        // Appends each section as its page is built, so pagesBuilt.size() is the number of page
        // builds and back() is the latest.
        s.page = [this](StudioModel&, StudioSection section, QWidget* parent) -> QWidget* {
            pagesBuilt.push_back(section);
            return new FakeView(reelyard::rawValue(section), parent);
        };
        s.piRoom = [this](StudioModel&, QWidget* parent) -> QWidget* {
            ++piRoomsBuilt;
            return new FakeView(QStringLiteral("pi"), parent);
        };
        s.inspector = [this](StudioModel&, QWidget* parent) -> QWidget* {
            ++inspectorsBuilt;
            return new FakeView(QStringLiteral("inspector"), parent);
        };
        // Keeps the dismiss callback for tests to call. It fixes the sheet at 680 wide and at
        // least 400 tall, so the tests can check its width and centring.
        s.createZuza = [this](StudioModel&, std::function<void()> dismiss,
                              QWidget* parent) -> QWidget* {
            dismissSheet = dismiss;
            auto* sheet = new QLabel(QStringLiteral("sheet"), parent);
            sheet->setFixedWidth(680);
            sheet->setMinimumHeight(400);
            return sheet;
        };
        return s;
    }
};

// Members are destroyed in reverse order: the window goes first, then the model it was built on,
// then the screens its factories point into.
class StudioWindowTest : public ::testing::Test {
protected:
    // Making the window active lets QTest key clicks reach its shortcuts. processEvents lets the
    // first show finish.
    void SetUp() override {
        studio = makeModel();
        window = std::make_unique<StudioMainWindow>(*studio, screens.make());
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    // Fails the test if the load never finishes or leaves no snapshot.
    void open(const char* name) {
        studio->openProject(fixture(name), true);
        ASSERT_TRUE(shelltest::waitLoaded(*studio));
        ASSERT_TRUE(studio->snapshot().has_value()) << name;
    }
    StudioMenus& menus() { return *window->menus(); }
    StudioRootView& root() { return *window->rootView(); }

    Screens screens;
    std::unique_ptr<StudioModel> studio;
    std::unique_ptr<StudioMainWindow> window;
};

// Each case is project, busy, pending gate, Pi room shown, inspector shown. The table implies the
// rules: the first flag needs a project, no busy state and a pending gate; the second needs a
// project and no busy state; the third needs only a project. For example, the fourth case (busy,
// gate pending) gives false, false, true. Pi and inspector titles read "Hide" while shown and
// "Show" while hidden.
TEST(StudioMenusStateTest, EnablingAndToggleTitlesPerState) {
    struct Case {
        bool project, busy;
        std::optional<QString> pending;
        bool terminal, inspector;
        StudioMenus::State expected;
    };
    const QString hidePi = QStringLiteral("Hide Pi Room"), showPi = QStringLiteral("Show Pi Room");
    const QString hideIn = QStringLiteral("Hide Inspector");
    const QString showIn = QStringLiteral("Show Inspector");
    const QString gate = QStringLiteral("treatment");
    const Case cases[] = {
        {false, false, std::nullopt, true, true, {false, false, false, hidePi, hideIn}},
        {true, false, std::nullopt, true, false, {false, true, true, hidePi, showIn}},
        {true, false, gate, false, true, {true, true, true, showPi, hideIn}},
        {true, true, gate, false, false, {false, false, true, showPi, showIn}},
        {false, true, std::nullopt, true, true, {false, false, false, hidePi, hideIn}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudioMenus::stateFor(c.project, c.busy, c.pending, c.terminal, c.inspector),
                  c.expected)
            << c.project << c.busy << c.pending.has_value();
    }
}

// A resize below the minimum is clamped, so 900x500 ends at 1180x760.
TEST_F(StudioWindowTest, WindowSizes) {
    EXPECT_EQ(window->minimumSize(), QSize(1180, 760));
    EXPECT_EQ(window->size(), QSize(1520, 940));
    window->resize(900, 500);
    EXPECT_EQ(window->size(), QSize(1180, 760));
}

// With no project, the general actions work, while the film actions and all six go-to items are
// disabled.
TEST_F(StudioWindowTest, MenusWithoutAProject) {
    for (QAction* a : {menus().newZuza(), menus().openZuza(), menus().refresh(), menus().piRoom(),
                       menus().inspector(), menus().settings()}) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    for (QAction* a : {menus().approve(), menus().advance(), menus().review(), menus().verify(),
                       menus().push()}) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(menus().go(i)->isEnabled());
    }
    // Ctrl+3 does nothing while no project is open.
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(studio->section(), StudioSection::overview);
    // Refresh with nothing open loads nothing.
    menus().refresh()->trigger();
    EXPECT_FALSE(studio->snapshot().has_value());
}

// The minimal film has no pending gate, so approve stays off while the other film actions turn on.
// The rich film has a pending gate, so approve turns on.
TEST_F(StudioWindowTest, MenusFollowTheOpenProject) {
    open("minimal"); // no gate pending
    EXPECT_FALSE(menus().approve()->isEnabled());
    for (QAction* a : {menus().advance(), menus().review(), menus().verify(), menus().push()}) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    open("rich"); // picture lock pending
    EXPECT_TRUE(menus().approve()->isEnabled());
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(menus().go(i)->isEnabled());
    }
    // Ctrl+3 lands on shots and go(5) lands on delivery, and the first go item is titled "Studio".
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(studio->section(), StudioSection::shots);
    menus().go(5)->trigger();
    EXPECT_EQ(studio->section(), StudioSection::delivery);
    EXPECT_EQ(menus().go(0)->text(), QStringLiteral("Studio"));
}

// Each panel starts shown. Its shortcut hides it, and triggering the menu action shows it again;
// the action's title follows the flag both ways.
TEST_F(StudioWindowTest, ToggleItemsFlipTheirFlagsAndTitles) {
    struct Toggle {
        QAction* action;
        std::function<bool()> flag;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString hide, show;
    };
    const Toggle toggles[] = {
        {menus().piRoom(), [this] { return studio->terminalVisible(); }, Qt::Key_J,
         Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Hide Pi Room"),
         QStringLiteral("Show Pi Room")},
        {menus().inspector(), [this] { return studio->inspectorVisible(); }, Qt::Key_I,
         Qt::ControlModifier | Qt::AltModifier, QStringLiteral("Hide Inspector"),
         QStringLiteral("Show Inspector")},
    };
    for (const auto& t : toggles) {
        ASSERT_TRUE(t.flag());
        EXPECT_EQ(t.action->text(), t.hide);
        QTest::keyClick(window.get(), t.key, t.modifiers);
        EXPECT_FALSE(t.flag());
        EXPECT_EQ(t.action->text(), t.show);
        t.action->trigger();
        EXPECT_TRUE(t.flag());
        EXPECT_EQ(t.action->text(), t.hide);
    }
}

// Ctrl+N presents the sheet whether or not a project is open, and the workspace is behind it only
// with a project. The sheet keeps its 680 width, centred to within a pixel. Calling the kept
// dismiss callback lowers the model flag, and that hides the sheet.
TEST_F(StudioWindowTest, NewZuzaPresentsTheSheetAndItsDismissLowersTheFlag) {
    for (bool withProject : {false, true}) {
        if (withProject) {
            open("rich");
        }
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(studio->showCreateZuza());
        EXPECT_TRUE(root().sheet()->isPresented());
        EXPECT_EQ(root().isShowingWorkspace(), withProject);
        const QRect sheet = root().sheet()->content()->geometry();
        EXPECT_EQ(sheet.width(), 680);
        EXPECT_NEAR(sheet.center().x(), root().sheet()->rect().center().x(), 1);
        ASSERT_TRUE(screens.dismissSheet);
        screens.dismissSheet();
        EXPECT_FALSE(studio->showCreateZuza());
        EXPECT_FALSE(root().sheet()->isPresented());
    }
    // Escape that the sheet's controls leave alone also closes it.
    studio->setShowCreateZuza(true);
    ASSERT_TRUE(root().sheet()->isPresented());
    QTest::keyClick(root().sheet(), Qt::Key_Escape);
    EXPECT_FALSE(studio->showCreateZuza());
}

TEST_F(StudioWindowTest, RootViewSwitchesBetweenWelcomeAndWorkspace) {
    EXPECT_FALSE(root().isShowingWorkspace());
    EXPECT_TRUE(root().welcome()->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reelyard"));
    open("rich");
    EXPECT_TRUE(root().isShowingWorkspace());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("The Lighthouse Keeper's Daughter"));
    EXPECT_EQ(root().workspace()->currentSubtitle(),
              QStringLiteral("Picture lock \u00b7 Studio mode"));
    studio->closeProject();
    EXPECT_FALSE(root().isShowingWorkspace());
    EXPECT_FALSE(root().workspace()->isShowingProject());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reelyard"));
}

// An empty string is still a message: it presents the alert with empty text, while only nullopt
// clears it. Clicking OK resets the message to nullopt.
TEST_F(StudioWindowTest, AlertFollowsTheErrorMessage) {
    StudioAlert* alert = root().alert();
    EXPECT_FALSE(alert->isPresented());

    studio->setErrorMessage(QString());
    ASSERT_TRUE(alert->isPresented());
    EXPECT_EQ(alert->message(), QString());
    QTest::mouseClick(alert->okButton(), Qt::LeftButton);
    EXPECT_EQ(studio->errorMessage(), std::nullopt);
    EXPECT_FALSE(alert->isPresented());

    // A changed message updates the alert that shows; clearing it closes the alert.
    studio->setErrorMessage(QStringLiteral("first"));
    // The QPointer confirms that the same alert object is updated and hidden, not destroyed and
    // rebuilt.
    QPointer<StudioAlert> same = alert;
    studio->setErrorMessage(QStringLiteral("<b>second</b>"));
    EXPECT_TRUE(alert->isPresented());
    EXPECT_EQ(alert->message(), QStringLiteral("<b>second</b>"));
    studio->setErrorMessage(std::nullopt);
    EXPECT_FALSE(alert->isPresented());
    EXPECT_EQ(alert, same.data());

    // Return dismisses it from the keyboard.
    studio->setErrorMessage(QStringLiteral("again"));
    QTest::keyClick(alert, Qt::Key_Return);
    EXPECT_EQ(studio->errorMessage(), std::nullopt);
}

// The path is long enough to need more than two lines. No line may end at a hyphen inside the film
// folder's name.
TEST_F(StudioWindowTest, AlertWrapsAtSpacesAndSlashesNeverAtHyphens) {
    const QString error =
        QStringLiteral("Could not read the project at /home/someone/Videos/Vorn Films/"
                       "the-lighthouse-keepers-daughter-extended-cut/film-project.json: "
                       "No such file or directory");
    studio->setErrorMessage(error);
    QApplication::processEvents();
    const QStringList lines = root().alert()->messageLabel()->lines();
    ASSERT_GT(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_FALSE(line.endsWith(u'-')) << line.toStdString();
    }
    // Nothing is lost: the lines rejoin into the message.
    QString rejoined = lines.join(QString());
    QString compact = error;
    EXPECT_EQ(rejoined.remove(u' '), compact.remove(u' '));
}

// With nothing selected, Ctrl+C copies the whole message.
TEST_F(StudioWindowTest, TheAlertCopiesTheSelectedWordsOrElseTheWholeMessage) {
    const QString error = QStringLiteral("Could not read /home/someone/film-project.json");
    studio->setErrorMessage(error);
    QApplication::processEvents();
    StudioAlert* alert = root().alert();
    WrappingLabel* message = alert->messageLabel();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(alert, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), error) << "nothing selected";

    // A word picked in the message: Ctrl+C copies only it, Return is still the alert's OK.
    QTest::mouseDClick(message, Qt::LeftButton, {}, QPoint(message->width() / 2, 4));
    const QString word = message->selectedText();
    ASSERT_FALSE(word.isEmpty());
    EXPECT_TRUE(error.contains(word));
    EXPECT_EQ(QApplication::focusWidget(), message);
    QTest::keyClick(message, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), word);
    QTest::keyClick(message, Qt::Key_Return);
    EXPECT_EQ(studio->errorMessage(), std::nullopt);
    EXPECT_FALSE(alert->isPresented());
}

// The label drops the trailing newline, so there is one line and the height equals heightForWidth.
// The alert's message and the copied text keep the newline.
TEST_F(StudioWindowTest, TheAlertShowsAFailureWithoutItsClosingNewlineAndCopiesItWhole) {
    // A program's standard error, as a failed action stores it.
    const QString error = QStringLiteral("vorn-film-tools: no plan for this film\n");
    studio->setErrorMessage(error);
    QApplication::processEvents();
    StudioAlert* alert = root().alert();
    WrappingLabel* message = alert->messageLabel();
    EXPECT_EQ(message->text(), QStringLiteral("vorn-film-tools: no plan for this film"));
    EXPECT_EQ(message->lines().size(), 1) << "no blank line under the message";
    EXPECT_EQ(message->height(), message->heightForWidth(message->width()));
    EXPECT_EQ(alert->message(), error);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(alert, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), error);

    // A message of line breaks alone shows as an empty one.
    studio->setErrorMessage(QStringLiteral("\n"));
    EXPECT_TRUE(alert->isPresented());
    EXPECT_FALSE(message->isVisibleTo(alert));
}

// The Pi room place opens 285 tall, again after it is hidden and shown. It is also 285 in a second
// window built while the film is already open, as at start-up.
TEST_F(StudioWindowTest, PiRoomOpensAtItsIdealHeight) {
    ASSERT_TRUE(studio->terminalVisible());
    open("rich");
    QApplication::processEvents();
    QWidget* place = root().workspace()->piRoomPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->height(), 285);
    studio->setTerminalVisible(false);
    studio->setTerminalVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(root().workspace()->piRoomPlace()->height(), 285);

    // At start-up the film is open before the window first shows.
    StudioMainWindow started(*studio, screens.make());
    started.show();
    QApplication::processEvents();
    ASSERT_NE(started.rootView()->workspace()->piRoomPlace(), nullptr);
    EXPECT_EQ(started.rootView()->workspace()->piRoomPlace()->height(), 285);
}

// A real WelcomeView replaces the fake. blockProgress(4) reaching 1.0 marks the end of the
// entrance.
TEST(StudioWindowWelcomeTest, EntrancePlaysEachTimeTheWelcomeScreenAppears) {
    auto studio = makeModel();
    Screens fakes;
    StudioSlots screens = fakes.make();
    screens.welcome = [](StudioModel& model, QWidget* parent) -> QWidget* {
        return new WelcomeView(model, parent);
    };
    StudioMainWindow window(*studio, screens);
    window.show();
    auto welcome = [&] { return qobject_cast<WelcomeView*>(window.rootView()->welcome()); };
    ASSERT_NE(welcome(), nullptr);
    ASSERT_TRUE(shelltest::waitUntil([&] { return welcome()->blockProgress(4) == 1.0; }));

    studio->openProject(fixture("rich"), true);
    ASSERT_TRUE(shelltest::waitLoaded(*studio));
    ASSERT_TRUE(window.rootView()->isShowingWorkspace());
    // After a project closes, the welcome screen comes back with its entrance restarted: block 4
    // is below 1.0 at first, then finishes, and block 0 is finished by then.
    studio->closeProject();
    ASSERT_FALSE(window.rootView()->isShowingWorkspace());
    ASSERT_NE(welcome(), nullptr);
    EXPECT_TRUE(welcome()->isVisible());
    EXPECT_LT(welcome()->blockProgress(4), 1.0) << "the card waits for its turn again";
    ASSERT_TRUE(shelltest::waitUntil([&] { return welcome()->blockProgress(4) == 1.0; }));
    EXPECT_EQ(welcome()->blockProgress(0), 1.0);
}

// A failed open while rich is open sets an error that the alert shows word for word. The workspace
// and the window title stay on the rich film.
TEST_F(StudioWindowTest, ABrokenProjectReachesTheAlertAndTheWindowKeepsItsProject) {
    open("rich");
    studio->openProject(fixture("malformed"), true);
    ASSERT_TRUE(shelltest::waitLoaded(*studio));
    ASSERT_TRUE(studio->errorMessage().has_value());
    EXPECT_TRUE(root().alert()->isPresented());
    EXPECT_EQ(root().alert()->message(), *studio->errorMessage());
    EXPECT_TRUE(root().isShowingWorkspace());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("The Lighthouse Keeper's Daughter"));
    // A successful reload clears the message and the alert goes.
    studio->refresh();
    ASSERT_TRUE(shelltest::waitLoaded(*studio));
    EXPECT_FALSE(root().alert()->isPresented());
}

// The minimal fixture is copied into a temporary folder so that its manifest can be edited in
// place. Opening it builds exactly one page, which gets one snapshot.
TEST_F(StudioWindowTest, WorkspaceRebuildsPlacesOnlyWhenTheirIdentityChanges) {
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("film"));
    QDir().mkpath(project);
    const QString source = QStringLiteral(REELYARD_FIXTURES_DIR "/projects/minimal/");
    for (const char* name : {"run.json", "film-project.json"}) {
        ASSERT_TRUE(QFile::copy(source + QString::fromUtf8(name),
                                project + QLatin1Char('/') + QString::fromUtf8(name)));
    }
    studio->openProject(project + QStringLiteral("/run.json"), true);
    ASSERT_TRUE(shelltest::waitLoaded(*studio));
    ASSERT_TRUE(studio->snapshot().has_value());
    StudioWorkspaceView* ws = root().workspace();
    ASSERT_EQ(screens.pagesBuilt.size(), 1u);
    QPointer<QWidget> page = ws->page();
    auto* fake = dynamic_cast<FakeView*>(page.data());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->snapshots, 1);

    // A reload keeps the page and hands it the new snapshot.
    QFile film(project + QStringLiteral("/film-project.json"));
    ASSERT_TRUE(film.open(QIODevice::ReadOnly));
    QByteArray json = film.readAll();
    film.close();
    // Matches the exact text "title": "Minimal", spacing included. If it isn't found the file is
    // left unchanged, and the title checks below fail.
    json.replace("\"title\": \"Minimal\"", "\"title\": \"Renamed\"");
    ASSERT_TRUE(film.open(QIODevice::WriteOnly | QIODevice::Truncate));
    film.write(json);
    film.close();
    studio->refresh();
    ASSERT_TRUE(shelltest::waitLoaded(*studio));
    // After the refresh, the page is the same object with a second snapshot. The window title
    // follows the new name, and no page was built again.
    EXPECT_EQ(ws->page(), page.data());
    EXPECT_EQ(fake->snapshots, 2);
    EXPECT_EQ(fake->lastTitle, QStringLiteral("Renamed"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(screens.pagesBuilt.size(), 1u);

    // Two quick section changes end on the last one.
    studio->setSection(StudioSection::sound);
    // Each section change builds a page, and the last one wins. The first page is removed by
    // deferred deletion, so it is gone only after DeferredDelete is flushed.
    studio->setSection(StudioSection::review);
    EXPECT_EQ(ws->pageSection(), StudioSection::review);
    EXPECT_EQ(screens.pagesBuilt.back(), StudioSection::review);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());

    // The Pi room goes with its flag and comes back new; a new session renews it.
    EXPECT_NE(ws->piRoomPlace(), nullptr);
    const int rooms = screens.piRoomsBuilt;
    // Hiding the Pi room removes its place. A new session id while it is hidden builds nothing;
    // showing it builds one, and restarting the session builds another.
    studio->setTerminalVisible(false);
    EXPECT_EQ(ws->piRoomPlace(), nullptr);
    studio->setTerminalSessionId(QUuid::createUuid());
    EXPECT_EQ(screens.piRoomsBuilt, rooms);
    studio->setTerminalVisible(true);
    EXPECT_EQ(screens.piRoomsBuilt, rooms + 1);
    studio->restartTerminalSession();
    EXPECT_EQ(screens.piRoomsBuilt, rooms + 2);

    // The inspector is rebuilt when shown again, and its place is between 260 and 380 wide.
    const int inspectors = screens.inspectorsBuilt;
    studio->setInspectorVisible(false);
    EXPECT_EQ(ws->inspectorPlace(), nullptr);
    studio->setInspectorVisible(true);
    EXPECT_EQ(screens.inspectorsBuilt, inspectors + 1);
    EXPECT_GE(ws->inspectorPlace()->width(), 260);
    EXPECT_LE(ws->inspectorPlace()->width(), 380);
}

// Hyphens and underscores become spaces and the first letter is capitalised: "in_review" with
// "fast-preview" gives "In review · Fast preview mode". An empty mode leaves two spaces before
// "mode", and a phase of only whitespace is kept as is.
TEST(StudioWorkspaceViewTest, SubtitleTable) {
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"picture-lock", "local"}, "Picture lock \u00b7 Local mode"},
        {{"in_review", "fast-preview"}, "In review \u00b7 Fast preview mode"},
        {{"brief", ""}, "Brief \u00b7  mode"},
        {{" \t", "studio"}, " \t \u00b7 Studio mode"},
    };
    for (const auto& [words, expected] : cases) {
        reelbase::ZuzaWorkspaceSnapshot snapshot;
        snapshot.project.phase = words.first;
        snapshot.project.production.mode = words.second;
        EXPECT_EQ(StudioWorkspaceView::subtitle(snapshot), QString::fromUtf8(expected));
    }
}

TEST(StudioMenusWhileLoadingTest, TheFilmActionsAreDisabledWhileTheFilmLoadsAsWhileAnActionRuns) {
    // Loads wait at the gate while it is held.
    auto held = std::make_shared<std::atomic<bool>>(false);
    auto gate = std::make_shared<QSemaphore>();
    reelyard::StudioServices services;
    services.environment.arguments = {QStringLiteral("reelyard")};
    services.settings = std::make_shared<reelyard::MemorySettingsStore>();
    services.loadProject = [held, gate](const std::filesystem::path& manifest) {
        if (held->load()) {
            gate->acquire();
        }
        return reelbase::ZuzaProjectLoader::load(manifest);
    };
    StudioModel studio(std::move(services));
    Screens screens;
    StudioMainWindow window(studio, screens.make());
    window.show();
    QApplication::setActiveWindow(&window);
    studio.openProject(fixture("rich"), true);
    ASSERT_TRUE(shelltest::waitLoaded(studio));
    const StudioMenus& menus = *window.menus();
    const QList<QAction*> film = {menus.approve(), menus.advance(), menus.review(), menus.verify(),
                                  menus.push()};
    for (QAction* a : film) {
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
    }

    held->store(true);
    studio.refresh();
    ASSERT_TRUE(studio.isLoading());
    // While the load is held, the film actions are off, but refresh, new, open, the panel toggles
    // and navigation stay on. Ctrl+Return changes no activity.
    for (QAction* a : film) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    for (QAction* a : {menus.refresh(), menus.newZuza(), menus.openZuza(), menus.piRoom(),
                       menus.inspector(), menus.go(0)}) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    const QString activity = studio.activity();
    QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(studio.activity(), activity) << "no approval started";

    // Clearing the flag before the release means any later load passes straight through. The held
    // load then finishes without error, and the film actions come back on.
    held->store(false);
    gate->release();
    ASSERT_TRUE(shelltest::waitLoaded(studio));
    for (QAction* a : film) {
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }
    EXPECT_EQ(studio.errorMessage(), std::nullopt);
}

} // namespace
