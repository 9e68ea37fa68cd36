#include "ModelTestSupport.h"

#include "model/StudioModelState.h"

#include <QEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <reelbase/ZuzaProjectLoader.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace reelyard::testing {
namespace {

namespace fs = std::filesystem;

// A film whose project file, with many artifacts, is large enough that loading
// it takes a while, so that changes can land while a reload runs. Its title is
// rewritten by replacing the whole file, in place or by a rename over it.
class LargeFilm {
public:
    explicit LargeFilm(const fs::path& folder, int artifacts = 20000,
                       const std::string& title = "Large")
        : folder_(folder) {
        manifest_ = makeProject(folder);
        nlohmann::json project = nlohmann::json::parse(readFile(file()));
        for (int i = 0; i < artifacts; ++i)
            project["artifacts"].push_back({{"bytes", 1000 + i},
                                            {"contentType", "image/png"},
                                            {"createdAt", "2026-02-03T11:00:00Z"},
                                            {"kind", "shot-keyframe"},
                                            {"path", "media/frames/" + std::to_string(i) + ".png"},
                                            {"sha256", "sha256:" + std::string(64, 'a')},
                                            {"source", "generator"}});
        project["title"] = "@TITLE@";
        text_ = project.dump(2);
        write(title, false);
    }

    fs::path file() const { return folder_ / "film-project.json"; }
    const fs::path& manifest() const { return manifest_; }

    void write(const std::string& title, bool byRename) const {
        std::string bytes = text_;
        bytes.replace(bytes.find("@TITLE@"), 7, title);
        const fs::path target = byRename ? folder_ / ".film-project.json.tmp" : file();
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        if (byRename)
            fs::rename(target, file());
    }

    // Rewrites the file in place with text no load can read.
    void breakInPlace() const { std::ofstream(file(), std::ios::binary | std::ios::trunc) << "{"; }

    // How long one load of the film takes on this machine and build.
    std::chrono::milliseconds loadTime() const {
        const auto start = std::chrono::steady_clock::now();
        (void)reelbase::ZuzaProjectLoader::load(manifest_);
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }

    // How long to wait for reloads: many loads' time, and never under five seconds.
    int patienceMs() const {
        return static_cast<int>(std::max<long long>(5000, 40 * loadTime().count()));
    }

private:
    fs::path folder_;
    fs::path manifest_;
    std::string text_;
};

QString titleOf(const StudioModel& model) {
    return model.snapshot() ? QString::fromStdString(model.snapshot()->project.title) : QString();
}

// Spins the event loop for `ms` milliseconds.
void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Spins until the background pool is idle and the results it delivered are handled.
void settle() {
    for (int i = 0; i < 20; ++i) {
        backgroundPool().waitForDone();
        QCoreApplication::processEvents();
    }
}

// Runs `step` once, on the GUI thread, just before the next background result is handed over:
// a load has read the folder then, but its result is not in yet.
class BeforeNextDelivery : public QObject {
public:
    explicit BeforeNextDelivery(std::function<void()> step) : step_(std::move(step)) {
        deliveryRelay().installEventFilter(this);
    }
    ~BeforeNextDelivery() override { deliveryRelay().removeEventFilter(this); }
    bool done() const { return !step_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && step_)
            std::exchange(step_, {})();
        return false;
    }

private:
    std::function<void()> step_;
};

class Reload : public ::testing::Test {
protected:
    StudioModel& open(const LargeFilm& which, const QString& title = QStringLiteral("Large")) {
        StudioEnvironment environment;
        environment.arguments = {"reelyard", "--run-manifest", qs(which.manifest())};
        StudioModel& model = harness.start(environment);
        EXPECT_EQ(titleOf(model), title);
        return model;
    }
    StudioModel& open() { return open(film); }

    StudioHarness harness;
    LargeFilm film{harness.dir().path() / "large"};
};

TEST_F(Reload, AChangeThatLandsWhileAReloadRunsIsShown) {
    StudioModel& model = open();
    const auto landing = std::max(film.loadTime() / 3, std::chrono::milliseconds(5));
    const int patience = film.patienceMs();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::string first = "First " + std::to_string(round);
        const std::string last = "Last " + std::to_string(round);
        // The first replacement starts a reload; the second lands while it runs.
        std::thread writer([&] {
            film.write(first, true);
            std::this_thread::sleep_for(landing);
            film.write(last, true);
        });
        const bool shown =
            waitUntil([&] { return titleOf(model) == QString::fromStdString(last); }, patience);
        writer.join();
        ASSERT_TRUE(shown) << "still showing " << titleOf(model).toStdString();
    }
}

