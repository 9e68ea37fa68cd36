#include "FakeTools.h"
#include "ShellTestHelpers.h"

#include "components/EmptyStage.h"
#include "components/StudioButton.h"
#include "components/StudioTextField.h"
#include "model/SettingsStore.h"
#include "shell/ExecutableField.h"
#include "shell/PiRoom.h"
#include "shell/StudioSettingsView.h"
#include "shell/StudioWorkspaceView.h"
#include "shell/ToolStatusRow.h"
#include "shell/WelcomeView.h"
#include "shell/WorkspaceToolbar.h"

#include <shellglass/Availability.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using reelyard::StudioModel;
using reelyard::testing::fakeProgram;
using reelyard::testing::ScopedEnv;
using reelyard::testing::TempDir;
using shelltest::waitUntil;

namespace {

QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class RecordingPlatform : public reelyard::HeadlessPlatformServices {
public:
    void revealInFileManager(const QString& path, std::function<void()>) override {
        revealed << path;
    }
    QStringList revealed;
};

struct StudioUnderTest {
    std::shared_ptr<reelyard::MemorySettingsStore> settings =
        std::make_shared<reelyard::MemorySettingsStore>();
    std::shared_ptr<RecordingPlatform> platform = std::make_shared<RecordingPlatform>();
    StudioModel model{reelyard::StudioServices{{}, settings, {}, platform}};
};

TEST(StudioSettingsView, EditsWriteThroughAndStatusRowsFollow) {
    StudioUnderTest studio;
    StudioSettingsView view(studio.model);
    view.show();
    EXPECT_EQ(view.modelLabel()->text(), "Preparing local agent\u2026");
    const shellglass::Availability engine = shellglass::availability();
    EXPECT_TRUE(view.rendererRow()->status().text.startsWith(engine.available ? engine.engineName
                                                                              : engine.reason));

    ExecutableField* tools = view.field(0);
    tools->field()->selectAll();
    QTest::keyClicks(tools->field(), "/nowhere/tool");
    EXPECT_EQ(studio.model.zuzaToolExecutable(), "/nowhere/tool");
    EXPECT_EQ(studio.settings->string("zuzaToolExecutable"), "/nowhere/tool");
    EXPECT_EQ(view.statusRow(0)->status().text, "Not found");

    const QString fakePi = q(fakeProgram("pi"));
    view.field(2)->setFileChooser([&](QWidget*) { return std::optional<QString>(fakePi); });
    view.field(2)->chooseButton()->click();
    EXPECT_EQ(studio.model.piExecutable(), fakePi);
    EXPECT_EQ(studio.settings->string("piExecutable"), fakePi);
    EXPECT_EQ(view.statusRow(2)->status().text, fakePi);
    EXPECT_EQ(view.statusRow(2)->label(), "Pi agent");

    view.field(2)->setFileChooser([](QWidget*) { return std::optional<QString>(); });
    view.field(2)->chooseButton()->click();
    EXPECT_EQ(studio.model.piExecutable(), fakePi) << "cancelling changes nothing";

    view.field(3)->field()->selectAll();
    QTest::keyClicks(view.field(3)->field(), "storyreel-x");
    EXPECT_EQ(studio.settings->string("storyreelExecutable"), "storyreel-x");

    // A change made elsewhere shows in the field.
    studio.model.setVornlineExecutable(q(fakeProgram("vornline")));
    EXPECT_EQ(view.field(1)->text(), q(fakeProgram("vornline")));
    EXPECT_TRUE(view.statusRow(1)->status().found);
}

// An open copy of the rich fixture whose film tools and runtime are the stand-ins.
class OpenFilm : public ::testing::Test {
protected:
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
        std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                              std::filesystem::copy_options::recursive);
        studio.model.setZuzaToolExecutable(q(fakeProgram("vorn-film-tools")));
        studio.model.setVornlineExecutable(q(fakeProgram("vornline")));
        studio.model.setPiExecutable(q(fakeProgram("pi")));
        studio.model.openProject(q(dir.path() / "film/run.json"), true);
    }
    QString manifest() const { return q(dir.path() / "film/run.json"); }

    TempDir dir;
    ScopedEnv spec, status, record;
    StudioUnderTest studio;
};

