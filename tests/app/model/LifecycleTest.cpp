/*
 * Drives StudioModel through a StudioHarness to test opening, refreshing, closing and reloading a
 * film from its run manifest. The tests check what each step publishes and in what order, through
 * SignalOrder and QSignalSpy. They also check when the last-manifest setting is written, when the
 * terminal session and Pi room configuration are renewed or kept, and when errors are reported,
 * cleared or held. A GatedLoader assigned to harness.loadProject lets tests hold loads open and
 * release them out of order, to see that only the newest open is published. Open inotify
 * descriptors are counted to catch leaked folder watches.
 */
#include "ModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

// Records the order in which the model announces its fields.
class SignalOrder {
public:
    // Connects each listed change signal to a lambda that appends its name, so names fills in
    // emission order. The connections are owned by the model and capture this, so a SignalOrder
    // must outlive every signal the model sends after it is built.
    explicit SignalOrder(StudioModel& model) {
        const std::pair<const char*, void (StudioModel::*)()> announced[] = {
            {"snapshot", &StudioModel::snapshotChanged},
            {"selectedShotId", &StudioModel::selectedShotIdChanged},
            {"terminalSessionId", &StudioModel::terminalSessionIdChanged},
            {"piRoomConfiguration", &StudioModel::piRoomConfigurationChanged},
            {"terminalSetupError", &StudioModel::terminalSetupErrorChanged},
            {"errorMessage", &StudioModel::errorMessageChanged},
            {"handoffReceipt", &StudioModel::handoffReceiptChanged},
        };
        for (const auto& [name, signal] : announced) {
            // Copied into a std::string so each lambda owns its own label.
            const std::string label = name;
            QObject::connect(&model, signal, &model, [this, label] { names.push_back(label); });
        }
    }
    // Emitted signal names, oldest first; tests clear it to start a new recording.
    std::vector<std::string> names;
};

// Each test gets a fresh harness and two films. Members initialise in declaration order, so
// harness exists before rich and minimal write into its folder.
class Lifecycle : public ::testing::Test {
protected:
    StudioHarness harness;
    // The "rich" film plans shots starting at S01; the minimal one has no plan, so no shot is
    // selected for it.
    std::filesystem::path rich = makeProject(harness.dir().path() / "rich", "rich");
    std::filesystem::path minimal = makeProject(harness.dir().path() / "minimal");
};

TEST_F(Lifecycle, OpeningPublishesInOrderAndStoresTheManifest) {
    StudioModel& model = harness.start();
    harness.open(harness.dir().path() / "nowhere"); // a load error, left over
    ASSERT_TRUE(model.errorMessage().has_value());
    // Recording starts after the failed open, so only the successful open's signals are captured.
    SignalOrder order(model);
    const QUuid session = model.terminalSessionId();

    // true asks for errors to be reported; the test with false further down shows the silent form.
    harness.open(qs(rich), true);

    ASSERT_TRUE(model.hasProject());
    EXPECT_NE(model.terminalSessionId(), session);
    // Opening rich selects its first planned shot.
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S01"));
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), qs(rich));
    EXPECT_EQ((std::vector<std::string>{"terminalSessionId", "snapshot", "selectedShotId",
                                        "errorMessage"}),
              order.names);

    // The Pi room's preparation renews the session before it sets the configuration.
    order.names.clear();
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_EQ((std::vector<std::string>{"terminalSessionId", "piRoomConfiguration"}), order.names);
}

TEST_F(Lifecycle, OnlyAnotherFilmWritesTheLastManifestSetting) {
    StudioModel& model = harness.startPrepared(rich);
    drainBackground();
    // Counts the writes made so far, so later checks see only the writes this test causes.
    const int writes = harness.settings().writes();
    harness.refresh();
    harness.open(qs(rich), true);
    makeProject(rich.parent_path(), "rich", {}, "Retitled"); // a watcher reload
    ASSERT_TRUE(waitUntil([&] { return model.snapshot()->project.title == "Retitled"; }));
    EXPECT_EQ(harness.settings().writes(), writes) << "the same film again writes nothing";

    harness.open(qs(minimal), true);
    // Exactly one write for switching to another film.
    EXPECT_EQ(harness.settings().writes(), writes + 1);
    EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), qs(minimal));
}

