/*
 * Tests how StudioModel prepares a Pi room for an open film and publishes it. Preparation runs
 * vorn-film-tools to print a launch command and vornline to report agent status, then derives a
 * terminal command, an environment and a model label from their replies. A failure of either
 * program becomes the setup error, and a Pi path that does not resolve stops preparation before
 * any program runs. Several tests hold vornline's reply with hold and release, so that closes,
 * reopens, reloads and restarts land while a preparation is under way. These tests check that only
 * the preparation for the project still open publishes anything.
 */
#include "ModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

using Strings = std::vector<std::string>;

// Members initialize in declaration order, so harness exists before its temporary folder is used
// to make the two projects, film and other.
class PiRoom : public ::testing::Test {
protected:
    StudioHarness harness;
    std::filesystem::path manifest = makeProject(harness.dir().path() / "film");
    std::filesystem::path other = makeProject(harness.dir().path() / "other");
};

TEST_F(PiRoom, PreparationAsksBothProgramsAndPublishesTheRoom) {
    StudioModel& model = harness.startPrepared(manifest);
    ASSERT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSetupError(), std::nullopt);

    // Exactly one run of each program is expected. The film-tools call passes the manifest and the
    // fake pi and plugin paths with --print-command, and vornline is asked only for its JSON
    // status.
    const auto tools = harness.runs("vorn-film-tools");
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools.front().arguments(),
              (Strings{"agent", "--run-manifest", manifest.string(), "--pi-command",
                       fakeProgram("pi").string(), "--plugin-command",
                       fakeProgram("vorn-film-tools").string(), "--print-command"}));
    const auto runtime = harness.runs("vornline");
    ASSERT_EQ(runtime.size(), 1u);
    EXPECT_EQ(runtime.front().arguments(), (Strings{"agent", "status", "--json"}));

    const QString vornline = qs(fakeProgram("vornline"));
    const QString pi = qs(fakeProgram("pi"));
    // Every argument is single-quoted and the arguments are joined by spaces; this test sets
    // neither the model id, the working directory nor the prompt.
    EXPECT_EQ(model.terminalCommand(),
              "'" + vornline +
                  "' 'agent' 'start' '--inline' '--no-bootstrap' '--model' 'qwen-32b' "
                  "'--pi-path' '" +
                  pi +
                  "' '--working-directory' '/films/alpha' '--prompt' 'Work on the film' "
                  "'--pi-argument' '--mode' '--pi-argument' 'rpc'");
    const QMap<QString, QString> environment{{"PI_HOME", "/pi"},
                                             {"VORN_ZUZA_TOOLS_PI_MODEL", "qwen-32b"},
                                             {"VORN_ZUZA_TOOLS_PI_PROVIDER", "vorn-line"}};
    EXPECT_EQ(model.terminalEnvironment(), environment);
    // The label is the model's display name and its id joined by a middle dot.
    EXPECT_EQ(model.piRoomModelLabel(), QString::fromUtf8("Qwen 32B \u00B7 qwen-32b"));
}

TEST_F(PiRoom, WithoutARoomTheDerivedValuesAreEmpty) {
    StudioModel& model = harness.start();
    EXPECT_EQ(model.terminalCommand(), std::nullopt);
    EXPECT_TRUE(model.terminalEnvironment().isEmpty());
    // With no room, the label is the same placeholder shown after a failed preparation.
    EXPECT_EQ(model.piRoomModelLabel(), QString::fromUtf8("Preparing local agent\u2026"));
}

