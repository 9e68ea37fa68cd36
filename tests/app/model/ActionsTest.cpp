/*
 * Tests the studio model's actions against fake film-tools, Pi, vornline and Storyreel programs.
 * It checks the argument vectors and environment each action passes, the busy texts it shows, how
 * its failures reach errorMessage, and what it reloads or keeps afterwards. The Actions fixture
 * builds a rich project, writes the handoff export reply and starts the model prepared, so each
 * test begins idle with a configured Pi room. runToEnd records every activity change during one
 * action and waits for the harness to go idle. Holds and environment variables set before an
 * action decide when the fake program exits and with what status; drainBackground runs first so
 * earlier background runs finish before any counting.
 */
#include "ModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

using Strings = std::vector<std::string>;

// Gives every test a fresh harness and project. SetUp asserts that the Pi room is configured
// because advance and review refuse to run without one.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        manifest = makeProject(harness.dir().path() / "film", "rich");
        // This handoff path is the one the export and import runs are later expected to carry as
        // arguments.
        harness.writeExportReply(handoff());
        harness.startPrepared(manifest);
        ASSERT_TRUE(model().hasPiRoomConfiguration());
    }

    StudioModel& model() { return harness.model(); }
    std::filesystem::path handoff() const {
        return manifest.parent_path() / "exports/storyreel/zuza-storyreel-handoff.json";
    }
    // Path of the fake program with this name, compared against the --pi-command the model passes.
    std::string fakePath(const char* name) const { return fakeProgram(name).string(); }

    // Runs an action to its end and gives the busy texts it showed.
    QStringList runToEnd(const std::function<void()>& action) {
        QStringList activities;
        // Appends each new activity as it changes, so a plain action records its busy text and
        // then the empty string when it ends.
        auto connection = QObject::connect(&model(), &StudioModel::activityChanged,
                                           [&] { activities << model().activity(); });
        action();
        EXPECT_TRUE(harness.waitIdle());
        // Disconnecting before returning matters: the lambda holds the local list by reference,
        // and that list is gone once this function returns.
        QObject::disconnect(connection);
        return activities;
    }

    StudioHarness harness;
    std::filesystem::path manifest;
};

// Pairs each action with its expected busy text, argument vector and Pi provider and model
// environment. Only advance and review pass the Pi command and set provider and model.
TEST_F(Actions, FilmToolsActionsRunTheirArgumentVectors) {
    const std::string run = manifest.string();
    const std::string pi = fakePath("pi");
    // Reroll's shot and note are expected to pass through unchanged, leading and trailing
    // whitespace and newline included.
    const struct {
        const char* name;
        std::function<void(StudioModel&)> call;
        const char* busyText;
        Strings arguments;
        std::optional<std::string> provider;
        std::optional<std::string> model;
    } cases[] = {
        {"approve",
         [](StudioModel& m) { m.approve("picture-lock"); },
         "Recording picture-lock approval\u2026",
         {"approve", run, "--gate", "picture-lock", "--note",
          "Explicitly approved in Reelyard after reviewing the current evidence.", "--approved-by",
          "Ada Lovelace"},
         {},
         {}},
        {"advance",
         [](StudioModel& m) { m.advance(); },
         "Pi and the studio are advancing the film\u2026",
         {"run", run, "--pi-command", pi},
         "vorn-line",
         "qwen-32b"},
        {"review",
         [](StudioModel& m) { m.review(); },
         "Running technical and independent creative review\u2026",
         {"review", run, "--pi-command", pi},
         "vorn-line",
         "qwen-32b"},
        {"reroll",
         [](StudioModel& m) { m.reroll(" S02 ", "  warmer light\n"); },
         "Preparing a targeted reroll\u2026",
         {"reroll", run, "--shot", " S02 ", "--note", "  warmer light\n"},
         {},
         {}},
        {"recover",
         [](StudioModel& m) { m.recover(); },
         "Recovering interrupted studio work\u2026",
         {"recover", run},
         {},
         {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::size_t before = harness.runs("vorn-film-tools").size();
        const QStringList activities = runToEnd([&] { test.call(model()); });
        // Exactly two changes are expected: the busy text at the start and the empty string at the
        // end, with nothing in between.
        EXPECT_EQ(activities, (QStringList{QString::fromUtf8(test.busyText), ""}));
        EXPECT_EQ(model().errorMessage(), std::nullopt);
        const auto runs = harness.runs("vorn-film-tools");
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.back().arguments(), test.arguments);
        // An empty expected optional requires env() to give no value for that variable in the run.
        EXPECT_EQ(runs.back().env("VORN_ZUZA_TOOLS_PI_PROVIDER"), test.provider);
        EXPECT_EQ(runs.back().env("VORN_ZUZA_TOOLS_PI_MODEL"), test.model);
    }
}

TEST_F(Actions, ApproveWithoutARecordedNameUsesTheFallback) {
    // With the platform's recorded name cleared, approve still ends its argument vector with a
    // name: the fallback.
    harness.platform().name.clear();
    runToEnd([&] { model().approve("brief"); });
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments().back(), "Linux user");
}