TEST_F(Lifecycle, ManifestPathForms) {
    StudioModel& model = harness.start();
    const std::filesystem::path folder = minimal.parent_path();
    // A JSON file in the film's folder that is not named run.json.
    const std::filesystem::path other = harness.dir().write("minimal/other.json", "{}");
    // This path is never written. Its error shows that the name is checked before existence, and
    // that the check is case-sensitive.
    const std::filesystem::path upper = harness.dir().path() / "minimal" / "RUN.JSON";
    const struct {
        const char* name;
        QString path;
        std::optional<QString> error;
    } cases[] = {
        {"the folder", qs(folder), {}},
        {"the folder with a slash", qs(folder) + "/", {}},
        {"the run manifest", qs(minimal), {}},
        {"another JSON file", qs(other),
         qs(other) + " is not a run manifest. Open the film\u2019s run.json or its folder."},
        {"run.json in other letter case", qs(upper),
         qs(upper) + " is not a run manifest. Open the film\u2019s run.json or its folder."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts with no project and no error, so hasProject and errorMessage reflect
        // this open alone.
        model.closeProject();
        model.setErrorMessage(std::nullopt);
        harness.open(test.path, true);
        EXPECT_EQ(model.errorMessage(), test.error);
        EXPECT_EQ(model.hasProject(), !test.error.has_value());
        if (model.hasProject()) {
            // The folder, the folder with a trailing slash and run.json itself all resolve to the
            // same manifest.
            EXPECT_EQ(model.snapshot()->runManifest, minimal);
        }
    }
}

TEST_F(Lifecycle, AFailedOpenKeepsTheOpenProjectAndReportsOnlyWhenAsked) {
    StudioModel& model = harness.startPrepared(rich);
    const auto before = *model.snapshot();
    const QUuid session = model.terminalSessionId();
    const QString missing = qs(harness.dir().path() / "gone");

    // With false the failure is silent. With true the same missing folder reports the run.json it
    // looked for inside it.
    harness.open(missing, false);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    harness.open(missing, true);
    EXPECT_EQ(model.errorMessage(), "No run.json exists at " + missing + "/run.json.");
    // A failed open changes nothing about the open film: snapshot, session, Pi room and stored
    // setting all stay.
    EXPECT_EQ(*model.snapshot(), before);
    EXPECT_EQ(model.terminalSessionId(), session);
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), qs(rich));
}

TEST_F(Lifecycle, RefreshKeepsAPreparedPiRoomAndPreparesAMissingOne) {
    StudioModel& model = harness.startPrepared(rich);
    ASSERT_TRUE(model.hasPiRoomConfiguration());
    const QUuid session = model.terminalSessionId();
    // Counts vorn-film-tools launches so far; refreshing a prepared room must add none.
    const std::size_t launches = harness.runs("vorn-film-tools").size();

    harness.refresh();
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSessionId(), session);
    drainBackground();
    EXPECT_EQ(harness.runs("vorn-film-tools").size(), launches) << "no new preparation";

    // A failed preparation leaves no configuration; the next reload tries again.
    drainBackground();
    // The fake runtime is made to fail, and the check below shows its stderr text becoming
    // terminalSetupError verbatim.
    harness.env("FAKE_VORNLINE_EXIT", "1");
    harness.env("FAKE_VORNLINE_STDERR", "runtime down\n");
    model.preparePiRoom();
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_EQ(model.terminalSetupError(), "runtime down\n");
    drainBackground();
    harness.env("FAKE_VORNLINE_EXIT", "0");
    harness.env("FAKE_VORNLINE_STDERR", "");
    // With the runtime working again, the refresh clears the setup error at once and starts a new
    // preparation, which renews the session.
    harness.refresh();
    EXPECT_EQ(model.terminalSetupError(), std::nullopt);
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_NE(model.terminalSessionId(), session);
}