TEST_F(PiRoom, FailuresBecomeTheSetupError) {
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
        std::string expected;
    } cases[] = {
        {"no startable model",
         {{"FAKE_VORNLINE_STDOUT",
           R"({"models": [{"id": "a", "displayName": "A", "installed": true,
               "recommendedUnifiedMemoryGB": 8, "servingEngine": "x", "startableByVornline": false}],
               "pi": {"installed": false}})"},
          {"FAKE_VORNLINE_REPLY_DIR", "/nonexistent"},
          {"FAKE_VORNLINE_REPLY", "/dev/null"}},
         "The selected vornline build did not report an installed, startable local agent model."},
        {"both fail: the launch request's text",
         {{"FAKE_VORN_FILM_TOOLS_EXIT", "1"},
          {"FAKE_VORN_FILM_TOOLS_STDERR", "no agent\n"},
          {"FAKE_VORNLINE_EXIT", "2"},
          {"FAKE_VORNLINE_STDERR", "no status\n"}},
         "no agent\n"},
        {"status fails", {{"FAKE_VORNLINE_EXIT", "2"}}, "Zuza command exited 2."},
    };
    // Each case gets its own harness, so the fake-program environment set for one case never
    // reaches the next.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StudioHarness local;
        for (const auto& [name, value] : test.env)
            local.env(name, value);
        StudioModel& model = local.startPrepared(makeProject(local.dir().path() / "film"));
        // The case table fixes a precedence: when both programs fail, the launch request's stderr
        // wins over the status failure; a status failure alone gives the exit-code text; a model
        // that is not startable gives its own message.
        EXPECT_FALSE(model.hasPiRoomConfiguration());
        EXPECT_EQ(model.terminalSetupError(), QString::fromStdString(test.expected));
        // With a setup error present, the unavailable reason repeats it word for word.
        EXPECT_EQ(model.terminalUnavailableReason(), QString::fromStdString(test.expected));
        EXPECT_EQ(model.piRoomModelLabel(), QString::fromUtf8("Preparing local agent\u2026"));
    }
}

TEST_F(PiRoom, APiThatDoesNotResolveFailsBeforeAnyProgramRuns) {
    harness.settings().setString(settingsKeys::piExecutable, "/nowhere/pi");
    StudioModel& model = harness.startPrepared(manifest);
    // The Pi path is checked first, so neither program runs when it does not resolve.
    EXPECT_EQ(model.terminalUnavailableReason(), "Required executable not found: /nowhere/pi");
    EXPECT_TRUE(harness.runs("vorn-film-tools").empty());
    EXPECT_TRUE(harness.runs("vornline").empty());

    // Without a project nothing is prepared, and the error stays.
    model.closeProject();
    model.setPiExecutable("/elsewhere/pi");
    EXPECT_EQ(model.terminalSetupError(), std::nullopt) << "closing cleared it";
}

// With no project there is never a setup error, so the reason comes from executable resolution
// alone. It is checked in a fixed order: film tools, then vornline, then Pi. Only when all three
// resolve does it fall back to the preparing message.
TEST_F(PiRoom, UnavailableReasonWithoutASetupError) {
    const std::string tools = fakeProgram("vorn-film-tools").string();
    const std::string vornline = fakeProgram("vornline").string();
    const std::string pi = fakeProgram("pi").string();
    const struct {
        const char* name;
        std::string tools, vornline, pi;
        const char* expected;
    } cases[] = {
        {"film tools first", "/no/tools", vornline, "/no/pi",
         "Set a valid vorn-film-tools executable in Settings."},
        {"then vornline", tools, "/no/vornline", "/no/pi",
         "Set the branch-built vornline executable in Settings."},
        {"then Pi", tools, vornline, "/no/pi",
         "Set a valid Pi executable in Settings. Vornline-managed Pi installations are detected "
         "automatically."},
        {"all resolve", tools, vornline, pi,
         "Preparing the branch-built vornline provider and film harness\u2026"},
    };
    StudioModel& model = harness.start(); // no project: no preparation, no setup error
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        model.setZuzaToolExecutable(QString::fromStdString(test.tools));
        model.setVornlineExecutable(QString::fromStdString(test.vornline));
        model.setPiExecutable(QString::fromStdString(test.pi));
        drainBackground(); // resolved off the GUI thread
        EXPECT_EQ(model.terminalUnavailableReason(), QString::fromUtf8(test.expected));
    }
}

