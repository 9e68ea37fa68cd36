/*
 * Tests how StudioModel reads, trims, stores and applies its four executable settings, and how
 * QSettingsStore keeps strings on disk. Most tests build a model either from bare StudioServices
 * with a MemorySettingsStore, or through StudioHarness, which starts one on a prepared project.
 * Changing an executable can renew the terminal session and prepare the Pi room again, which
 * happens in the background. The tests therefore settle that work with drainBackground and
 * waitUntil before asserting.
 */
#include "ModelTestSupport.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

// Each case seeds a fresh in-memory store and, optionally, the environment, then reads all four
// getters. A stored value wins over VORNLINE_EXECUTABLE, and a stored empty string stays empty
// rather than falling back. In the fourth case no vornline key is stored and the variable is
// "/env/vornline", so only the vornline getter returns "/env/vornline"; the others give their
// default names.
TEST(Settings, ExecutableSettingsAtStart) {
    using Values = std::map<QString, QString>;
    const struct {
        const char* name;
        Values stored;
        // nullopt leaves the variable out entirely, which differs from the last case where it is
        // set to an empty string.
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
        // The snapshot is taken before the model exists, so the check below proves that
        // construction and reads store no defaults.
        const auto before = settings->values();
        services.settings = settings;
        if (test.vornlineVariable)
            services.environment.variables.insert("VORNLINE_EXECUTABLE", *test.vornlineVariable);
        // Built only after settings and environment are in place, since the expectations depend on
        // what the model reads at construction.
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
    // Each model gets its own non-null session id, which the last check confirms by comparing two
    // models.
    EXPECT_FALSE(model.terminalSessionId().isNull());
    EXPECT_FALSE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSetupError(), std::nullopt);
    EXPECT_EQ(model.pendingGate(), std::nullopt);
    EXPECT_NE(StudioModel(StudioServices{}).terminalSessionId(), model.terminalSessionId());
}

// For every executable setting, texts naming the current program keep the session: the same text,
// the text padded with whitespace, and the same path with a "." segment. A link to another fake
// program gives a new session and a prepared room, except for Storyreel, whose case must keep the
// session.
TEST(Settings, EveryAssignmentIsStoredAndOnlyOtherProgramsPrepareThePiRoomAgain) {
    StudioHarness harness;
    const auto manifest = makeProject(harness.dir().path() / "film");
    StudioModel& model = harness.startPrepared(manifest);
    ASSERT_TRUE(model.hasPiRoomConfiguration());

    const struct {
        const char* key;
        // Member pointers let one loop drive all four settings through their setter and getter.
        void (StudioModel::*set)(const QString&);
        QString (StudioModel::*get)() const;
        const char* fake; // none for Storyreel, which never prepares the room
    } settings[] = {
        {"zuzaToolExecutable", &StudioModel::setZuzaToolExecutable,
         &StudioModel::zuzaToolExecutable, "vorn-film-tools"},
        {"piExecutable", &StudioModel::setPiExecutable, &StudioModel::piExecutable, "pi"},
        {"vornlineExecutable", &StudioModel::setVornlineExecutable,
         &StudioModel::vornlineExecutable, "vornline"},
        {"storyreelExecutable", &StudioModel::setStoryreelExecutable,
         &StudioModel::storyreelExecutable, nullptr},
    };
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.key);
        const QString current = (model.*setting.get)();
        // Split into folder and name to build the "folder/./name" spelling of the same program.
        const std::filesystem::path path(current.toStdString());
        // Texts that lead to the same program keep the session; another program renews it.
        const struct {
            QString text, stored;
            // Whether the case must end with a different terminal session id.
            bool prepares;
        } cases[] = {
            {current, current, false},
            {"  " + current + " \t", current, false},
            {qs(path.parent_path() / "." / path.filename()),
             qs(path.parent_path() / "." / path.filename()), false},
            {qs(harness.dir().linkFake(std::string("other-") + setting.key,
                                       setting.fake ? setting.fake : "storyreel")),
             {},
             setting.fake != nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            // Removing the key first shows that the setter writes the value even when the model
            // already holds it.
            harness.settings().remove(setting.key);
            const QUuid session = model.terminalSessionId();
            (model.*setting.set)(c.text);
            // An empty stored field means the text itself is kept; the padded case expects the
            // trimmed current text.
            const QString stored = c.stored.isEmpty() ? c.text : c.stored;
            EXPECT_EQ((model.*setting.get)(), stored);
            EXPECT_EQ(harness.settings().string(setting.key), stored) << "stored, also unchanged";
            // Lets any preparation the setter started finish, so a case that must keep the session
            // cannot pass just by being early.
            drainBackground();
            if (c.prepares)
                ASSERT_TRUE(waitUntil([&] {
                    return model.hasPiRoomConfiguration() && model.terminalSessionId() != session;
                }));
            EXPECT_TRUE(model.hasPiRoomConfiguration());
            EXPECT_EQ(model.terminalSessionId() != session, c.prepares);
        }
    }
}