TEST_F(Lifecycle, AnotherProjectRenewsTheSessionAndDropsTheSelectedShot) {
    StudioModel& model = harness.startPrepared(rich);
    model.setSelectedShotId(QStringLiteral("S04"));
    const QUuid session = model.terminalSessionId();
    SignalOrder order(model);

    harness.open(qs(minimal), true);
    ASSERT_FALSE(order.names.empty());
    // The new session is announced before anything else about the new film.
    EXPECT_EQ(order.names.front(), "terminalSessionId");
    EXPECT_NE(model.terminalSessionId(), session);
    EXPECT_EQ(model.selectedShotId(), std::nullopt) << "the new film has no plan";
    // Checked before waitForPiRoom: the old film's configuration is already gone while the new one
    // is being prepared.
    EXPECT_FALSE(model.hasPiRoomConfiguration()) << "being prepared for the new project";
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_TRUE(model.hasPiRoomConfiguration());
}

TEST_F(Lifecycle, AnotherFilmSelectsItsOwnFirstShotWhileAReloadKeepsTheSelection) {
    // Both films plan S01…S06, so a stale S04 would still name a shot of the new film.
    const std::filesystem::path other = makeProject(harness.dir().path() / "other", "rich");
    StudioModel& model = harness.startPrepared(rich);
    model.setSelectedShotId(QStringLiteral("S04"));
    // A note for S04 on the first film, to see whether it survives a reload and a switch of film.
    model.setRerollDraft(QStringLiteral("S04"), QStringLiteral("warmer"));

    harness.refresh();
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S04"));
    EXPECT_EQ(model.rerollDraft(QStringLiteral("S04")), "warmer") << "a reload keeps the notes";

    std::vector<std::optional<QString>> seen; // the selection each snapshot is published with
    // Records the selection at the moment of each snapshot signal, to catch a snapshot published
    // before its selection was set.
    QObject::connect(&model, &StudioModel::snapshotChanged, &model,
                     [&] { seen.push_back(model.selectedShotId()); });
    SignalOrder order(model);
    harness.open(qs(other), true);
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S01"));
    EXPECT_EQ(model.rerollDraftCount(), 0) << "S04's note was for the other film's S04";
    // The switch is one step: the new film arrives with its own first shot, never with S04.
    EXPECT_EQ(seen, (std::vector<std::optional<QString>>{QStringLiteral("S01")}))
        << "no view sees the new film with the old film's selection";
    // Only the order of these two signals matters here, so the others are filtered out.
    std::vector<std::string> selectionAndSnapshot;
    for (const std::string& name : order.names) {
        if (name == "selectedShotId" || name == "snapshot")
            selectionAndSnapshot.push_back(name);
    }
    EXPECT_EQ(selectionAndSnapshot, (std::vector<std::string>{"selectedShotId", "snapshot"}));

    // Reopening the same film must act like a reload and keep a selection other than the first
    // shot.
    model.setSelectedShotId(QStringLiteral("S06"));
    harness.open(qs(other), true); // the same film again
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S06"));
}

TEST_F(Lifecycle, CloseClearsTheProjectButKeepsSessionSectionAndError) {
    StudioModel& model = harness.startPrepared(rich);
    model.setSection(StudioSection::sound);
    model.setErrorMessage(QStringLiteral("shown"));
    model.setRerollDraft(QStringLiteral("S02"), QStringLiteral("slower"));
    const QUuid session = model.terminalSessionId();

    // Closing clears everything tied to the film, including the last-manifest setting and the
    // drafts, but leaves section, error message and session alone.
    model.closeProject();
    EXPECT_FALSE(model.hasProject());
    EXPECT_EQ(model.selectedShotId(), std::nullopt);
    EXPECT_EQ(model.rerollDraftCount(), 0);
    EXPECT_FALSE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSetupError(), std::nullopt);
    EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), std::nullopt);
    EXPECT_EQ(model.section(), StudioSection::sound);
    EXPECT_EQ(model.errorMessage(), QStringLiteral("shown"));
    EXPECT_EQ(model.terminalSessionId(), session);
    EXPECT_EQ(model.pendingGate(), std::nullopt);

    // Nothing to refresh, nothing to prepare.
    harness.refresh();
    // With no project, neither call may load or prepare anything.
    model.preparePiRoom();
    EXPECT_FALSE(model.hasProject());
    EXPECT_FALSE(model.hasPiRoomConfiguration());
}

