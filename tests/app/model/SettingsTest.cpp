#include "ModelTestSupport.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

TEST(Settings, ExecutableSettingsAtStart) {
    using Values = std::map<QString, QString>;
    const struct {
        const char* name;
        Values stored;
        std::optional<QString> vornlineVariable;
        std::array<const char*, 4> expected; // tools, storyreel, pi, vornline
    } cases[] = {
        {"nothing stored", {}, std::nullopt, {"vorn-film-tools", "storyreel", "pi", "vornline"}},
        {"stored values win",
         {{"zuzaToolExecutable", "/t"},
          {"storyreelExecutable", "/s"},
          {"piExecutable", "/p"},
          {"vornlineExecutable", "/v"}},
         QStringLiteral("/env/vornline"),
         {"/t", "/s", "/p", "/v"}},
        {"empty strings stay empty",
         {{"zuzaToolExecutable", ""},
          {"storyreelExecutable", ""},
          {"piExecutable", ""},
          {"vornlineExecutable", ""}},
         QStringLiteral("/env/vornline"),
         {"", "", "", ""}},
        {"VORNLINE_EXECUTABLE while the key holds no string",
         {},
         QStringLiteral("/env/vornline"),
         {"vorn-film-tools", "storyreel", "pi", "/env/vornline"}},
        {"VORNLINE_EXECUTABLE set but empty",
         {},
         QString(""),
         {"vorn-film-tools", "storyreel", "pi", ""}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StudioServices services;
        auto settings = std::make_shared<MemorySettingsStore>();
        for (const auto& [key, value] : test.stored)
            settings->setString(key, value);
        const auto before = settings->values();
        services.settings = settings;
        if (test.vornlineVariable)
            services.environment.variables.insert("VORNLINE_EXECUTABLE", *test.vornlineVariable);
        StudioModel model(services);
        EXPECT_EQ(model.zuzaToolExecutable(), test.expected[0]);
        EXPECT_EQ(model.storyreelExecutable(), test.expected[1]);
        EXPECT_EQ(model.piExecutable(), test.expected[2]);
        EXPECT_EQ(model.vornlineExecutable(), test.expected[3]);
        EXPECT_EQ(settings->values(), before) << "reading writes nothing back";
    }
}

TEST(Settings, InitialFields) {
    StudioModel model(StudioServices{});
    EXPECT_FALSE(model.hasProject());
    EXPECT_EQ(model.section(), StudioSection::overview);
    EXPECT_TRUE(model.terminalVisible());
    EXPECT_TRUE(model.inspectorVisible());
    EXPECT_FALSE(model.showCreateZuza());
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(model.activity(), "");
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    EXPECT_FALSE(model.hasHandoffReceipt());
    EXPECT_FALSE(model.hasHandoffValidation());
    EXPECT_EQ(model.selectedShotId(), std::nullopt);
    EXPECT_FALSE(model.terminalSessionId().isNull());
    EXPECT_FALSE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSetupError(), std::nullopt);
    EXPECT_EQ(model.pendingGate(), std::nullopt);
    EXPECT_NE(StudioModel(StudioServices{}).terminalSessionId(), model.terminalSessionId());
}

TEST(Settings, EveryAssignmentIsStoredAndAllButStoryreelPrepareThePiRoomAgain) {
    StudioHarness harness;
    const auto manifest = makeProject(harness.dir().path() / "film");
    StudioModel& model = harness.startPrepared(manifest);
    ASSERT_TRUE(model.hasPiRoomConfiguration());

    const struct {
        const char* key;
        void (StudioModel::*set)(const QString&);
        QString (StudioModel::*get)() const;
        bool prepares;
    } cases[] = {
        {"zuzaToolExecutable", &StudioModel::setZuzaToolExecutable,
         &StudioModel::zuzaToolExecutable, true},
        {"piExecutable", &StudioModel::setPiExecutable, &StudioModel::piExecutable, true},
        {"vornlineExecutable", &StudioModel::setVornlineExecutable,
         &StudioModel::vornlineExecutable, true},
        {"storyreelExecutable", &StudioModel::setStoryreelExecutable,
         &StudioModel::storyreelExecutable, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.key);
        const QString current = (model.*test.get)();
        harness.settings().remove(test.key);
        const QUuid session = model.terminalSessionId();
        (model.*test.set)(current); // the same value still counts
        EXPECT_EQ(harness.settings().string(test.key), current);
        EXPECT_EQ(model.hasPiRoomConfiguration(), !test.prepares);
        ASSERT_TRUE(harness.waitForPiRoom());
        ASSERT_TRUE(model.hasPiRoomConfiguration());
        EXPECT_EQ(model.terminalSessionId() != session, test.prepares);
    }
}

TEST(Settings, ManyChangesInOnePassAnnounceChangedOnce) {
    StudioModel model(StudioServices{});
    drainBackground(); // the start-up check of the executables is in
    QCoreApplication::processEvents();
    QSignalSpy changed(&model, &StudioModel::changed);
    QSignalSpy section(&model, &StudioModel::sectionChanged);
    model.setSection(StudioSection::shots);
    model.setTerminalVisible(false);
    model.setInspectorVisible(false);
    model.setStoryreelExecutable("/bin/storyreel");
    EXPECT_EQ(section.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return changed.count() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    model.setSection(StudioSection::shots); // no change, no announcement
    QCoreApplication::processEvents();
    EXPECT_EQ(section.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(Settings, QSettingsStoreKeepsStringsUnderTheReelyardNames) {
    QSettingsStore store;
    store.setString("piExecutable", "");
    store.setString("lastZuzaRunManifest", "/films/a, b/run.json");
    EXPECT_EQ(store.string("lastZuzaRunManifest"), "/films/a, b/run.json") << "kept at once";
    store.flush();
    QSettings raw("Reelyard", "Reelyard");
    EXPECT_TRUE(raw.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << raw.fileName().toStdString();
    EXPECT_EQ(raw.value("lastZuzaRunManifest").toString(), "/films/a, b/run.json");
    EXPECT_EQ(QSettingsStore().string("piExecutable"), QString(""));
    EXPECT_EQ(QSettingsStore().string("lastZuzaRunManifest"), "/films/a, b/run.json");

    raw.setValue("vornlineExecutable", QStringList{"a", "b"});
    raw.sync();
    EXPECT_EQ(QSettingsStore().string("vornlineExecutable"), std::nullopt) << "not a string";
    store.remove("lastZuzaRunManifest");
    EXPECT_EQ(store.string("lastZuzaRunManifest"), std::nullopt);
    store.flush();
    EXPECT_EQ(QSettingsStore().string("lastZuzaRunManifest"), std::nullopt);
    EXPECT_EQ(store.string("missing"), std::nullopt);
}

// Quick changes of one setting (a path typed, then corrected) reach the file in the order made:
// the next start reads the last, never one that an earlier write overtook.
TEST(Settings, QuickWritesOfOneSettingReachTheFileInOrder) {
    QSettingsStore store;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const QString last = QStringLiteral("/opt/pi-%1").arg(round);
        store.setString(settingsKeys::piExecutable, QStringLiteral("/opt/p"));
        store.remove(settingsKeys::piExecutable);
        store.setString(settingsKeys::piExecutable, last);
        store.flush();
        ASSERT_EQ(QSettingsStore().string(settingsKeys::piExecutable), last);
    }
}

} // namespace
} // namespace reelyard::testing