// With an asker installed, a vornline change asks through the callback instead of ending the
// session. Only the answer to the newest question counts, and a "no" keeps the session until
// restartTerminalSession. Once the asker is removed, a change renews the session without asking.
TEST(Settings, ASessionThatMustBeAskedEndsOnlyWhenTheUserSaysSo) {
    StudioHarness harness;
    StudioModel& model = harness.startPrepared(makeProject(harness.dir().path() / "film"));
    ASSERT_TRUE(model.hasPiRoomConfiguration());
    QObject asker;
    // Reply callbacks in the order they were asked; calling one answers that question.
    std::vector<std::function<void(bool)>> asked;
    model.setSessionEndQuestion(
        &asker, [&](std::function<void(bool)> reply) { asked.push_back(std::move(reply)); });
    const QUuid session = model.terminalSessionId();
    const QString first = qs(harness.dir().linkFake("a", "vornline"));
    model.setVornlineExecutable(first);
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 1; }));
    EXPECT_TRUE(model.hasPiRoomConfiguration()) << "nothing ends before the answer";

    // A newer change asks again; the older answer no longer counts.
    model.setVornlineExecutable(qs(harness.dir().linkFake("b", "vornline")));
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    // Yes to the first question is ignored because a second question was asked after it.
    asked[0](true);
    drainBackground();
    EXPECT_EQ(model.terminalSessionId(), session);
    asked[1](false); // kept
    drainBackground();
    EXPECT_TRUE(model.hasPiRoomConfiguration());
    EXPECT_EQ(model.terminalSessionId(), session);

    // The restart then runs the new settings: the room is prepared again.
    model.restartTerminalSession();
    ASSERT_TRUE(harness.waitForPiRoom());
    EXPECT_NE(model.terminalSessionId(), session);

    // Yes ends it; without an asker nothing asks.
    const QUuid second = model.terminalSessionId();
    // Going back to "first" is again a different program than "b", so the asker is called a third
    // time.
    model.setVornlineExecutable(first);
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 3; }));
    asked[2](true);
    ASSERT_TRUE(waitUntil(
        [&] { return model.hasPiRoomConfiguration() && model.terminalSessionId() != second; }));
    const QUuid third = model.terminalSessionId();
    asked.clear();
    // A null asker with an empty function removes the question.
    model.setSessionEndQuestion(nullptr, {});
    model.setVornlineExecutable(qs(harness.dir().linkFake("c", "vornline")));
    ASSERT_TRUE(waitUntil(
        [&] { return model.hasPiRoomConfiguration() && model.terminalSessionId() != third; }));
    EXPECT_TRUE(asked.empty());
}