TEST_F(Lifecycle, ChooseProjectAsksForARunManifestAndOpensIt) {
    StudioModel& model = harness.start();
    model.chooseProject();
    harness.waitLoaded(); // cancelled
    EXPECT_FALSE(model.hasProject());
    ASSERT_EQ(harness.chooser().requests.size(), 1u);
    const FileChooserRequest& request = harness.chooser().requests.front();
    EXPECT_EQ(request.title, "Open a Vorn film");
    EXPECT_EQ(request.message, "Choose the run.json created by vorn-film-tools.");
    EXPECT_EQ(request.prompt, "Open Zuza");
    EXPECT_EQ(request.nameFilters, QStringList{"JSON files (*.json)"});

    // A chosen file that does not exist is still opened, with errors reported just as for the
    // user's own open.
    harness.chooser().answer = qs(harness.dir().path() / "nowhere.json");
    model.chooseProject();
    harness.waitLoaded();
    EXPECT_TRUE(model.errorMessage().has_value()) << "the chosen file is opened reporting errors";

    harness.chooser().answer = qs(minimal);
    model.chooseProject();
    harness.waitLoaded();
    ASSERT_TRUE(model.hasProject());
    EXPECT_EQ(model.snapshot()->runManifest, minimal);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

TEST_F(Lifecycle, PendingGateIsTheFirstPendingGateInPipelineOrder) {
    // Only the exact value "pending" counts: "Pending" and "pending " with a trailing space do
    // not. The std::map lists delivery before treatment, yet treatment is expected, so the order
    // comes from the pipeline and not from the map. Gates outside the pipeline, like colour-grade,
    // are ignored.
    const struct {
        const char* name;
        std::map<std::string, std::string> approvals;
        std::optional<QString> expected;
    } cases[] = {
        {"no approvals", {}, std::nullopt},
        {"treatment and delivery pending",
         {{"delivery", "pending"}, {"treatment", "pending"}, {"brief", "approved"}},
         QStringLiteral("treatment")},
        {"letter case counts", {{"brief", "Pending"}, {"production", "pending "}}, std::nullopt},
        {"other gates do not count", {{"colour-grade", "pending"}}, std::nullopt},
        {"picture lock", {{"picture-lock", "pending"}}, QStringLiteral("picture-lock")},
    };
    StudioModel& model = harness.start();
    int index = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own numbered folder. An empty approvals map is replaced by a single
        // unrelated "x" approval.
        const auto manifest = makeProject(
            harness.dir().path() / ("gates" + std::to_string(index++)), "minimal",
            test.approvals.empty() ? std::map<std::string, std::string>{{"x", "approved"}}
                                   : test.approvals);
        harness.open(qs(manifest), true);
        ASSERT_TRUE(model.hasProject());
        EXPECT_EQ(model.pendingGate(), test.expected);
    }
}