TEST_F(OpenFilm, PiRoomLivesExactlyAsLongAsItsSessionIdentity) {
    ASSERT_TRUE(studio.model.snapshot().has_value());
    StudioSlots screens;
    screens.piRoom = [](StudioModel& model, QWidget* parent) -> QWidget* {
        return new PiRoom(model, parent);
    };
    StudioWorkspaceView workspace(studio.model, screens);
    workspace.resize(1200, 800);
    workspace.show();
    auto room = [&] {
        QWidget* place = workspace.piRoomPlace();
        return place ? place->findChild<PiRoom*>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return room() && room()->terminal(); }, 10000))
        << studio.model.terminalUnavailableReason().toStdString();
    QPointer<PiRoom> first = room();
    QPointer<shellglass::TerminalView> firstTerminal = first->terminal();
    EXPECT_EQ(first->currentStatusText().endsWith(QStringLiteral(" \u00b7 LOCAL")) ||
                  first->currentStatusText() == "SESSION ENDED",
              true);

    // The stand-in runtime in the terminal saw the open manifest in its environment.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& run : reelyard::testing::readFakeRecords(dir.path() / "record")) {
            const auto args = run.arguments();
            if (!args.empty() && args[0] == "agent" && args.size() > 1 && args[1] == "start") {
                return true;
            }
        }
        return false;
    }));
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
    EXPECT_EQ(first->dotRole(), Studio::Role::Fail);

    // Reloading the same film keeps the panel and its terminal.
    studio.model.refresh();
    shelltest::spinFor(50);
    EXPECT_EQ(room(), first.data());

    first->restartButton()->click();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() && room() && room()->terminal(); }));
    EXPECT_TRUE(firstTerminal.isNull());

    studio.model.setTerminalVisible(false);
    ASSERT_TRUE(waitUntil([&] { return room() == nullptr; }));
}

TEST_F(OpenFilm, PiRoomWithoutCommandShowsWhy) {
    studio.model.setVornlineExecutable("/nowhere/vornline");
    PiRoom room(studio.model);
    room.show();
    EXPECT_EQ(room.terminal(), nullptr);
    EXPECT_FALSE(room.unavailableNotice()->isHidden());
    EXPECT_EQ(room.restartButton()->toolTip(), "Restart Pi session");
    const QUuid before = studio.model.terminalSessionId();
    room.restartButton()->click();
    EXPECT_NE(studio.model.terminalSessionId(), before);
}

TEST_F(OpenFilm, ToolbarTogglesFlipTheirFlagsAndRevealSelectsTheManifest) {
    WorkspaceToolbar toolbar(studio.model);
    toolbar.show();
    EXPECT_TRUE(toolbar.busyIndicator()->isHidden());
    for (int round = 0; round < 2; ++round) {
        const bool visible = studio.model.terminalVisible();
        EXPECT_EQ(toolbar.piRoomButton()->toolTip(), WorkspaceToolbar::piRoomToggle(visible).help);
        toolbar.piRoomButton()->click();
        EXPECT_EQ(studio.model.terminalVisible(), !visible);
        const bool inspector = studio.model.inspectorVisible();
        toolbar.inspectorButton()->click();
        EXPECT_EQ(studio.model.inspectorVisible(), !inspector);
        EXPECT_EQ(toolbar.inspectorButton()->toolTip(),
                  WorkspaceToolbar::inspectorToggle(!inspector).help);
    }
    QStringList items;
    for (QAction* action : toolbar.moreMenu()->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(items, QStringList({"Recover interrupted work", "Reveal project in file manager", "-",
                                  "Close project"}));
    toolbar.moreMenu()->actions()[1]->trigger();
    EXPECT_EQ(studio.platform->revealed, QStringList{manifest()});
    toolbar.moreMenu()->actions()[3]->trigger();
    EXPECT_FALSE(studio.model.snapshot().has_value());
}

TEST(WelcomeView, EntranceThenReturnStartsAFilmUnlessTheSheetIsUp) {
    StudioUnderTest studio;
    WelcomeView welcome(studio.model);
    for (int block = 0; block < 5; ++block) {
        EXPECT_EQ(welcome.blockProgress(block), 0.0);
    }
    welcome.resize(1400, 900);
    welcome.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&welcome));
    shelltest::spinFor(150);
    EXPECT_GT(welcome.blockProgress(0), 0.0);
    EXPECT_EQ(welcome.blockProgress(4), 0.0) << "the card waits 0.3 s";
    ASSERT_TRUE(waitUntil([&] { return welcome.blockProgress(4) == 1.0; }, 3000));
    for (int block = 0; block < 5; ++block) {
        EXPECT_EQ(welcome.blockProgress(block), 1.0);
    }

    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_TRUE(studio.model.showCreateZuza());
    studio.model.setShowCreateZuza(false);
    welcome.startButton()->click();
    EXPECT_TRUE(studio.model.showCreateZuza());
    studio.model.setShowCreateZuza(true);
    bool started = false;
    QObject::connect(&studio.model, &StudioModel::showCreateZuzaChanged, [&] { started = true; });
    QTest::keyClick(&welcome, Qt::Key_Return);
    EXPECT_FALSE(started) << "while the sheet is up Return is the sheet's";
}

} // namespace