// The setters trim whitespace, and a blank text is stored empty, so effectiveExecutable falls back
// to the default name. A relative path with a slash starts at HOME, and a leading "~" becomes HOME
// with the rest kept as written. With HOME=/d, "bin/vornline" gives "/d/bin/vornline", and
// "~/tools/./vornline" gives "/d/tools/./vornline".
TEST(Settings, ABlankSettingIsItsDefaultNameAndARelativePathStartsAtHome) {
    StudioHarness harness;
    // HOME points at the harness folder so expected paths can be built from it.
    harness.env("HOME", harness.dir().path().string());
    StudioModel& model = harness.start();
    using E = StudioModel::Executable;
    model.setPiExecutable("   ");
    EXPECT_EQ(model.piExecutable(), "");
    EXPECT_EQ(model.effectiveExecutable(E::pi), "pi");
    model.setZuzaToolExecutable("");
    EXPECT_EQ(model.effectiveExecutable(E::zuzaTools), "vorn-film-tools");
    model.setStoryreelExecutable("\tstoryreel ");
    EXPECT_EQ(model.storyreelExecutable(), "storyreel");
    model.setVornlineExecutable("bin/vornline");
    EXPECT_EQ(model.effectiveExecutable(E::vornline), qs(harness.dir().path() / "bin/vornline"));
    model.setVornlineExecutable("~/tools/./vornline");
    EXPECT_EQ(model.effectiveExecutable(E::vornline),
              qs(harness.dir().path()) + "/tools/./vornline");
    EXPECT_EQ(model.defaultExecutable(E::storyreel), "storyreel");
}

// Several setters in one pass emit sectionChanged at once but changed only once, later, from the
// event loop.
TEST(Settings, ManyChangesInOnePassAnnounceChangedOnce) {
    StudioModel model(StudioServices{});
    // Clears the announcements from start-up so the spies begin at zero.
    drainBackground(); // the start-up check of the executables is in
    QCoreApplication::processEvents();
    QSignalSpy changed(&model, &StudioModel::changed);
    QSignalSpy section(&model, &StudioModel::sectionChanged);
    model.setSection(StudioSection::shots);
    model.setTerminalVisible(false);
    model.setInspectorVisible(false);
    model.setStoryreelExecutable("/bin/storyreel");
    EXPECT_EQ(section.count(), 1);
    // changed is not emitted synchronously by any of the four setters.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return changed.count() > 0; }));
    // Runs leftover events to show that no second changed follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    // Setting the same section again must emit neither signal.
    model.setSection(StudioSection::shots); // no change, no announcement
    QCoreApplication::processEvents();
    EXPECT_EQ(section.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// Checks that strings land in the QSettings file for "Reelyard"/"Reelyard" under XDG_CONFIG_HOME.
// An empty string reads back as empty rather than missing, a non-string value reads as nullopt,
// and a removal reaches the file after flush.
TEST(Settings, QSettingsStoreKeepsStringsUnderTheReelyardNames) {
    QSettingsStore store;
    store.setString("piExecutable", "");
    store.setString("lastZuzaRunManifest", "/films/a, b/run.json");
    // Readable from the same store before any flush.
    EXPECT_EQ(store.string("lastZuzaRunManifest"), "/films/a, b/run.json") << "kept at once";
    store.flush();
    QSettings raw("Reelyard", "Reelyard");
    EXPECT_TRUE(raw.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << raw.fileName().toStdString();
    EXPECT_EQ(raw.value("lastZuzaRunManifest").toString(), "/films/a, b/run.json");
    // Fresh stores read from the file, which proves the flush persisted both values.
    EXPECT_EQ(QSettingsStore().string("piExecutable"), QString(""));
    EXPECT_EQ(QSettingsStore().string("lastZuzaRunManifest"), "/films/a, b/run.json");

    // Written directly through QSettings to show that string() rejects a value that is not a
    // string.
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
    // Each round sets, removes and sets again, then flushes. A fresh store must see only the last
    // value; a hundred rounds make an out-of-order write likely to show.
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
