#include "ModelTestSupport.h"

#include "model/StudioModelState.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace reelyard::testing {
namespace {

namespace fs = std::filesystem;

// A film whose title is rewritten by replacing its project file whole, in
// place or by a rename over it.
class Film {
public:
    explicit Film(const fs::path& folder, const std::string& title, int artifacts = 0)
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

    std::string bytes(const std::string& title) const {
        std::string bytes = text_;
        bytes.replace(bytes.find("@TITLE@"), 7, title);
        return bytes;
    }

    void write(const std::string& title, bool byRename) const {
        const fs::path target = byRename ? folder_ / ".film-project.json.tmp" : file();
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes(title);
        if (byRename)
            fs::rename(target, file());
    }

    // Rewrites the file in place with text no load can read.
    void breakInPlace() const { std::ofstream(file(), std::ios::binary | std::ios::trunc) << "{"; }

    // A file beside the project's own: its creation is a folder change.
    void touchOther() const { std::ofstream(folder_ / "notes.txt", std::ios::trunc) << "x"; }

private:
    fs::path folder_;
    fs::path manifest_;
    std::string text_;
};

QString titleOf(const StudioModel& model) {
    return model.snapshot() ? QString::fromStdString(model.snapshot()->project.title) : QString();
}

// Lets every folder event already made be read, every reload it starts end,
// and every result be handed over. Events are queued by the kernel before the
// write that makes them returns, so nothing here waits on the clock.
void settle() {
    for (int i = 0; i < 20; ++i) {
        backgroundPool().waitForDone();
        QCoreApplication::processEvents();
    }
}

class Reload : public ::testing::Test {
protected:
    // Opens the film with its Pi room prepared and every start-up job done, so
    // that the next background result is a reload's.
    StudioModel& open(const Film& which) {
        StudioModel& model = harness.startPrepared(which.manifest());
        EXPECT_TRUE(model.hasProject());
        settle();
        QObject::connect(&model, &StudioModel::errorMessageChanged, [this, &model] {
            if (model.errorMessage())
                ++shown;
        });
        return model;
    }
    StudioModel& open() { return open(film); }

    // Runs the grace and its bound by hand; they expire only when a test says.
    void useManualGrace() {
        harness.grace = grace;
        harness.bound = bound;
    }

    StudioHarness harness;
    std::shared_ptr<ManualGraceTimer> grace = std::make_shared<ManualGraceTimer>();
    std::shared_ptr<ManualGraceTimer> bound = std::make_shared<ManualGraceTimer>();
    Film film{harness.dir().path() / "film", "Small"};
    int shown = 0; // errors shown since open()
};

TEST_F(Reload, AChangeThatLandsWhileAReloadRunsIsShown) {
    StudioModel& model = open();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::string last = "Last " + std::to_string(round);
        // The first replacement starts a reload; the second lands after that
        // reload read the folder and before its result is in.
        const BeforeNextDelivery second([&] { film.write(last, true); });
        film.write("First " + std::to_string(round), true);
        ASSERT_TRUE(waitUntil([&] { return titleOf(model) == QString::fromStdString(last); }))
            << "still showing " << titleOf(model).toStdString();
        EXPECT_TRUE(second.done());
        settle();
    }
}