TEST(ActionReload, SuccessReloadsTheProject) {
    StudioHarness harness;
    // The project file lives in a subfolder, out of the watcher's sight, so
    // only the action's own reload can see it change.
    const auto manifest = makeProject(harness.dir().path() / "film", "rich");
    const auto folder = manifest.parent_path();
    std::filesystem::create_directories(folder / "data");
    std::filesystem::rename(folder / "film-project.json", folder / "data" / "film-project.json");
    // The link keeps film-project.json reachable at its usual path while the real file sits in
    // data/.
    std::filesystem::create_symlink("data/film-project.json", folder / "film-project.json");
    StudioModel& model = harness.startPrepared(manifest);
    ASSERT_EQ(model.pendingGate(), "picture-lock");

    // This changes the project behind the link. pendingGate still reading picture-lock after
    // draining shows that nothing reloaded on its own.
    makeProject(folder / "data", "rich", {{"picture-lock", "approved"}});
    drainBackground();
    EXPECT_EQ(model.pendingGate(), "picture-lock");
    model.approve("picture-lock");
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    // Only the reload that follows the successful approve can have cleared the pending gate.
    EXPECT_EQ(model.pendingGate(), std::nullopt);
}

// Verify runs an export, then a --dry-run import, and stores only a validation. Push repeats the
// import without --dry-run and stores a receipt.
TEST_F(Actions, HandoffVerifyAndPushKeepTheirReceipts) {
    runToEnd([&] { model().validateStoryreelHandoff(); });
    ASSERT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"export-storyreel", manifest.string(), "--output", handoff().string()}));
    EXPECT_EQ(harness.runs("storyreel").back().arguments(),
              (Strings{"production", "import-film", handoff().string(), "--dry-run", "--output",
                       "json"}));
    ASSERT_TRUE(model().hasHandoffValidation());
    EXPECT_EQ(model().handoffValidation()->projectId, "p1");
    EXPECT_FALSE(model().hasHandoffReceipt());

    const QStringList activities = runToEnd([&] { model().publishToStoryreel(); });
    EXPECT_EQ(activities.front(),
              QString::fromUtf8("Verifying assets and publishing to Storyreel\u2026"));
    EXPECT_EQ(harness.runs("storyreel").back().arguments(),
              (Strings{"production", "import-film", handoff().string(), "--output", "json"}));
    ASSERT_TRUE(model().hasHandoffReceipt());
    EXPECT_EQ(model().handoffReceipt()->importedAssets, 12);

    // A failing push keeps the earlier receipt.
    drainBackground();
    // Exit 4 from the fake Storyreel fails the push, and the status is reported in the message;
    // both earlier results must survive.
    harness.env("FAKE_STORYREEL_EXIT", "4");
    runToEnd([&] { model().publishToStoryreel(); });
    EXPECT_EQ(model().errorMessage(), "Zuza command exited 4.");
    EXPECT_TRUE(model().hasHandoffReceipt());
    EXPECT_TRUE(model().hasHandoffValidation());
}

// A failing export ends the action before any Storyreel run, and its standard error is shown
// exactly as written.
TEST_F(Actions, AFailedExportSkipsStoryreel) {
    drainBackground();
    harness.env("FAKE_VORN_FILM_TOOLS_STDERR", "export refused\n");
    harness.env("FAKE_VORN_FILM_TOOLS_EXIT", "2");
    runToEnd([&] { model().validateStoryreelHandoff(); });
    EXPECT_EQ(model().errorMessage(), "export refused\n");
    EXPECT_TRUE(harness.runs("storyreel").empty());
    EXPECT_FALSE(model().hasHandoffValidation());
}