TEST_F(PiRoom, APreparationForAProjectNoLongerOpenPublishesNothing) {
    const struct {
        const char* name;
        std::function<void(StudioModel&)> change;
        bool failing;
    } cases[] = {
        {"closed, success", [](StudioModel& m) { m.closeProject(); }, false},
        {"closed, failure", [](StudioModel& m) { m.closeProject(); }, true},
        {"superseded by a new preparation, failure", [](StudioModel& m) { m.preparePiRoom(); },
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StudioHarness local;
        // Holding vornline keeps its status run from finishing, so the change below lands while
        // that preparation is still open.
        local.hold("VORNLINE");
        if (test.failing)
            local.env("FAKE_VORNLINE_EXIT", "5");
        const auto film = makeProject(local.dir().path() / "film");
        StudioEnvironment environment;
        environment.arguments = {"reelyard", "--run-manifest", qs(film)};
        StudioModel& model = local.start(environment);
        ASSERT_TRUE(waitUntil([&] { return local.runs("vornline").size() == 1; }));

        // The spies are created after vornline has started, so they count only what follows the
        // change.
        QSignalSpy sessions(&model, &StudioModel::terminalSessionIdChanged);
        QSignalSpy rooms(&model, &StudioModel::piRoomConfigurationChanged);
        QSignalSpy errors(&model, &StudioModel::terminalSetupErrorChanged);
        test.change(model);
        local.release();
        drainBackground();
        // Let a second preparation (if any) finish too.
        if (model.hasProject())
            local.waitForPiRoom();
        if (!model.hasProject()) {
            EXPECT_EQ(sessions.count(), 0);
            EXPECT_EQ(rooms.count(), 0);
            EXPECT_EQ(errors.count(), 0);
        } else {
            // Only the newer preparation's failure is shown, once.
            EXPECT_EQ(errors.count(), 1);
            EXPECT_EQ(model.terminalSetupError(), "Zuza command exited 5.");
        }
        EXPECT_FALSE(model.hasPiRoomConfiguration());
    }
}

TEST_F(PiRoom, ACancelledPreparationStartsNoFurtherProgram) {
    StudioModel& model = harness.start();
    // The open starts the preparation by resolving the programs; the film is closed
    // before that step's result is handed over, so before any request.
    std::optional<BeforeNextDelivery> close;
    // The close is armed once, at the first snapshot that shows the project. Checking that close
    // is still empty keeps later snapshot changes from arming another.
    QObject::connect(&model, &StudioModel::snapshotChanged, &model, [&] {
        if (model.hasProject() && !close)
            close.emplace([&] { model.closeProject(); });
    });
    harness.open(qs(manifest), true);
    ASSERT_TRUE(waitUntil([&] { return close && close->done(); }));
    drainBackground();
    EXPECT_TRUE(harness.runs("vorn-film-tools").empty());
    EXPECT_TRUE(harness.runs("vornline").empty());
    EXPECT_FALSE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSetupError(), std::nullopt);
}

TEST_F(PiRoom, AnotherProjectOpenedWhileRequestsRunGetsOnlyItsOwnRoom) {
    harness.hold("VORNLINE");
    StudioModel& model = harness.start();
    harness.open(qs(manifest), true);
    ASSERT_TRUE(waitUntil([&] { return harness.runs("vornline").size() == 1; }));
    harness.open(qs(other), true);
    // The session is read after the second open, so the published room must carry an identity
    // newer than this one.
    const QUuid session = model.terminalSessionId();
    ASSERT_TRUE(waitUntil([&] { return harness.runs("vornline").size() == 2; }));
    QSignalSpy rooms(&model, &StudioModel::piRoomConfigurationChanged);
    harness.release();
    ASSERT_TRUE(harness.waitForPiRoom());
    drainBackground();
    // Two preparations ran, but only the one for the project still open publishes a room.
    EXPECT_EQ(rooms.count(), 1);
    EXPECT_NE(model.terminalSessionId(), session);
    const auto launches = harness.runs("vorn-film-tools");
    ASSERT_EQ(launches.size(), 2u);
    // Index 2 is the --run-manifest value (agent, --run-manifest, path), so the two launches were
    // asked for different films.
    EXPECT_NE(launches[0].arguments().at(2), launches[1].arguments().at(2));
}

// A folder written while the room is being prepared (an agent or a tool at work) reloads the
// film; the preparation under way goes on, not started again for each reload.
TEST_F(PiRoom, AReloadWhileTheRoomIsPreparedLetsThePreparationFinish) {
    harness.hold("VORNLINE");
    StudioModel& model = harness.start();
    harness.open(qs(manifest), true);
    ASSERT_TRUE(waitUntil([&] { return harness.runs("vornline").size() == 1; }));
    // Each refresh reloads the film while vornline is held; none may start the programs again, as
    // the counts of 1 below show.
    for (int i = 0; i < 3; ++i)
        harness.refresh();
    harness.release();
    ASSERT_TRUE(harness.waitForPiRoom());
    drainBackground();
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(harness.runs("vornline").size(), 1u);
    EXPECT_EQ(harness.runs("vorn-film-tools").size(), 1u);
}