TEST_F(Lifecycle, TheFolderWatcherReloadsAndAVanishedFolderShowsTheLoaderMessage) {
    StudioModel& model = harness.startPrepared(minimal);
    QSignalSpy snapshots(&model, &StudioModel::snapshotChanged);
    // Rewriting the project in place changes its title; the watcher's reload shows up in the
    // snapshot without any refresh call.
    makeProject(minimal.parent_path(), "minimal", {}, "Retitled");
    ASSERT_TRUE(waitUntil([&] { return model.snapshot()->project.title == "Retitled"; }));

    const auto before = *model.snapshot();
    const std::filesystem::path moved = harness.dir().path() / "moved";
    // Moving the whole folder away makes the watcher's reload fail. The error names the run.json
    // path, and the last snapshot is kept.
    std::filesystem::rename(minimal.parent_path(), moved);
    ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
    EXPECT_EQ(model.errorMessage(), "No run.json exists at " + qs(minimal) + ".");
    EXPECT_EQ(*model.snapshot(), before);

    // Nothing watches a folder that is gone; closing and opening again does.
    std::filesystem::rename(moved, minimal.parent_path());
    model.closeProject();
    harness.open(qs(minimal), true);
    EXPECT_EQ(model.errorMessage(), std::nullopt) << "the open clears the load error";

    // A failed read is cleared by the watcher's reload; a message the user has not dismissed is
    // not.
    std::filesystem::rename(minimal.parent_path() / "film-project.json", moved);
    // Hiding film-project.json makes a reload fail while the folder stays watched; putting it back
    // lets the next reload clear that error.
    ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
    std::filesystem::rename(moved, minimal.parent_path() / "film-project.json");
    ASSERT_TRUE(waitUntil([&] { return !model.errorMessage().has_value(); }))
        << "a watcher reload clears the load error";
    // An error set outside a load must survive later watcher reloads.
    model.setErrorMessage(QStringLiteral("from an action"));
    const int reloads = int(snapshots.count());
    // A change to an unrelated file and then a real project change both happen while the message
    // is shown.
    harness.dir().write("minimal/notes.txt", "x");
    makeProject(minimal.parent_path(), "minimal", {}, "Again");
    ASSERT_TRUE(waitUntil([&] { return model.snapshot()->project.title == "Again"; }));
    EXPECT_GT(snapshots.count(), reloads);
    EXPECT_EQ(model.errorMessage(), "from an action") << "until the user dismisses it";
    model.setErrorMessage(std::nullopt);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

// Only the watches' own descriptors: a pool thread starting or ending elsewhere
// opens and closes descriptors of other kinds.
long inotifyDescriptors() {
    // Counts the entries in this process's descriptor table whose link target is the inotify
    // anonymous inode. If a link cannot be read, error is set and the empty result compares
    // unequal, so that entry is skipped.
    long count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == "anon_inode:inotify")
            ++count;
    }
    return count;
}

TEST_F(Lifecycle, ReloadsReplaceTheWatcherWithoutLeakingDescriptors) {
    StudioModel& model = harness.startPrepared(minimal);
    // Taken after startPrepared, so the open film's watch is part of the baseline, which is why it
    // must be at least one.
    const auto baseline = inotifyDescriptors();
    EXPECT_GE(baseline, 1);
    for (int i = 0; i < 10; ++i) {
        harness.open(rich);    // another folder: a new watch
        harness.open(minimal); // and back
        harness.refresh();     // the same folder: the watch is kept
        // Started without waiting, so the open of minimal that follows overtakes it.
        model.openProject(qs(rich), true);
        harness.open(minimal); // overtakes the open of rich, whose watch is dropped
    }
    drainBackground(); // replaced watches are closed off the GUI thread
    EXPECT_EQ(inotifyDescriptors(), baseline);
    model.closeProject();
    drainBackground();
    // Closing drops the last remaining watch, leaving one fewer than the baseline.
    EXPECT_EQ(inotifyDescriptors(), baseline - 1);
}

TEST_F(Lifecycle, AnOpenIsBusyUntilItsLoadEndsAndPublishesBeforeItIsIdle) {
    GatedLoader gate;
    // Loads are numbered in the order they are asked for. release(0) lets the first one, the
    // failing open left over, through, while the open of rich below becomes load 1 and waits.
    harness.loadProject = gate.function();
    gate.release(0);
    StudioModel& model = harness.start();
    harness.open(harness.dir().path() / "nowhere"); // a load error, left over
    const std::optional<QString> leftOver = model.errorMessage();
    ASSERT_TRUE(leftOver.has_value());
    std::vector<std::string> order;
    QObject::connect(&model, &StudioModel::snapshotChanged, [&] { order.push_back("snapshot"); });
    QObject::connect(&model, &StudioModel::isBusyChanged,
                     [&] { order.push_back(model.isBusy() ? "busy" : "idle"); });

    model.openProject(qs(rich), true);
    ASSERT_TRUE(gate.waitAsked(2));
    EXPECT_TRUE(model.isBusy());
    EXPECT_TRUE(model.isLoading());
    EXPECT_EQ(model.activity(), QString::fromUtf8("Loading the film\u2026"));
    EXPECT_FALSE(model.hasProject());
    EXPECT_EQ(model.errorMessage(), leftOver) << "only a successful load clears it";

    gate.release(1);
    ASSERT_TRUE(harness.waitLoaded());
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(model.activity(), "");
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    // Busy is announced before the snapshot and idle only after it, so nothing observes idle
    // before the new film is published.
    EXPECT_EQ(order, (std::vector<std::string>{"busy", "snapshot", "idle"}));
}