TEST_F(Actions, AnExportWhoseReceiptSaysItFailedIsNeitherVerifiedNorPushed) {
    runToEnd([&] { model().validateStoryreelHandoff(); });
    runToEnd([&] { model().publishToStoryreel(); });
    ASSERT_TRUE(model().hasHandoffValidation());
    ASSERT_TRUE(model().hasHandoffReceipt());
    const auto validation = model().handoffValidation();
    const auto receipt = model().handoffReceipt();
    const auto imports = harness.runs("storyreel").size();

    // Fills the manifest placeholder and turns the ok flag to false, so the export program exits
    // normally but its reply reports failure. Each replaced length, 10, equals the length of the
    // text found, so only that text is swapped.
    std::string refused = exportReplyTemplate;
    refused.replace(refused.find("@MANIFEST@"), 10, handoff().string());
    refused.replace(refused.find("\"ok\": true"), 10, "\"ok\": false");
    harness.dir().write("replies-tools/export-storyreel.json", refused);
    // Both actions must stop at the refused export, before Storyreel runs, and leave the stored
    // validation and receipt as they were.
    for (auto action : {&StudioModel::validateStoryreelHandoff, &StudioModel::publishToStoryreel}) {
        runToEnd([&] { (model().*action)(); });
        EXPECT_EQ(model().errorMessage(), "The film tools could not export the Storyreel handoff.");
    }
    EXPECT_EQ(harness.runs("storyreel").size(), imports) << "nothing verified or imported";
    EXPECT_EQ(model().handoffValidation(), validation);
    EXPECT_EQ(model().handoffReceipt(), receipt);
}

// Results survive closing and reopening the same film, and are not shown for a different film.
TEST_F(Actions, ReceiptsBelongToTheirFilm) {
    runToEnd([&] { model().publishToStoryreel(); });
    ASSERT_TRUE(model().hasHandoffReceipt());

    model().closeProject();
    EXPECT_TRUE(model().hasHandoffReceipt()) << "closing keeps them";
    harness.open(qs(manifest), true);
    EXPECT_TRUE(model().hasHandoffReceipt()) << "the same film again";

    const auto other = makeProject(harness.dir().path() / "other");
    harness.open(qs(other), true);
    EXPECT_FALSE(model().hasHandoffReceipt());
    EXPECT_FALSE(model().hasHandoffValidation());
}

// Storyreel is held so the other film opens before the push ends. The late receipt must not be
// stored for that film, and no error appears.
TEST_F(Actions, AReceiptArrivingAfterAnotherFilmWasOpenedIsNotStoredForIt) {
    drainBackground();
    harness.hold("STORYREEL");
    model().publishToStoryreel();
    ASSERT_TRUE(waitUntil([&] { return harness.runs("storyreel").size() == 1; }));
    const auto other = makeProject(harness.dir().path() / "other");
    harness.open(qs(other), true);
    harness.release();
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(model().snapshot()->runManifest, other);
    EXPECT_FALSE(model().hasHandoffReceipt());
}