// Every way a film comes to be read, each with a change that lands after its
// load read the folder and before the result is in: the change is shown.
TEST(ChangesWhileAFilmOpens, AreShownWhateverStartedTheLoad) {
    enum class Way { open, switchFilm, refresh, actionReload, newFilm, openWhileAnActionRuns };
    const struct {
        const char* name;
        Way way;
    } cases[] = {
        {"the first open", Way::open},
        {"a switch to another film", Way::switchFilm},
        {"a refresh", Way::refresh},
        {"the reload after an action", Way::actionReload},
        {"the open of a film just created", Way::newFilm},
        {"an open while an action runs", Way::openWhileAnActionRuns},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        GatedLoader gate(GatedLoader::Wait::afterReading);
        StudioHarness harness;
        harness.loadProject = gate.function();
        const Film first(harness.dir().path() / "first", "First");
        const Film second(harness.dir().path() / "second", "Second");
        const bool another = test.way == Way::switchFilm || test.way == Way::newFilm ||
                             test.way == Way::openWhileAnActionRuns;
        const Film& target = another ? second : first;
        int loads = 0;
        if (test.way == Way::open) {
            harness.start();
        } else {
            gate.release(loads++);
            harness.startPrepared(first.manifest());
            settle();
        }
        StudioModel& model = harness.model();

        switch (test.way) {
        case Way::open:
        case Way::switchFilm:
            model.openProject(qs(target.manifest()), true);
            break;
        case Way::refresh:
            model.refresh();
            break;
        case Way::actionReload:
            model.approve("brief");
            break;
        case Way::newFilm:
            harness.dir().write("replies-tools/plan.json", R"({"status": {"runManifest": ")" +
                                                               second.manifest().string() +
                                                               R"("}})");
            model.createZuza("idea", "title", 60, qs(harness.dir().path() / "new-film"));
            break;
        case Way::openWhileAnActionRuns:
            harness.hold("VORN_FILM_TOOLS");
            const std::size_t runs = harness.runs("vorn-film-tools").size();
            model.approve("brief");
            ASSERT_TRUE(waitUntil([&] { return harness.runs("vorn-film-tools").size() > runs; }));
            ASSERT_TRUE(model.isBusy());
            model.openProject(qs(target.manifest()), true);
            break;
        }
        ASSERT_TRUE(gate.waitRead(loads + 1));
        EXPECT_EQ(gate.manifest(loads), target.manifest());
        target.touchOther();
        target.write("Changed", true);
        gate.openGate();

        EXPECT_TRUE(waitUntil([&] { return titleOf(model) == "Changed" && !model.isLoading(); }))
            << "still showing " << titleOf(model).toStdString();
        harness.release();
        EXPECT_TRUE(harness.waitIdle());
        settle();
        EXPECT_EQ(titleOf(model).toStdString(), "Changed");
        EXPECT_EQ(model.snapshot()->runManifest, target.manifest());
        EXPECT_EQ(model.errorMessage(), std::nullopt);
    }
}

TEST_F(Reload, EveryLoadRunsOffTheGuiThreadWhileTheWindowStaysLive) {
    GatedLoader gate;
    harness.loadProject = gate.function();
    StudioEnvironment environment;
    environment.arguments = {"reelyard", "--run-manifest", qs(film.manifest())};
    StudioModel& model = harness.startLoading(environment);
    // Each step asks one load and is held at the gate until the GUI thread has
    // handled an event posted after the load was asked.
    const struct {
        const char* name;
        std::function<void()> ask;
        bool busy;
        const char* title;
    } steps[] = {
        {"the start-up open", [] {}, true, "Small"},
        {"a refresh", [&] { model.refresh(); }, true, "Small"},
        {"a folder reload", [&] { film.write("Changed", true); }, false, "Changed"},
    };
    int number = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.ask();
        ASSERT_TRUE(gate.waitAsked(number + 1));
        EXPECT_EQ(model.isBusy(), step.busy);
        bool handled = false;
        QTimer::singleShot(0, &model, [&] { handled = true; });
        ASSERT_TRUE(waitUntil([&] { return handled; }));
        gate.release(number++);
        ASSERT_TRUE(waitUntil([&] { return titleOf(model) == step.title && !model.isBusy(); }));
    }
    gate.openGate(); // the rename's further events may ask more reloads
    settle();
    EXPECT_EQ(gate.onGuiThread(), 0);
    EXPECT_EQ(titleOf(model), "Changed");
}

TEST_F(Reload, AReloadLandingAfterTheFilmClosedOrSwitchedPublishesNothing) {
    GatedLoader gate;
    harness.loadProject = gate.function();
    gate.release(0); // the start-up open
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
    int asked = 1;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        gate.release(asked);
        harness.open(film.manifest());
        ASSERT_EQ(titleOf(model), "Small");
        ++asked;
        settle();

        if (test.failing)
            fs::remove(film.file());
        else
            film.write("Late", true);
        ASSERT_TRUE(gate.waitAsked(asked + 1)); // the reload is held before it reads
        const int reload = asked++;

        QSignalSpy snapshots(&model, &StudioModel::snapshotChanged);
        QSignalSpy errors(&model, &StudioModel::errorMessageChanged);
        if (test.switchFilm) {
            gate.release(asked++);
            harness.open(other);
        } else {
            model.closeProject();
        }
        const int published = snapshots.count();
        gate.release(reload);
        settle();
        EXPECT_EQ(snapshots.count(), published);
        EXPECT_EQ(model.errorMessage(), std::nullopt);
        EXPECT_EQ(titleOf(model), test.switchFilm ? "Other" : "");
        film.write("Small", false);
        settle();
        asked = gate.asked();
    }
}