TEST_F(Lifecycle, ANewerOpenWinsOverOneStillLoading) {
    const std::filesystem::path missing = harness.dir().path() / "gone";
    const struct {
        const char* name;
        std::optional<std::filesystem::path> newer; // none: a refresh
        bool newerFirst;                            // the newer load ends before the older one
        std::filesystem::path asked;
        std::optional<QString> error;
        std::filesystem::path shown;
    } cases[] = {
        {"the newer ends last", rich, false, rich, {}, rich},
        {"the newer ends first", rich, true, rich, {}, rich},
        {"the newer fails", missing, false, missing / "run.json",
         "No run.json exists at " + qs(missing) + "/run.json.", minimal},
        {"a refresh reads the film being opened again", {}, false, rich, {}, rich},
    };
    GatedLoader gate;
    harness.loadProject = gate.function();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Load indices in this case, counted from base: base is the prepared start-up load of
        // minimal, base+1 the silent open of rich, and base+2 the newer open or the refresh.
        const int base = gate.asked();
        gate.release(base);
        StudioModel& model = harness.startPrepared(minimal);
        QSignalSpy snapshots(&model, &StudioModel::snapshotChanged);

        // This first open is silent, so only the newer open's own failure can set errorMessage.
        model.openProject(qs(rich), false);
        ASSERT_TRUE(gate.waitAsked(base + 2));
        if (test.newer)
            model.openProject(qs(*test.newer), true);
        else
            model.refresh();
        ASSERT_TRUE(gate.waitAsked(base + 3));
        EXPECT_EQ(gate.manifest(base + 2), test.asked);
        // When newerFirst is set, the newer load is released before the older one; either way only
        // the newer result may be published.
        gate.release(base + (test.newerFirst ? 2 : 1));
        gate.release(base + (test.newerFirst ? 1 : 2));
        ASSERT_TRUE(harness.waitLoaded());
        // Draining and then processing events lets any late delivery from the older load arrive
        // before the checks.
        drainBackground();
        QCoreApplication::processEvents();

        EXPECT_EQ(model.snapshot()->runManifest, test.shown);
        // When the newer open fails, no snapshot is published at all: the older load of rich is
        // dropped and minimal stays shown.
        EXPECT_EQ(snapshots.count(), test.error ? 0 : 1) << "the older result is dropped";
        EXPECT_EQ(model.errorMessage(), test.error);
        EXPECT_FALSE(model.isBusy());
    }
}

TEST_F(Lifecycle, ClosingWhileAnOpenLoadsDropsIt) {
    GatedLoader gate;
    harness.loadProject = gate.function();
    StudioModel& model = harness.start();
    model.openProject(qs(rich), true);
    ASSERT_TRUE(gate.waitAsked(1));
    // Closing while the load of rich is held makes the model idle at once. Releasing that load
    // afterwards must neither open the film nor write the setting.
    model.closeProject();
    EXPECT_FALSE(model.isBusy());
    gate.release(0);
    drainBackground();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.hasProject());
    EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), std::nullopt);
}

} // namespace
} // namespace reelyard::testing

namespace reelyard::testing {
namespace {

TEST(LifecycleFiles, AnotherFileOfAFilmIsNotTakenForItsFolder) {
    StudioHarness harness;
    const auto manifest = makeProject(harness.dir().path() / "film");
    StudioModel& model = harness.start();
    harness.open(qs(manifest), true);
    ASSERT_TRUE(model.hasProject());
    // A real file inside the film's folder, but not its run manifest, is refused rather than taken
    // to name that folder.
    const QString plan = qs(manifest.parent_path() / "production-plan.json");
    model.openProject(plan, true);
    harness.waitLoaded();
    EXPECT_EQ(model.errorMessage(),
              plan + " is not a run manifest. Open the film\u2019s run.json or its folder.");
    EXPECT_EQ(model.snapshot()->runManifest, manifest) << "the open film stays";
    model.setErrorMessage(std::nullopt);
    // The same refusal with errors not reported leaves no error behind.
    model.openProject(plan, false);
    EXPECT_EQ(model.errorMessage(), std::nullopt) << "silently, where errors are not reported";
}

} // namespace
} // namespace reelyard::testing