// While an action runs the user may open another film. What the window says of the action
// names the film it runs on while another film (or none) is shown, and its end reads nothing
// but that film.
TEST(ActionOnAnotherFilm, ItsActivityAndFailureNameTheFilmItRanOn) {
    enum class Then { otherFilm, backAgain, closed };
    const struct {
        const char* name;
        Then then;
        bool fails;
    } cases[] = {
        {"another film opened, the action fails", Then::otherFilm, true},
        {"another film opened, the action succeeds", Then::otherFilm, false},
        {"the film opened again before the action fails", Then::backAgain, true},
        {"the film closed, the action fails", Then::closed, true},
    };
    const char* failure = "approve: queue full after recording the approval\n";
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StudioHarness harness;
        GatedLoader loads; // only to see which films are read
        loads.openGate();
        // Installed before startPrepared so every load, the first one included, is counted.
        harness.loadProject = loads.function();
        const auto alpha =
            makeProject(harness.dir().path() / "alpha", "minimal", {{"brief", "pending"}}, "Alpha");
        const auto beta =
            makeProject(harness.dir().path() / "beta", "minimal", {{"brief", "pending"}}, "Beta");
        StudioModel& model = harness.startPrepared(alpha);
        drainBackground();
        if (test.fails) {
            harness.env("FAKE_VORN_FILM_TOOLS_EXIT", "1");
            harness.env("FAKE_VORN_FILM_TOOLS_STDERR", failure);
        }
        // Holds the film-tools run so that the film switch happens while approve is still running.
        harness.hold("VORN_FILM_TOOLS");
        const std::size_t runs = harness.runs("vorn-film-tools").size();
        model.approve("brief");
        ASSERT_TRUE(waitUntil([&] { return harness.runs("vorn-film-tools").size() > runs; }));
        switch (test.then) {
        case Then::otherFilm:
            harness.open(beta);
            break;
        case Then::backAgain:
            harness.open(beta);
            harness.open(alpha);
            break;
        case Then::closed:
            model.closeProject();
            break;
        }
        // In backAgain Alpha is shown again, so the busy line drops the film suffix and a failure
        // arrives as the bare standard error.
        const bool away = test.then != Then::backAgain;
        EXPECT_TRUE(model.isBusy()) << "one action at a time";
        EXPECT_EQ(model.activity().toStdString(),
                  away ? "Recording brief approval\u2026 \u2014 \u201CAlpha\u201D"
                       : "Recording brief approval\u2026");

        // Loads counted from here on come after the release, that is, from the action's end and
        // what follows it.
        const int read = loads.asked();
        harness.release();
        ASSERT_TRUE(harness.waitIdle());
        drainBackground();
        std::optional<QString> error;
        if (test.fails)
            error = away ? "\u201CAlpha\u201D (" + qs(alpha.parent_path()) + "): " + failure
                         : QString(failure);
        EXPECT_EQ(model.errorMessage(), error);
        EXPECT_EQ(model.activity(), "");
        for (int load = read; load < loads.asked(); ++load)
            EXPECT_NE(loads.manifest(load), beta) << "the action wrote nothing in the film shown";
        if (test.then == Then::otherFilm) {
            EXPECT_EQ(model.snapshot()->runManifest, beta);
        }
    }
}

// The stale error must already be gone when recover returns, before the held program has run, and
// must stay gone while it runs.
TEST_F(Actions, StartingAnActionClearsTheErrorBeforeTheProgramRuns) {
    drainBackground();
    harness.hold("VORN_FILM_TOOLS");
    model().setErrorMessage(QStringLiteral("from before"));
    model().recover();
    EXPECT_EQ(model().errorMessage(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return harness.runs("vorn-film-tools").size() >= 2; }));
    EXPECT_EQ(model().errorMessage(), std::nullopt) << "while the program runs";
    harness.release();
    ASSERT_TRUE(harness.waitIdle());
}

// An exit status with no standard error, a standard error as written, and death by a signal each
// produce their own message.
TEST_F(Actions, FailureTextsReachTheErrorMessage) {
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
        const char* expected;
    } cases[] = {
        {"exit status without standard error",
         {{"FAKE_VORN_FILM_TOOLS_EXIT", "3"}},
         "Zuza command exited 3."},
        {"standard error as written",
         {{"FAKE_VORN_FILM_TOOLS_EXIT", "1"}, {"FAKE_VORN_FILM_TOOLS_STDERR", "boom\n"}},
         "boom\n"},
        {"killed by a signal",
         {{"FAKE_VORN_FILM_TOOLS_SIGNAL", "9"}},
         "Zuza command was killed by signal 9."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        drainBackground();
        for (const auto& [name, value] : test.env)
            harness.env(name, value);
        runToEnd([&] { model().recover(); });
        EXPECT_EQ(model().errorMessage(), test.expected);
        EXPECT_FALSE(model().isBusy());
        EXPECT_EQ(model().activity(), "");
        drainBackground();
        // All three fake settings are reset so that the next case starts from a program that
        // succeeds.
        harness.env("FAKE_VORN_FILM_TOOLS_EXIT", "0");
        harness.env("FAKE_VORN_FILM_TOOLS_STDERR", "");
        harness.env("FAKE_VORN_FILM_TOOLS_SIGNAL", "");
    }

    // A film-tools path that does not exist fails the action with that path in the message.
    model().setZuzaToolExecutable("/nowhere/vorn-film-tools");
    runToEnd([&] { model().recover(); });
    EXPECT_EQ(model().errorMessage(), "Required executable not found: /nowhere/vorn-film-tools");
}

