#include "ModelTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

// Records the order in which the model announces its fields.
class SignalOrder {
public:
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
            const std::string label = name;
            QObject::connect(&model, signal, &model, [this, label] { names.push_back(label); });
        }
    }
    std::vector<std::string> names;
};

class Lifecycle : public ::testing::Test {
protected:
    StudioHarness harness;
    std::filesystem::path rich = makeProject(harness.dir().path() / "rich", "rich");
    std::filesystem::path minimal = makeProject(harness.dir().path() / "minimal");
};

TEST_F(Lifecycle, OpeningPublishesInOrderAndStoresTheManifest) {
    StudioModel& model = harness.start();
    model.setErrorMessage(QStringLiteral("left over"));
    SignalOrder order(model);
    const QUuid session = model.terminalSessionId();

    model.openProject(qs(rich), true);

    ASSERT_TRUE(model.hasProject());
    EXPECT_NE(model.terminalSessionId(), session);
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

TEST_F(Lifecycle, ManifestPathForms) {
    StudioModel& model = harness.start();
    const std::filesystem::path folder = minimal.parent_path();
    const std::filesystem::path other = harness.dir().write("minimal/other.json", "{}");
    const std::filesystem::path upper = harness.dir().path() / "minimal" / "RUN.JSON";
    const struct {
        const char* name;
        QString path;
        std::optional<QString> error;
    } cases[] = {
        {"the folder", qs(folder), {}},
        {"the folder with a slash", qs(folder) + "/", {}},
        {"the run manifest", qs(minimal), {}},
        {"another JSON file", qs(other), "No run.json exists at " + qs(other) + "/run.json."},
        {"run.json in other letter case", qs(upper),
         "No run.json exists at " + qs(upper) + "/run.json."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        model.closeProject();
        model.setErrorMessage(std::nullopt);
        model.openProject(test.path, true);
        EXPECT_EQ(model.errorMessage(), test.error);
        EXPECT_EQ(model.hasProject(), !test.error.has_value());
        if (model.hasProject()) {
            EXPECT_EQ(model.snapshot()->runManifest, minimal);
        }
    }
}

TEST_F(Lifecycle, AFailedOpenKeepsTheOpenProjectAndReportsOnlyWhenAsked) {
    StudioModel& model = harness.startPrepared(rich);
    const auto before = *model.snapshot();
    const QUuid session = model.terminalSessionId();
    const QString missing = qs(harness.dir().path() / "gone");

    model.openProject(missing, false);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    model.openProject(missing, true);
    EXPECT_EQ(model.errorMessage(), "No run.json exists at " + missing + "/run.json.");
    EXPECT_EQ(*model.snapshot(), before);
    EXPECT_EQ(model.terminalSessionId(), session);
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(harness.settings().string(settingsKeys::lastZuzaRunManifest), qs(rich));
}

TEST_F(Lifecycle, RefreshKeepsAPreparedPiRoomAndPreparesAMissingOne) {
    StudioModel& model = harness.startPrepared(rich);
    ASSERT_TRUE(model.hasPiRoomConfiguration());
    const QUuid session = model.terminalSessionId();
    const std::size_t launches = harness.runs("vorn-film-tools").size();

    model.refresh();
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSessionId(), session);
    drainBackground();
    EXPECT_EQ(harness.runs("vorn-film-tools").size(), launches) << "no new preparation";

    // A failed preparation leaves no configuration; the next reload tries again.
    drainBackground();
    harness.env("FAKE_VORNLINE_EXIT", "1");
    harness.env("FAKE_VORNLINE_STDERR", "runtime down\n");
    model.setVornlineExecutable(model.vornlineExecutable());
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_EQ(model.terminalSetupError(), "runtime down\n");
    drainBackground();
    harness.env("FAKE_VORNLINE_EXIT", "0");
    harness.env("FAKE_VORNLINE_STDERR", "");
    model.refresh();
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

    model.openProject(qs(minimal), true);
    ASSERT_FALSE(order.names.empty());
    EXPECT_EQ(order.names.front(), "terminalSessionId");
    EXPECT_NE(model.terminalSessionId(), session);
    EXPECT_EQ(model.selectedShotId(), std::nullopt) << "the new film has no plan";
    EXPECT_FALSE(model.hasPiRoomConfiguration()) << "being prepared for the new project";
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_TRUE(model.hasPiRoomConfiguration());
}

TEST_F(Lifecycle, AnotherFilmSelectsItsOwnFirstShotWhileAReloadKeepsTheSelection) {
    // Both films plan S01…S06, so a stale S04 would still name a shot of the new film.
    const std::filesystem::path other = makeProject(harness.dir().path() / "other", "rich");
    StudioModel& model = harness.startPrepared(rich);
    model.setSelectedShotId(QStringLiteral("S04"));
    model.setRerollDraft(QStringLiteral("S04"), QStringLiteral("warmer"));

    model.refresh();
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S04"));
    EXPECT_EQ(model.rerollDraft(QStringLiteral("S04")), "warmer") << "a reload keeps the notes";

    std::vector<std::optional<QString>> seen; // the selection each snapshot is published with
    QObject::connect(&model, &StudioModel::snapshotChanged, &model,
                     [&] { seen.push_back(model.selectedShotId()); });
    SignalOrder order(model);
    model.openProject(qs(other), true);
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S01"));
    EXPECT_EQ(model.rerollDraftCount(), 0) << "S04's note was for the other film's S04";
    // The switch is one step: the new film arrives with its own first shot, never with S04.
    EXPECT_EQ(seen, (std::vector<std::optional<QString>>{QStringLiteral("S01")}))
        << "no view sees the new film with the old film's selection";
    std::vector<std::string> selectionAndSnapshot;
    for (const std::string& name : order.names) {
        if (name == "selectedShotId" || name == "snapshot")
            selectionAndSnapshot.push_back(name);
    }
    EXPECT_EQ(selectionAndSnapshot, (std::vector<std::string>{"selectedShotId", "snapshot"}));

    model.setSelectedShotId(QStringLiteral("S06"));
    model.openProject(qs(other), true); // the same film again
    EXPECT_EQ(model.selectedShotId(), QStringLiteral("S06"));
}

TEST_F(Lifecycle, CloseClearsTheProjectButKeepsSessionSectionAndError) {
    StudioModel& model = harness.startPrepared(rich);
    model.setSection(StudioSection::sound);
    model.setErrorMessage(QStringLiteral("shown"));
    model.setRerollDraft(QStringLiteral("S02"), QStringLiteral("slower"));
    const QUuid session = model.terminalSessionId();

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
    model.refresh();
    model.preparePiRoom();
    EXPECT_FALSE(model.hasProject());
    EXPECT_FALSE(model.hasPiRoomConfiguration());
}

TEST_F(Lifecycle, ChooseProjectAsksForARunManifestAndOpensIt) {
    StudioModel& model = harness.start();
    model.chooseProject(); // cancelled
    EXPECT_FALSE(model.hasProject());
    ASSERT_EQ(harness.chooser().requests.size(), 1u);
    const FileChooserRequest& request = harness.chooser().requests.front();
    EXPECT_EQ(request.title, "Open a Vorn film");
    EXPECT_EQ(request.message, "Choose the run.json created by vorn-film-tools.");
    EXPECT_EQ(request.prompt, "Open Zuza");
    EXPECT_EQ(request.nameFilters, QStringList{"JSON files (*.json)"});

    harness.chooser().answer = qs(harness.dir().path() / "nowhere.json");
    model.chooseProject();
    EXPECT_TRUE(model.errorMessage().has_value()) << "the chosen file is opened reporting errors";

    harness.chooser().answer = qs(minimal);
    model.chooseProject();
    ASSERT_TRUE(model.hasProject());
    EXPECT_EQ(model.snapshot()->runManifest, minimal);
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

TEST_F(Lifecycle, PendingGateIsTheFirstPendingGateInPipelineOrder) {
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
        const auto manifest = makeProject(
            harness.dir().path() / ("gates" + std::to_string(index++)), "minimal",
            test.approvals.empty() ? std::map<std::string, std::string>{{"x", "approved"}}
                                   : test.approvals);
        model.openProject(qs(manifest), true);
        ASSERT_TRUE(model.hasProject());
        EXPECT_EQ(model.pendingGate(), test.expected);
    }
}

TEST_F(Lifecycle, TheFolderWatcherReloadsAndAVanishedFolderShowsTheLoaderMessage) {
    StudioModel& model = harness.startPrepared(minimal);
    QSignalSpy snapshots(&model, &StudioModel::snapshotChanged);
    makeProject(minimal.parent_path(), "minimal", {}, "Retitled");
    ASSERT_TRUE(waitUntil([&] { return model.snapshot()->project.title == "Retitled"; }));

    const auto before = *model.snapshot();
    const std::filesystem::path moved = harness.dir().path() / "moved";
    std::filesystem::rename(minimal.parent_path(), moved);
    ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
    EXPECT_EQ(model.errorMessage(), "No run.json exists at " + qs(minimal) + ".");
    EXPECT_EQ(*model.snapshot(), before);

    // Nothing watches a folder that is gone; closing and opening again does.
    std::filesystem::rename(moved, minimal.parent_path());
    model.closeProject();
    model.openProject(qs(minimal), true);
    model.setErrorMessage(QStringLiteral("from an action"));
    harness.dir().write("minimal/notes.txt", "x");
    ASSERT_TRUE(waitUntil([&] { return !model.errorMessage().has_value(); }))
        << "a watcher reload clears the error";
}

TEST_F(Lifecycle, ReloadsReplaceTheWatcherWithoutLeakingDescriptors) {
    StudioModel& model = harness.startPrepared(minimal);
    drainBackground();
    auto count = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto baseline = count();
    for (int i = 0; i < 20; ++i)
        model.refresh();
    EXPECT_EQ(count(), baseline);
    model.closeProject();
    EXPECT_EQ(count(), baseline - 1);
}

} // namespace
} // namespace reelyard::testing