TEST_F(Reload, AFileRewrittenInPlaceShowsNoAlertWhileItsWriterIsAtWork) {
    useManualGrace();
    const Film large(harness.dir().path() / "large", "Large", 2000);
    StudioModel& model = open(large);
    const std::string bytes = large.bytes("Rewritten");
    const std::size_t third = bytes.size() / 3;

    std::ofstream writer(large.file(), std::ios::binary | std::ios::trunc);
    writer << bytes.substr(0, third) << std::flush;
    large.touchOther(); // a reload now reads the half-written file
    settle();
    EXPECT_EQ(shown, 0) << "the folder is not quiet yet";
    EXPECT_TRUE(grace->isActive());

    // The writer pauses; more bytes start the grace again.
    const int starts = grace->starts;
    writer << bytes.substr(third, third) << std::flush;
    settle();
    EXPECT_GT(grace->starts, starts) << "a write still going on is a sign of life";
    EXPECT_EQ(shown, 0);

    writer << bytes.substr(2 * third) << std::flush;
    writer.close(); // the close reloads the whole file
    settle();
    grace->expire();
    EXPECT_EQ(titleOf(model), "Rewritten");
    EXPECT_EQ(shown, 0) << model.errorMessage().value_or("").toStdString();
}

TEST_F(Reload, ManyRewritesInPlaceEndOnTheLastWithoutAnAlert) {
    useManualGrace();
    const Film large(harness.dir().path() / "large", "Large", 2000);
    StudioModel& model = open(large);
    std::thread writer([&] {
        for (int n = 1; n <= 40; ++n)
            large.write("Take " + std::to_string(n), false);
    });
    const bool last = waitUntil([&] { return titleOf(model) == "Take 40"; });
    writer.join();
    settle();
    grace->expire(); // only now quiet: nothing that failed in between may show
    EXPECT_TRUE(last) << "showing " << titleOf(model).toStdString();
    EXPECT_EQ(titleOf(model), "Take 40");
    EXPECT_EQ(shown, 0) << model.errorMessage().value_or("").toStdString();
}

TEST_F(Reload, ADirectRefreshIsNeverOverwrittenByAnOlderReloadStillRunning) {
    StudioModel& model = open();
    QStringList published;
    QObject::connect(&model, &StudioModel::snapshotChanged, [&] { published << titleOf(model); });
    // The replacement starts a reload; the direct refresh reads the newer file before the
    // reload's result comes in.
    const BeforeNextDelivery refresh([&] {
        film.write("New", true);
        model.refresh();
    });
    film.write("Old", true);
    ASSERT_TRUE(waitUntil([&] { return refresh.done(); }));
    ASSERT_TRUE(harness.waitLoaded());
    settle();
    ASSERT_FALSE(published.isEmpty());
    for (const QString& title : published)
        EXPECT_EQ(title, "New") << "published: " << published.join(u',').toStdString();
    EXPECT_EQ(titleOf(model), "New");
}