// While recover is held, other actions return without changing the activity or the error; the
// signal spies would catch any change.
TEST_F(Actions, ASecondActionWhileBusyChangesNothing) {
    drainBackground();
    harness.hold("VORN_FILM_TOOLS");
    const auto started = harness.runs("vorn-film-tools").size();
    model().recover();
    ASSERT_TRUE(model().isBusy());
    ASSERT_TRUE(waitUntil([&] { return harness.runs("vorn-film-tools").size() == started + 1; }));

    QSignalSpy activity(&model(), &StudioModel::activityChanged);
    QSignalSpy error(&model(), &StudioModel::errorMessageChanged);
    model().approve("brief");
    model().reroll("S01", "note");
    model().publishToStoryreel();
    EXPECT_EQ(activity.count(), 0);
    EXPECT_EQ(error.count(), 0);
    EXPECT_EQ(model().activity(), QString::fromUtf8("Recovering interrupted studio work\u2026"));

    // The Pi room check runs outside the wrapper, also while busy.
    model().closeProject();
    harness.open(qs(manifest), true); // being prepared again: no configuration
    ASSERT_FALSE(model().hasPiRoomConfiguration());
    // advance is refused for the missing Pi room even while busy, and the refusal does not end
    // recover's busy state.
    model().advance();
    EXPECT_EQ(model().errorMessage(),
              "The local Pi room is not ready. Check the vornline and Pi paths in Settings.");
    EXPECT_TRUE(model().isBusy());

    harness.release();
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(model().errorMessage(),
              "The local Pi room is not ready. Check the vornline and Pi paths in Settings.")
        << "a refusal stays until it is dismissed, whatever the reloads read";
    EXPECT_EQ(model().activity(), "");
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_TRUE(model().hasPiRoomConfiguration());
    const auto runs = harness.runs("vorn-film-tools");
    // Runs whose first argument is agent are left out of the count; of the rest, only recover's
    // appears.
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(),
                            [](const FakeRecord& run) { return run.argv.at(1) != "agent"; }),
              1)
        << "only the recover ran";
}

// Without a project, advance does nothing and sets no error. With a Pi room check that failed
// because vornline exited 1, advance and review refuse with the same message and start nothing.
TEST_F(Actions, WithoutAPiRoomAdvanceAndReviewRunNothing) {
    model().closeProject();
    model().advance();
    EXPECT_EQ(model().errorMessage(), std::nullopt) << "no project: nothing at all";

    drainBackground();
    harness.env("FAKE_VORNLINE_EXIT", "1");
    harness.open(qs(manifest), true);
    ASSERT_TRUE(harness.waitForPiRoom());
    ASSERT_FALSE(model().hasPiRoomConfiguration());
    const auto before = harness.runs("vorn-film-tools").size();
    for (auto action : {&StudioModel::advance, &StudioModel::review}) {
        // Cleared before each action so that the message checked is that action's own.
        model().setErrorMessage(std::nullopt);
        (model().*action)();
        EXPECT_FALSE(model().isBusy());
        EXPECT_EQ(model().errorMessage(),
                  "The local Pi room is not ready. Check the vornline and Pi paths in Settings.");
    }
    drainBackground();
    EXPECT_EQ(harness.runs("vorn-film-tools").size(), before);
}

// Removing the project file makes the reload after a successful recover fail. The loader's message
// is shown, the busy state ends, and the project stays loaded.
TEST_F(Actions, AReloadFailureAfterSuccessShowsTheLoaderMessage) {
    std::filesystem::remove(manifest.parent_path() / "film-project.json");
    // The watcher may report first; either way the same message shows.
    runToEnd([&] { model().recover(); });
    EXPECT_EQ(model().errorMessage(), "No film-project.json exists at " +
                                          qs(manifest.parent_path()) + "/film-project.json.");
    EXPECT_FALSE(model().isBusy());
    EXPECT_EQ(model().activity(), "");
    EXPECT_TRUE(model().hasProject());
}

// Same fixture as Actions, grouped for film creation.
class Creation : public Actions {};