// Reacts to the model as the workspace and its Pi room panel do: a new room
// for every session identity, which starts its terminal in the open project's
// folder as soon as the model has a command; a replaced room hears no more.
class PiRoomStandIn {
public:
    // The command, the folder and the manifest are taken together at launch, so a test can see
    // whether they belong to the same film.
    struct Launch {
        QString command;
        std::filesystem::path folder;
        QString runManifest;
    };

    explicit PiRoomStandIn(StudioModel& model) : model_(model) {
        QObject::connect(&model, &StudioModel::terminalSessionIdChanged, &context_,
                         [this] { renew(); });
        for (auto signal : {&StudioModel::piRoomConfigurationChanged, &StudioModel::snapshotChanged,
                            &StudioModel::changed})
            QObject::connect(&model, signal, &context_, [this] { sync(); });
        renew();
    }

    std::vector<Launch> launches;

private:
    // A new session identity allows exactly one new launch.
    void renew() {
        launched_ = false;
        sync();
    }
    void sync() {
        const auto command = model_.terminalCommand();
        // The launch waits for both a command and a snapshot, and launched_ keeps it to one launch
        // per session.
        if (launched_ || !command || !model_.snapshot())
            return;
        launched_ = true;
        launches.push_back({*command, model_.snapshot()->root, qs(model_.snapshot()->runManifest)});
    }

    StudioModel& model_;
    QObject context_;
    bool launched_ = false;
};

TEST_F(PiRoom, OpeningAnotherFilmNeverLaunchesWithTheFirstFilmsConfiguration) {
    // Builds the JSON the fake film tools print: a pi command carrying the prompt, and the film's
    // folder as cwd.
    const auto reply = [](const std::filesystem::path& folder, const std::string& prompt) {
        return R"({"command": ["pi", ")" + prompt + R"("], "cwd": ")" + folder.string() +
               R"(", "environment": {}})";
    };
    // Written before start so the first room gets Film A. The reply is rewritten after that
    // preparation, so only a preparation for the second film can carry Film B.
    harness.dir().write("replies-tools/agent.json", reply(manifest.parent_path(), "Film A"));
    StudioModel& model = harness.startPrepared(manifest);
    ASSERT_TRUE(model.hasPiRoomConfiguration());
    drainBackground();
    harness.dir().write("replies-tools/agent.json", reply(other.parent_path(), "Film B"));

    PiRoomStandIn room(model);
    ASSERT_EQ(room.launches.size(), 1u) << "the first film's room is running";
    // Cleared so that only launches caused by opening the second film are counted.
    room.launches.clear();

    harness.open(qs(other), true);
    ASSERT_TRUE(harness.waitForPiRoom());
    ASSERT_TRUE(model.hasPiRoomConfiguration());
    drainBackground();

    ASSERT_EQ(room.launches.size(), 1u);
    const auto& launch = room.launches.front();
    EXPECT_EQ(launch.folder, other.parent_path());
    EXPECT_EQ(launch.runManifest, qs(other));
    EXPECT_TRUE(launch.command.contains("'Film B'")) << launch.command.toStdString();
    // No part of the command may point at the first film's folder.
    EXPECT_FALSE(launch.command.contains(qs(manifest.parent_path())));
}

TEST_F(PiRoom, RestartingTheSessionGivesANewIdentity) {
    StudioModel& model = harness.startPrepared(manifest);
    QSignalSpy sessions(&model, &StudioModel::terminalSessionIdChanged);
    const QUuid before = model.terminalSessionId();
    model.restartTerminalSession();
    // A restart emits exactly one identity change and keeps the prepared configuration.
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_NE(model.terminalSessionId(), before);
    EXPECT_TRUE(model.hasPiRoomConfiguration());
}

} // namespace
} // namespace reelyard::testing
