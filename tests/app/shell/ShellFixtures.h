/*
 * StudioUnderTest builds a StudioModel on in-memory settings, on a chooser that counts requests
 * and on a platform that records the requests it overrides. OpenFilm copies the rich fixture
 * project into a temporary directory, writes reply files there and names them in environment
 * variables. It then sets the tool executables, opens the copy and waits for the load.
 * OpenFilmWindow, FilmWindow and WelcomeWindow each build a StudioMainWindow on the model and wait
 * for it to become active before a test acts on it.
 */
#pragma once

// What the shell's widget tests share: the studio under test and windows on the rich fixture film.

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
#include "shell/piroom/PiRoom.h"
#include "shell/settings/ExecutableField.h"
#include "shell/settings/StudioSettingsView.h"
#include "shell/settings/ToolStatusRow.h"
#include "shell/welcome/CreateZuzaView.h"
#include "shell/welcome/WelcomeView.h"
#include "shell/window/StudioAlert.h"
#include "shell/window/StudioMainWindow.h"
#include "shell/window/StudioRootView.h"
#include "shell/window/StudioSheetHost.h"
#include "shell/workspace/StudioPageStack.h"
#include "shell/workspace/StudioSidebar.h"
#include "shell/workspace/StudioWorkspaceView.h"
#include "shell/workspace/WorkspaceToolbar.h"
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

namespace shellfixtures {

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;

// Converts a filesystem path to QString through its narrow string form.
inline QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Records each of these platform requests in the public lists so tests can check what was asked
// for; none of the overrides calls the base class.
class RecordingPlatform : public reelyard::HeadlessPlatformServices {
public:
    // The completion callback is ignored and never called.
    void revealInFileManager(const QString& path, std::function<void()>) override {
        revealed << path;
    }
    void copyToClipboard(const QString& text) override { copied << text; }
    // Reports success every time, as openLink does.
    bool openFile(const QString& path) override {
        opened << path;
        return true;
    }
    bool openLink(const QString& url) override {
        links << url;
        return true;
    }
    void showNotification(const QString& title, const QString& body) override {
        notices << title + QStringLiteral(": ") + body;
    }
    QStringList revealed, opened, links, notices, copied;
};

// Cancels, as the default chooser does, and counts how often the open panel was asked for.
class CountingChooser : public reelyard::ProjectChooser {
public:
    std::optional<QString> chooseFile(const reelyard::FileChooserRequest&) override {
        ++asked;
        return std::nullopt;
    }
    int asked = 0;
};

// Members initialize in declaration order, so the settings, chooser and platform exist before the
// model's initializer receives them.
struct StudioUnderTest {
    std::shared_ptr<CountingChooser> chooser = std::make_shared<CountingChooser>();
    std::shared_ptr<reelyard::MemorySettingsStore> settings =
        std::make_shared<reelyard::MemorySettingsStore>();
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    StudioModel model{reelyard::StudioServices{{}, settings, chooser, platform}};
};

// An open copy of the rich fixture whose film tools and runtime are the stand-ins.
class OpenFilm : public ::testing::Test {
protected:
    // dir is declared before spec, status and record, so it exists when their initializers write
    // the reply files; each ScopedEnv is given a variable name and a path inside that directory.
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
        // Works on a copy, so edits such as rewrite leave the shared fixtures untouched.
        std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                              std::filesystem::copy_options::recursive);
        studio.model.setZuzaToolExecutable(q(fakeProgram("vorn-film-tools")));
        studio.model.setVornlineExecutable(q(fakeProgram("vornline")));
        studio.model.setPiExecutable(q(fakeProgram("pi")));
        studio.model.openProject(q(dir.path() / "film/run.json"), true);
        EXPECT_TRUE(shelltest::waitLoaded(studio.model));
    }
    QString manifest() const { return q(dir.path() / "film/run.json"); }

    // Destroyed in reverse order: the studio first, then the ScopedEnv members, then the temporary
    // directory.
    TempDir dir;
    ScopedEnv spec, status, record;
    StudioUnderTest studio;
};

// The whole window on the open film: the application's own screens, with a page that takes
// no focus and a sheet of two fields.
class OpenFilmWindow : public OpenFilm {
protected:
    void SetUp() override {
        StudioSlots screens = StudioSlots::standard();
        screens.page = [](StudioModel&, reelyard::StudioSection, QWidget* parent) -> QWidget* {
            return new QLabel(QStringLiteral("page"), parent);
        };
        // The create sheet becomes a fixed 680 by 300 widget holding two line edits; the
        // completion callback is ignored.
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
        // Activation is requested and then awaited, so focus checks run on an active window.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), shelltest::kHangGuardMs));
        // Waits for the Pi room to build its terminal; on timeout the failure message carries the
        // model's reason that the terminal is unavailable.
        ASSERT_TRUE(waitUntil([&] { return terminal() != nullptr; }))
            << studio.model.terminalUnavailableReason().toStdString();
    }
    // Returns null when the workspace has no Pi room place or no PiRoom inside it, which makes
    // terminal() return null and terminalHasFocus() return false.
    PiRoom* room() const {
        QWidget* place = window->rootView()->workspace()->piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    }
    shellglass::TerminalView* terminal() const { return room() ? room()->terminal() : nullptr; }
    bool terminalHasFocus() const { return terminal() && terminal()->hasFocus(); }
    // Hides the terminal and shows it again; the assertion requires a terminal to exist
    // afterwards.
    void showPiRoomAgain() {
        studio.model.setTerminalVisible(false);
        studio.model.setTerminalVisible(true);
        ASSERT_NE(terminal(), nullptr);
    }

    std::unique_ptr<StudioMainWindow> window;
};

// The whole application window, every screen its own, at a size the user may choose.
class FilmWindow : public OpenFilm {
protected:
    // Resizing before show gives the first layout the chosen size; processEvents then runs the
    // pending work before the test looks.
    void showAt(QSize size) {
        window = std::make_unique<StudioMainWindow>(studio.model, StudioSlots::standard());
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), shelltest::kHangGuardMs));
        QApplication::processEvents();
    }
    StudioInspector* inspector() const { return window->findChild<StudioInspector*>(); }
    // Returns null when the window has no inspector.
    ShotInspector* shot() const { return inspector() ? inspector()->shotInspector() : nullptr; }
    // `widget`'s rectangle in the inspector's visible area.
    QRect inViewport(QWidget* widget) const {
        QWidget* viewport = inspector()->viewport();
        return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    }
    // Five rounds of event processing, for work that posts further events.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    // Rewrites a file of the copied film, replacing each occurrence of from with to.
    void rewrite(const char* file, const std::string& from, const std::string& to) {
        const auto path = dir.path() / "film" / file;
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each search resumes after the inserted text, so a to that contains from is not replaced
        // again.
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        std::ofstream(path, std::ios::trunc) << text;
    }

    std::unique_ptr<StudioMainWindow> window;
};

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
    // Sends the key to the focused widget, or to the window when nothing has focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key(key), modifiers);
    }
    StudioAlert* alert() const { return window->rootView()->alert(); }
    // qobject_cast yields null when the sheet shows something other than a CreateZuzaView, and
    // idea() passes that null on.
    CreateZuzaView* sheet() const {
        return qobject_cast<CreateZuzaView*>(window->rootView()->sheet()->content());
    }
    QPlainTextEdit* idea() const { return sheet() ? sheet()->ideaEditor()->editor() : nullptr; }

    // studio is declared before window, so the window is destroyed before the model it uses.
    StudioUnderTest studio;
    std::unique_ptr<StudioMainWindow> window;
};

} // namespace shellfixtures