TEST_F(Reload, AReloadLeavesTheGuiThreadFree) {
    StudioModel& model = open();
    const auto load = film.loadTime();
    const int patience = film.patienceMs();
    film.write("Changed", true);
    std::chrono::steady_clock::duration longest{};
    QElapsedTimer timer;
    timer.start();
    while (titleOf(model) != "Changed" && timer.elapsed() < patience) {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    ASSERT_EQ(titleOf(model), "Changed");
    EXPECT_LT(longest, load / 2) << "one pass of the event loop took "
                                 << std::chrono::duration<double, std::milli>(longest).count()
                                 << " ms; a load takes " << load.count() << " ms";
}

TEST_F(Reload, AReloadLandingAfterTheFilmClosedOrSwitchedPublishesNothing) {
    const auto other = makeProject(harness.dir().path() / "other", "minimal", {}, "Other");
    const struct {
        const char* name;
        bool failing;
        bool switchFilm;
    } cases[] = {
        {"closed while a reload runs", false, false},
        {"another film opened while a reload runs", false, true},
        {"another film opened while a failing reload runs", true, true},
    };
    StudioModel& model = open();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        model.openProject(qs(film.manifest()), true);
        ASSERT_EQ(titleOf(model), "Large");
        spin(50);
        if (test.failing)
            fs::remove(film.file());
        else
            film.write("Late", true);
        spin(10); // the event is read and the reload starts; it takes longer than this

        QSignalSpy snapshots(&model, &StudioModel::snapshotChanged);
        QSignalSpy errors(&model, &StudioModel::errorMessageChanged);
        if (test.switchFilm)
            model.openProject(qs(other), true);
        else
            model.closeProject();
        const int published = snapshots.count();
        drainBackground();
        spin(400);
        EXPECT_EQ(snapshots.count(), published);
        EXPECT_EQ(model.errorMessage(), std::nullopt);
        EXPECT_EQ(titleOf(model), test.switchFilm ? "Other" : "");
        film.write("Large", false);
    }
}

TEST_F(Reload, AFileRewrittenInPlaceNeverFlashesTheAlert) {
    StudioModel& model = open();
    const int patience = film.patienceMs();
    int shown = 0;
    QObject::connect(&model, &StudioModel::errorMessageChanged, [&] {
        if (model.errorMessage())
            ++shown;
    });
    std::thread writer([&] {
        for (int n = 1; n <= 40; ++n)
            film.write("Take " + std::to_string(n), false);
    });
    const bool last = waitUntil([&] { return titleOf(model) == "Take 40"; }, 2 * patience);
    writer.join();
    spin(400);
    EXPECT_TRUE(last) << "showing " << titleOf(model).toStdString();
    EXPECT_EQ(titleOf(model), "Take 40");
    EXPECT_EQ(shown, 0) << model.errorMessage().value_or("").toStdString();
}

TEST_F(Reload, ADirectRefreshIsNeverOverwrittenByAnOlderReloadStillRunning) {
    const LargeFilm small(harness.dir().path() / "small", 0, "Small");
    StudioModel& model = open(small, QStringLiteral("Small"));
    ASSERT_TRUE(harness.waitForPiRoom());
    settle();
    QStringList published;
    QObject::connect(&model, &StudioModel::snapshotChanged, [&] { published << titleOf(model); });
    // The replacement starts a reload; the direct refresh reads the newer file before the
    // reload's result comes in.
    const BeforeNextDelivery refresh([&] {
        small.write("New", true);
        model.refresh();
    });
    small.write("Old", true);
    ASSERT_TRUE(waitUntil([&] { return refresh.done(); }));
    settle();
    spin(50);
    settle();
    ASSERT_FALSE(published.isEmpty());
    for (const QString& title : published)
        EXPECT_EQ(title, "New") << "published: " << published.join(u',').toStdString();
    EXPECT_EQ(titleOf(model), "New");
}

TEST_F(Reload, AFailedReadIsShownOnlyWhenNoLaterReadFollows) {
    enum class Fix { never, afterTheFailure, whileTheFailingReadRuns };
    const struct {
        const char* name;
        Fix fix;
    } cases[] = {
        {"the file stays broken", Fix::never},
        {"fixed within the grace period", Fix::afterTheFailure},
        {"fixed while the failing read runs", Fix::whileTheFailingReadRuns},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const LargeFilm small(harness.dir().path() / test.name, 0, "Small");
        StudioModel& model = open(small, QStringLiteral("Small"));
        ASSERT_TRUE(harness.waitForPiRoom());
        settle();
        int shown = 0;
        QObject::connect(&model, &StudioModel::errorMessageChanged, [&] {
            if (model.errorMessage())
                ++shown;
        });
        std::optional<BeforeNextDelivery> fixWhileRunning;
        if (test.fix == Fix::whileTheFailingReadRuns)
            fixWhileRunning.emplace([&] { small.write("Fixed", true); });
        small.breakInPlace(); // its one event comes when the file is whole, and broken
        settle();
        if (test.fix == Fix::afterTheFailure) {
            small.write("Fixed", true);
            settle();
        }
        spin(reloadErrorGraceMs + 200);
        settle();
        if (test.fix == Fix::never) {
            EXPECT_EQ(shown, 1);
            EXPECT_TRUE(model.errorMessage().has_value());
            EXPECT_EQ(titleOf(model), "Small");
        } else {
            EXPECT_EQ(shown, 0) << model.errorMessage().value_or("").toStdString();
            EXPECT_EQ(titleOf(model), "Fixed");
        }
        if (fixWhileRunning) {
            EXPECT_TRUE(fixWhileRunning->done());
        }
    }
}

} // namespace
} // namespace reelyard::testing