TEST_F(Creation, PlansOpensAndClosesTheSheet) {
    const auto created = makeProject(harness.dir().path() / "films" / "new-film");
    // The fake plan reply names the manifest to open afterwards. It lies in new-film, not in the
    // keeper folder that was requested, so the open follows the reply.
    harness.dir().write("replies-tools/plan.json",
                        R"({"status": {"runManifest": ")" + created.string() + R"("}})");
    model().setShowCreateZuza(true);
    const QStringList activities = runToEnd([&] {
        model().createZuza("A lighthouse", "Keeper", 45,
                           qs(harness.dir().path() / "films" / "keeper"));
    });
    EXPECT_EQ(activities.front(), QString::fromUtf8("Creating the studio project\u2026"));
    ASSERT_EQ(model().errorMessage(), std::nullopt);
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"plan", "--idea", "A lighthouse", "--title", "Keeper", "--duration", "45",
                       "--output-dir", (harness.dir().path() / "films" / "keeper").string(),
                       "--pi-command", fakePath("pi")}));
    // Success closes the sheet and opens the film named in the reply.
    EXPECT_FALSE(model().showCreateZuza());
    ASSERT_TRUE(model().hasProject());
    EXPECT_EQ(model().snapshot()->runManifest, created);
}

TEST_F(Creation, AFolderThatExistsIsNeverHandedToTheFilmTools) {
    // The first film's folder, and what stands where a folder would be.
    const auto first = makeProject(harness.dir().path() / "films" / "night-ferry");
    const std::string before = readFile(first);
    const auto file = harness.dir().write("films/a-file", "x");
    const auto link = harness.dir().path() / "films" / "dangling";
    std::filesystem::create_symlink(harness.dir().path() / "nowhere", link);
    const auto start = harness.runs("vorn-film-tools").size();
    // An existing folder, a plain file and a dangling link all count as taken. Each is refused
    // with the sheet left open, no program runs, and the existing film's file is unchanged.
    for (const auto& taken : {first.parent_path(), file, link}) {
        SCOPED_TRACE(taken.string());
        model().setShowCreateZuza(true);
        runToEnd([&] { model().createZuza("idea", "Night Ferry", 60, qs(taken)); });
        EXPECT_EQ(model().errorMessage(),
                  qs(taken) + " already exists. A new film needs a folder of its own: choose "
                              "another title or location.");
        EXPECT_TRUE(model().showCreateZuza()) << "the sheet stays, with its inputs";
    }
    EXPECT_EQ(harness.runs("vorn-film-tools").size(), start);
    EXPECT_EQ(readFile(first), before);
}

TEST_F(Creation, APiThatCannotBeLocatedRunsNoFilmTools) {
    model().setPiExecutable("/nowhere/pi");
    drainBackground();
    const auto before = harness.runs("vorn-film-tools").size();
    model().setShowCreateZuza(true);
    // /tmp already exists, so seeing the Pi error rather than the taken-folder error shows that
    // the executable check comes first.
    runToEnd([&] { model().createZuza("idea", "title", 60, "/tmp"); });
    EXPECT_EQ(model().errorMessage(), "Required executable not found: /nowhere/pi");
    EXPECT_EQ(harness.runs("vorn-film-tools").size(), before);
    EXPECT_TRUE(model().showCreateZuza());
}

// The plan reply names a run.json that is never created, so opening the new film fails. Its error
// shows, the sheet closes anyway, and the earlier film stays open.
TEST_F(Creation, ANewFilmThatDoesNotOpenShowsItsErrorAndKeepsTheOldFilm) {
    const std::filesystem::path missing = harness.dir().path() / "films" / "broken" / "run.json";
    harness.dir().write("replies-tools/plan.json",
                        R"({"status": {"runManifest": ")" + missing.string() + R"("}})");
    model().setShowCreateZuza(true);
    runToEnd(
        [&] { model().createZuza("idea", "title", 60, qs(harness.dir().path() / "new-film")); });
    EXPECT_EQ(model().errorMessage(), "No run.json exists at " + qs(missing) + ".");
    EXPECT_FALSE(model().showCreateZuza());
    ASSERT_TRUE(model().hasProject());
    EXPECT_EQ(model().snapshot()->runManifest, manifest);
}

} // namespace
} // namespace reelyard::testing