TEST_F(Reload, AFailedReadIsShownOnlyOnceTheFolderIsQuietAndNoLaterReadFollows) {
    useManualGrace();
    enum class Then {
        nothing,
        fixAfterTheFailure,
        fixWhileTheFailingReadRuns,
        quietBeforeTheEnd,
        quietThenFixedBeforeTheEnd,
    };
    const struct {
        const char* name;
        Then then;
        bool shown;
    } cases[] = {
        {"the file stays broken", Then::nothing, true},
        {"fixed within the grace", Then::fixAfterTheFailure, false},
        {"fixed while the failing read runs", Then::fixWhileTheFailingReadRuns, false},
        {"the grace ran out while the failing read ran", Then::quietBeforeTheEnd, true},
        // The writer paused past the grace, then finished before the failure came in: its
        // events are on disk, unread, when the failure is judged.
        {"fixed after a long pause, while the failing read ran", Then::quietThenFixedBeforeTheEnd,
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Film small(harness.dir().path() / test.name, "Small");
        StudioModel& model = open(small);
        std::optional<BeforeNextDelivery> whileRunning;
        if (test.then == Then::fixWhileTheFailingReadRuns)
            whileRunning.emplace([&] { small.write("Fixed", true); });
        if (test.then == Then::quietBeforeTheEnd)
            whileRunning.emplace([&] { grace->expire(); });
        if (test.then == Then::quietThenFixedBeforeTheEnd)
            whileRunning.emplace([&] {
                grace->expire();
                small.write("Fixed", true);
            });
        small.breakInPlace(); // its one change comes when the file is whole, and broken
        settle();
        if (test.then == Then::quietBeforeTheEnd) {
            EXPECT_EQ(shown, 1) << "shown as soon as the read failed";
        } else {
            EXPECT_EQ(shown, 0) << "not before the folder is quiet";
        }
        if (test.then == Then::fixAfterTheFailure) {
            small.write("Fixed", true);
            settle();
        }
        grace->expire();
        settle();
        EXPECT_EQ(shown, test.shown ? 1 : 0) << model.errorMessage().value_or("").toStdString();
        EXPECT_EQ(titleOf(model), test.shown ? "Small" : "Fixed");
        if (test.shown) {
            EXPECT_TRUE(model.errorMessage().has_value());
        }
        if (whileRunning) {
            EXPECT_TRUE(whileRunning->done());
        }
        shown = 0;
    }
}

// The project file is rewritten in place, and a refresh or an action's own reload reads it half
// written: nothing is reported while the writer is at work, nor once it has written the whole
// file. On a quiet folder the same failed read is reported, a refresh's at once.
TEST_F(Reload, AReadFailingWhileTheFileIsWrittenInPlaceIsReadAgainOnceTheFolderIsQuiet) {
    useManualGrace();
    enum class Read { refresh, actionReload };
    // `wholeStillOpen`: the writer has written the whole file and keeps it open past the grace.
    // `cutUnseen`: the writer has cut the file to nothing and the kernel tells of it only after
    // the read (played by a cut whose events were read before).
    enum class Writer { whole, wholeStillOpen, cutUnseen, leftBroken, quietBroken };
    const struct {
        const char* name;
        Read read;
        Writer writer;
        bool shownAtOnce;
        bool shownOnceQuiet;
    } cases[] = {
        {"a refresh during the write", Read::refresh, Writer::whole, false, false},
        {"an approval's reload during the write", Read::actionReload, Writer::whole, false, false},
        {"a refresh during a write whose file stays open", Read::refresh, Writer::wholeStillOpen,
         false, false},
        {"a refresh of a file just cut, its writer's events still to come", Read::refresh,
         Writer::cutUnseen, false, false},
        {"a refresh during a write that leaves it broken", Read::refresh, Writer::leftBroken, false,
         true},
        {"an approval's reload during a write that leaves it broken", Read::actionReload,
         Writer::leftBroken, false, true},
        {"a refresh of a file left broken on a quiet folder", Read::refresh, Writer::quietBroken,
         true, true},
        {"an approval's reload of a file left broken on a quiet folder", Read::actionReload,
         Writer::quietBroken, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Film small(harness.dir().path() / test.name, "Small");
        StudioModel& model = open(small);
        grace->expire();
        const std::string bytes = small.bytes("Rewritten");
        std::optional<std::ofstream> writer;
        if (test.writer == Writer::quietBroken || test.writer == Writer::cutUnseen) {
            if (test.writer == Writer::quietBroken)
                small.breakInPlace();
            else
                std::ofstream(small.file(), std::ios::trunc);
            settle();
            grace->expire();
            settle();
            model.setErrorMessage(std::nullopt); // the folder's own reload reported it
            shown = 0;
        } else {
            writer.emplace(small.file(), std::ios::binary | std::ios::trunc);
            *writer << bytes.substr(0, bytes.size() / 2) << std::flush;
        }

        if (test.read == Read::refresh)
            model.refresh();
        else
            model.approve("brief");
        settle();
        EXPECT_EQ(shown, test.shownAtOnce ? 1 : 0)
            << model.errorMessage().value_or("").toStdString();
        if (test.read == Read::actionReload) {
            EXPECT_EQ(model.isBusy(), !test.shownAtOnce) << "busy until what it wrote is read";
        }

        const bool whole = test.writer == Writer::whole || test.writer == Writer::wholeStillOpen ||
                           test.writer == Writer::cutUnseen;
        if (test.writer == Writer::cutUnseen) {
            writer.emplace(small.file(), std::ios::binary | std::ios::app);
            *writer << bytes.substr(0, bytes.size() / 2);
        }
        if (writer) {
            *writer << (whole ? bytes.substr(bytes.size() / 2) : "]") << std::flush;
            if (test.writer != Writer::wholeStillOpen)
                writer->close();
            settle();
            EXPECT_EQ(shown, 0) << "the writer has just written the file";
        }
        grace->expire();
        settle();
        EXPECT_EQ(shown, test.shownOnceQuiet ? 1 : 0)
            << model.errorMessage().value_or("").toStdString();
        EXPECT_EQ(titleOf(model), whole ? "Rewritten" : "Small");
        EXPECT_FALSE(model.isBusy());
        writer.reset();
        settle();
        model.setErrorMessage(std::nullopt);
        shown = 0;
    }
}

// A failed read held while the folder is written is read once more when the grace ends, once,
// and that read decides: its own failure is shown and starts no grace of its own.
TEST_F(Reload, AHeldFailureIsReadOnceMoreWhenTheGraceEndsAndThatReadDecides) {
    useManualGrace();
    GatedLoader gate;
    gate.openGate(); // only to count the reads
    harness.loadProject = gate.function();
    const struct {
        const char* name;
        bool empty;
    } cases[] = {
        {"a project file cut to nothing and left empty", true},
        {"a project file left broken", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Film small(harness.dir().path() / test.name, "Small");
        StudioModel& model = open(small);
        grace->expire();
        settle();
        if (test.empty)
            std::ofstream(small.file(), std::ios::trunc).close();
        else
            small.breakInPlace();
        settle();
        EXPECT_EQ(shown, 0) << "held while the folder is not quiet";
        ASSERT_TRUE(grace->isActive());
        const int asked = gate.asked();
        settle();
        EXPECT_EQ(gate.asked(), asked) << "no read again before the grace has ended";

        grace->expire();
        settle();
        EXPECT_EQ(shown, 1) << "the read once the folder is quiet decides";
        EXPECT_TRUE(model.errorMessage().value_or("").startsWith(
            "The film project could not be read: film-project.json"));
        EXPECT_EQ(gate.asked(), asked + 1) << "read once more, once";
        EXPECT_FALSE(grace->isActive()) << "that read's own failure starts no grace";
        grace->expire();
        settle();
        EXPECT_EQ(gate.asked(), asked + 1);
        shown = 0;
    }
}

// A refresh that reads a broken file, during which the file is fixed and the grace runs out: the
// reload due for the fix decides, and the refresh's failure never flashes.
TEST_F(Reload, ASlowRefreshsFailureWaitsForTheReloadOfAChangeThatLandedDuringIt) {
    useManualGrace();
    GatedLoader gate(GatedLoader::Wait::afterReading);
    harness.loadProject = gate.function();
    gate.release(0);
    StudioModel& model = open();
    grace->expire();
    const int reload = gate.asked();
    film.breakInPlace();
    ASSERT_TRUE(gate.waitRead(reload + 1)) << "the folder's reload reads the broken file";
    model.refresh();
    ASSERT_TRUE(gate.waitRead(reload + 2)) << "so does the refresh";
    gate.release(reload); // the older reload's result is dropped
    film.write("Fixed", true);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(); // the fix's events are read while the refresh runs
    grace->expire();                       // and the grace runs out before it ends
    gate.openGate();
    ASSERT_TRUE(waitUntil([&] { return titleOf(model) == "Fixed" && !model.isBusy(); }));
    settle();
    EXPECT_EQ(shown, 0) << "shown, then cleared by the due reload";
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

// A failed open of another film is that film's: shown at once, whatever the shown film's folder
// does and whatever the other film's project file holds.
TEST_F(Reload, AFailedOpenOfAnotherFilmIsShownAtOnce) {
    useManualGrace();
    const struct {
        const char* name;
        const char* bytes;
        bool shownFolderWritten;
    } cases[] = {
        {"its project file empty", "", false},
        {"its project file empty, the shown film's folder being written", "", true},
        {"broken, the shown film's folder being written", "{", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Film small(harness.dir().path() / test.name / "shown", "Small");
        StudioModel& model = open(small);
        grace->expire();
        settle();
        const auto other = makeProject(harness.dir().path() / test.name / "other");
        std::ofstream(other.parent_path() / "film-project.json", std::ios::trunc) << test.bytes;
        std::optional<std::ofstream> writer;
        const std::string bytes = small.bytes("Rewritten");
        if (test.shownFolderWritten) {
            writer.emplace(small.file(), std::ios::binary | std::ios::trunc);
            *writer << bytes.substr(0, bytes.size() / 2) << std::flush;
            settle();
            ASSERT_TRUE(grace->isActive());
        }
        harness.open(other);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(model.errorMessage().value_or("").startsWith(
            "The film project could not be read: film-project.json"))
            << model.errorMessage().value_or("").toStdString();
        EXPECT_EQ(model.snapshot()->runManifest, small.manifest());
        if (writer) {
            *writer << bytes.substr(bytes.size() / 2);
            writer->close();
        }
        settle();
        model.setErrorMessage(std::nullopt);
        shown = 0;
    }
}

// An agent appending to a log in the folder every few milliseconds keeps it from ever being
// quiet: a failed read is still shown once the bound runs out, by whatever read it.
TEST_F(Reload, AFailedReadOnAFolderThatIsNeverQuietIsShownOnceTheBoundRunsOut) {
    useManualGrace();
    enum class Read { folderReload, refresh, actionReload };
    const struct {
        const char* name;
        Read read;
    } cases[] = {
        {"the folder's own reload", Read::folderReload},
        {"a refresh", Read::refresh},
        {"an approval's reload", Read::actionReload},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Film small(harness.dir().path() / test.name, "Small");
        StudioModel& model = open(small);
        grace->expire();
        settle();
        small.breakInPlace();
        settle();
        if (test.read == Read::refresh)
            model.refresh();
        if (test.read == Read::actionReload)
            model.approve("brief");
        settle();
        for (int i = 0; i < 5; ++i) {
            small.touchOther(); // the agent's log
            settle();
        }
        EXPECT_EQ(shown, 0) << "the folder is never quiet";
        EXPECT_TRUE(grace->isActive());
        ASSERT_TRUE(bound->isActive()) << "the bound runs from the first failed read";
        EXPECT_EQ(model.isBusy(), test.read == Read::actionReload);

        bound->expire();
        settle();
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(model.errorMessage().value_or("").startsWith(
            "The film project could not be read: film-project.json"));
        EXPECT_FALSE(model.isBusy()) << "the bound decides the action's reading too";
        EXPECT_FALSE(bound->isActive());
        model.setErrorMessage(std::nullopt);
        shown = 0;
    }
}

// A film whose film tools act on it: they may rewrite its project file (a temporary file
// renamed over it) before they answer. Every load waits at the gate until the test lets it in.
class ActingFilm {
public:
    ActingFilm() {
        harness.loadProject = gate.function();
        gate.release(0); // the start-up open
        harness.startPrepared(film.manifest());
        settle();
    }

    // The film tools record the request in the project (a new title) and then fail.
    void recordThenFail(const std::string& title) {
        const fs::path replacement = harness.dir().write("replacement.json", film.bytes(title));
        harness.env("FAKE_VORN_FILM_TOOLS_REWRITE", film.file().string());
        harness.env("FAKE_VORN_FILM_TOOLS_REWRITE_FROM", replacement.string());
        harness.env("FAKE_VORN_FILM_TOOLS_STDERR", failure);
        harness.env("FAKE_VORN_FILM_TOOLS_EXIT", "1");
    }

    StudioModel& model() { return harness.model(); }
    QString title() { return titleOf(model()); }

    static constexpr const char* failure = "reroll: media queue full after recording the request\n";
    StudioHarness harness;
    GatedLoader gate;
    Film film{harness.dir().path() / "film", "Small"};
};

TEST(ActionReload, AFailureStaysShownWhenTheActionsOwnWritesReloadTheFilm) {
    enum class Order { writesFailureReload, failureWritesReload, writesReloadFailure };
    const struct {
        const char* name;
        Order order;
    } cases[] = {
        {"its writes seen, then the failure, then the reload ends", Order::writesFailureReload},
        {"the failure handed over before its writes are read, then the reload ends",
         Order::failureWritesReload},
        {"its writes seen, the reload ends, then the failure", Order::writesReloadFailure},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ActingFilm acting;
        StudioModel& model = acting.model();
        acting.recordThenFail("Recorded");
        const int asked = acting.gate.asked();
        switch (test.order) {
        case Order::writesFailureReload:
            acting.harness.hold("VORN_FILM_TOOLS");
            model.reroll("S01", "warmer");
            ASSERT_TRUE(acting.gate.waitAsked(asked + 1)) << "the writes start a reload";
            acting.harness.release();
            ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
            EXPECT_EQ(acting.title(), "Small") << "the reload has not ended yet";
            acting.gate.openGate();
            break;
        case Order::failureWritesReload:
            model.reroll("S01", "warmer");
            // The program ends and its result waits beside its unread folder events: the
            // result is handed over alone.
            backgroundPool().waitForDone();
            QCoreApplication::sendPostedEvents(&deliveryRelay(), QEvent::MetaCall);
            ASSERT_TRUE(model.errorMessage().has_value());
            acting.gate.openGate();
            break;
        case Order::writesReloadFailure:
            acting.harness.hold("VORN_FILM_TOOLS");
            model.reroll("S01", "warmer");
            acting.gate.openGate();
            ASSERT_TRUE(waitUntil([&] { return acting.title() == "Recorded"; }));
            acting.harness.release();
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return acting.title() == "Recorded" && !model.isBusy(); }));
        settle();
        EXPECT_EQ(model.errorMessage(), QString::fromUtf8(ActingFilm::failure));

        // A change after the action ended leaves it too: only the user dismisses it.
        acting.film.write("Later", true);
        ASSERT_TRUE(waitUntil([&] { return acting.title() == "Later"; }));
        EXPECT_EQ(model.errorMessage(), QString::fromUtf8(ActingFilm::failure));
        model.setErrorMessage(std::nullopt);
        EXPECT_EQ(model.errorMessage(), std::nullopt);
    }
}

TEST(ActionReload, AnActionStaysBusyUntilTheReloadDueAfterItsOwnLoadHasPublished) {
    const struct {
        const char* name;
        bool folderReloadRunning; // a reload of the folder is still reading when the action ends
    } cases[] = {
        {"nothing else reading", false},
        {"a folder reload still running", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ActingFilm acting;
        StudioModel& model = acting.model();
        acting.harness.hold("VORN_FILM_TOOLS");
        model.recover();
        ASSERT_TRUE(waitUntil([&] { return !acting.harness.runs("vorn-film-tools").empty(); }));
        if (test.folderReloadRunning) {
            const int asked = acting.gate.asked();
            acting.film.write("During", true);
            ASSERT_TRUE(acting.gate.waitAsked(asked + 1));
        }
        const int ownLoad = acting.gate.asked();
        acting.harness.release();
        ASSERT_TRUE(acting.gate.waitAsked(ownLoad + 1));

        QStringList idleTitles;
        QObject::connect(&model, &StudioModel::isBusyChanged, [&] {
            if (!model.isBusy())
                idleTitles << acting.title();
        });
        // The folder changes after the action's own load read it, before its result is in.
        const BeforeNextDelivery later([&] { acting.film.write("Later", true); });
        acting.gate.release(ownLoad);
        ASSERT_TRUE(waitUntil([&] { return later.done(); }));
        EXPECT_TRUE(model.isBusy()) << "the change is still being read";
        EXPECT_EQ(model.activity().toStdString(), "Recovering interrupted studio work\u2026");
        acting.gate.openGate();
        ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
        settle();
        EXPECT_EQ(idleTitles.join(u',').toStdString(), "Later") << "shown when idle";
        EXPECT_EQ(model.errorMessage(), std::nullopt);
    }
}

// The action's own load shows what it wrote; the file is then broken in place, and the reload of
// that change fails while the folder is not quiet: the action stays busy until the grace decides.
TEST(ActionReload, BusyHoldsWhileTheFailureOfTheReloadAfterItsOwnLoadIsHeld) {
    StudioHarness harness;
    const auto grace = std::make_shared<ManualGraceTimer>();
    harness.grace = grace;
    harness.bound = std::make_shared<ManualGraceTimer>();
    GatedLoader gate;
    harness.loadProject = gate.function();
    gate.release(0);
    const Film film(harness.dir().path() / "film", "Small");
    StudioModel& model = harness.startPrepared(film.manifest());
    settle();
    grace->expire();
    harness.hold("VORN_FILM_TOOLS");
    const std::size_t runs = harness.runs("vorn-film-tools").size();
    model.recover();
    ASSERT_TRUE(waitUntil([&] { return harness.runs("vorn-film-tools").size() > runs; }));
    const int ownLoad = gate.asked();
    harness.release();
    ASSERT_TRUE(gate.waitAsked(ownLoad + 1));
    const BeforeNextDelivery later([&] { film.breakInPlace(); });
    gate.release(ownLoad);
    ASSERT_TRUE(waitUntil([&] { return later.done(); }));
    gate.openGate();
    settle();
    EXPECT_EQ(model.errorMessage(), std::nullopt) << "held while the folder is not quiet";
    EXPECT_TRUE(model.isBusy()) << "the failure of its later reload is still held";
    EXPECT_EQ(model.activity().toStdString(), "Recovering interrupted studio work\u2026");

    grace->expire();
    settle();
    EXPECT_TRUE(model.errorMessage().value_or("").startsWith(
        "The film project could not be read: film-project.json"));
    EXPECT_FALSE(model.isBusy());
}

// The program has rewritten the project file, and its result is handed over before the folder's
// events are read: the action's own load reads those writes, and no reload reads them again.
TEST(ActionReload, AnActionsOwnWritesAreReadByItsOwnLoadAlone) {
    StudioHarness harness;
    GatedLoader gate;
    gate.openGate(); // only to count the reads
    harness.loadProject = gate.function();
    const Film film(harness.dir().path() / "film", "Small");
    StudioModel& model = harness.startPrepared(film.manifest());
    settle();
    const fs::path replacement = harness.dir().write("replacement.json", film.bytes("Recovered"));
    harness.env("FAKE_VORN_FILM_TOOLS_REWRITE", film.file().string());
    harness.env("FAKE_VORN_FILM_TOOLS_REWRITE_FROM", replacement.string());
    const int before = gate.asked();
    model.recover();
    backgroundPool().waitForDone();
    QCoreApplication::sendPostedEvents(&deliveryRelay(), QEvent::MetaCall);
    ASSERT_TRUE(harness.waitIdle());
    settle();
    EXPECT_EQ(titleOf(model), "Recovered");
    EXPECT_EQ(gate.asked(), before + 1) << "one read of what it wrote";
    EXPECT_EQ(model.errorMessage(), std::nullopt);
}

// A change lands in a film the studio has just created while its open reads it: the creation is
// busy until that change is shown, as any action is until what it wrote is read.
TEST(ActionReload, CreatingAFilmIsBusyUntilAChangeDuringItsOpenIsShown) {
    for (const bool byRename : {true, false}) {
        SCOPED_TRACE(byRename ? "replaced by a rename" : "rewritten in place");
        StudioHarness harness;
        GatedLoader gate(GatedLoader::Wait::afterReading);
        harness.loadProject = gate.function();
        gate.release(0);
        const Film first(harness.dir().path() / "first", "First");
        const Film created(harness.dir().path() / "created", "Created");
        StudioModel& model = harness.startPrepared(first.manifest());
        settle();
        harness.dir().write("replies-tools/plan.json", R"({"status": {"runManifest": ")" +
                                                           created.manifest().string() + R"("}})");
        const int open = gate.asked();
        model.createZuza("idea", "title", 60, qs(harness.dir().path() / "new-film"));
        ASSERT_TRUE(gate.waitRead(open + 1));
        EXPECT_EQ(gate.manifest(open), created.manifest());
        created.write("Changed", byRename);
        QStringList idleTitles;
        QObject::connect(&model, &StudioModel::isBusyChanged, [&] {
            if (!model.isBusy())
                idleTitles << titleOf(model);
        });
        gate.openGate();
        ASSERT_TRUE(waitUntil([&] { return titleOf(model) == "Changed" && !model.isBusy(); }));
        settle();
        EXPECT_EQ(idleTitles.join(u',').toStdString(), "Changed")
            << "idle once the change is shown";
        EXPECT_EQ(model.activity(), "");
    }
}
} // namespace
} // namespace reelyard::testing
