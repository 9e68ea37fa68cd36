/*
 * Tests how the studio model reports the end of a film-tools or Storyreel action that finishes
 * after the user has moved to another film, and how it refuses actions on a film whose folder is
 * gone. The TwoFilms fixture loads projects through a GatedLoader, so a test can hold a film's
 * open half-way. It also holds each approval on a release file that the fake program waits for, so
 * the test itself sets the order of "approval ends" and "other film opens". Environment variables
 * given to the harness make the fake film tools fail with a known standard error text, and every
 * expected message is built from that text. Each case loop dismisses the error and restores
 * success at its end, so the next case starts clean.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

namespace fs = std::filesystem;

// Standard error that the failing fake approval writes. The model is expected to show it verbatim
// when the film is shown, and prefixed by the film's name and folder when another film is shown.
constexpr const char* failure = "approve: queue full after recording the approval\n";

// Empty while no snapshot is loaded, so a wait on the title keeps polling instead of reading
// through a null snapshot.
QString titleOf(const StudioModel& model) {
    return model.snapshot() ? QString::fromStdString(model.snapshot()->project.title) : QString();
}

// Rewrites the title in the film-project.json beside the manifest; only the manifest's folder is
// used. The JSON goes to a temporary file that is then renamed over the original, so no reader
// ever sees a partly written project file.
void retitle(const fs::path& manifest, const std::string& title) {
    const fs::path file = manifest.parent_path() / "film-project.json";
    nlohmann::json project = nlohmann::json::parse(readFile(file));
    project["title"] = title;
    const fs::path temporary = manifest.parent_path() / ".film-project.json.tmp";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << project.dump(2);
    fs::rename(temporary, file);
}

// Two films, Alpha shown with its Pi room prepared. Loads pass the gate unless a test closes it.
class TwoFilms : public ::testing::Test {
protected:
    // The gate replaces the loader before anything loads, and it is opened so the first start is
    // not held; tests close it later to keep a chosen open loading.
    void SetUp() override {
        harness.loadProject = gate.function();
        gate.openGate();
        harness.startPrepared(alpha);
        drainBackground();
    }

    // Starts an approval of the film shown, held until release().
    void startApproval(bool fails) {
        // Exit status 1 together with the failure text makes this fake film-tools run fail;
        // succeedAgain undoes both settings.
        if (fails) {
            harness.env("FAKE_VORN_FILM_TOOLS_EXIT", "1");
            harness.env("FAKE_VORN_FILM_TOOLS_STDERR", failure);
        }
        // A hold of its own: what runs after it was let go passes.
        held = "release-" + std::to_string(++holds);
        // The fake program waits until a file exists at this path; releaseApproval creates it.
        harness.env("FAKE_VORN_FILM_TOOLS_WAIT_FOR", (harness.dir().path() / held).string());
        // Counting runs before approve lets the wait below confirm that the program has actually
        // started. The model is then busy with Alpha before Beta's open begins.
        const std::size_t runs = harness.runs("vorn-film-tools").size();
        model().approve("brief");
        ASSERT_TRUE(waitUntil([&] { return harness.runs("vorn-film-tools").size() > runs; }));
    }
    // Creating the empty file is what lets the waiting fake program go on and exit.
    void releaseApproval() { harness.dir().write(held, ""); }
    void succeedAgain() {
        harness.env("FAKE_VORN_FILM_TOOLS_EXIT", "0");
        harness.env("FAKE_VORN_FILM_TOOLS_STDERR", "");
    }

    // Expected text for a failure on a film that is not shown: the quoted film name, its folder in
    // parentheses, a colon, then the standard error. For alpha this reads the quoted Alpha, then
    // (<tmp>/alpha), then ": approve: queue full after recording the approval".
    QString namedFailure(const fs::path& film, const QString& name) const {
        return QStringLiteral("\u201C") + name + QStringLiteral("\u201D (") +
               qs(film.parent_path()) + "): " + failure;
    }

    StudioModel& model() { return harness.model(); }

    // Declared before alpha and beta because their initialisers call harness.dir(). Members
    // initialise in declaration order, so moving the harness below them would use it before it is
    // built.
    StudioHarness harness;
    GatedLoader gate;
    // Counts approvals started across all cases of one test, giving release-1, release-2 and so
    // on. A file written for an earlier case therefore never lets a later approval through early.
    int holds = 0;
    std::string held;
    fs::path alpha =
        makeProject(harness.dir().path() / "alpha", "minimal", {{"brief", "pending"}}, "Alpha");
    fs::path beta =
        makeProject(harness.dir().path() / "beta", "minimal", {{"brief", "pending"}}, "Beta");
};

// Alpha's approval fails while Beta is being opened or shown: the failure, named for Alpha, stays
// over Beta whatever loads or changes follow, until the user dismisses it.
TEST_F(TwoFilms, AFailureOnAnotherFilmStaysUntilItIsDismissed) {
    // What happens once Beta is shown after the failure has landed; every one of these must leave
    // the error in place.
    enum class Then { betaPublished, betaWritten, alphaOpenedAgain, refreshed, closed };
    const struct {
        const char* name;
        bool betaLoading; // Beta's open is still loading when the failure lands
        Then then;
    } cases[] = {
        {"Beta loading when it lands, then shown", true, Then::betaPublished},
        {"Beta shown, then its folder written", false, Then::betaWritten},
        {"Beta shown, then Alpha opened again", false, Then::alphaOpenedAgain},
        {"Beta shown, then refreshed", false, Then::refreshed},
        {"Beta shown, then closed", false, Then::closed},
    };
    // All cases share one fixture, so each iteration reopens Alpha first and ends by dismissing
    // the error and restoring success.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        harness.open(alpha);
        drainBackground();
        startApproval(true);
        // Closing the gate only after the approval has started makes Beta's open stay held inside
        // its load. In the betaLoading case it is still held when the approval ends.
        gate.closeGate();
        model().openProject(qs(beta), true);
        if (!test.betaLoading) {
            gate.openGate();
            ASSERT_TRUE(harness.waitLoaded());
        }
        // Only now does the approval's program exit, so its failure lands while Beta is loading or
        // shown, never while Alpha is.
        releaseApproval();
        ASSERT_TRUE(waitUntil([&] { return model().errorMessage().has_value(); }));
        const QString named = namedFailure(alpha, "Alpha");
        EXPECT_EQ(model().errorMessage(), named);
        ASSERT_TRUE(model().errorFilm().has_value());
        EXPECT_EQ(model().errorFilm()->manifest, alpha);
        EXPECT_EQ(model().errorFilm()->name, "Alpha");

        // Done in every case. In the betaLoading case this lets Beta's held load finish; in the
        // others the gate is already open and Beta already shown.
        gate.openGate();
        ASSERT_TRUE(harness.waitLoaded());
        ASSERT_EQ(model().snapshot()->runManifest, beta);
        switch (test.then) {
        case Then::betaPublished:
            break;
        case Then::betaWritten:
            retitle(beta, "Beta written");
            // The test does not call the model here, so the new title can only arrive through the
            // model noticing the changed file in Beta's folder.
            ASSERT_TRUE(waitUntil([&] { return titleOf(model()) == "Beta written"; }));
            break;
        case Then::alphaOpenedAgain:
            harness.open(alpha);
            ASSERT_EQ(model().snapshot()->runManifest, alpha);
            break;
        case Then::refreshed:
            harness.refresh();
            break;
        case Then::closed:
            model().closeProject();
            break;
        }
        // Waiting for idle and draining background work lets every reload started by the step
        // finish first, so a late reload cannot clear the message after the check.
        ASSERT_TRUE(harness.waitIdle());
        drainBackground();
        EXPECT_EQ(model().errorMessage(), named) << "nothing but the user dismisses it";
        // Dismissing clears both the message and the film it names.
        model().setErrorMessage(std::nullopt);
        EXPECT_EQ(model().errorMessage(), std::nullopt);
        EXPECT_EQ(model().errorFilm(), std::nullopt);
        succeedAgain();
    }
}

// Alpha's action ends while the user's open of Beta still loads: that open goes on and Beta is
// shown; Alpha is not read again over it.
TEST_F(TwoFilms, AnActionEndingWhileAnotherFilmOpensLeavesThatOpenAlone) {
    // The end of Alpha's action must leave Beta's open alone, whether the action succeeds or
    // fails.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the action fails" : "the action succeeds");
        harness.open(alpha);
        drainBackground();
        startApproval(fails);
        gate.closeGate();
        // Beta's open becomes load number betaOpen. Waiting for betaOpen + 1 requests therefore
        // means it is now held in the gate.
        const int betaOpen = gate.asked();
        model().openProject(qs(beta), true);
        ASSERT_TRUE(gate.waitAsked(betaOpen + 1));
        // The film being opened is not the action's film, so the busy line names Alpha after the
        // action text.
        EXPECT_EQ(model().activity().toStdString(),
                  "Recording brief approval\u2026 \u2014 \u201CAlpha\u201D")
            << "the film being opened is not the action's";
        releaseApproval();
        ASSERT_TRUE(
            waitUntil([&] { return model().activity() == "Loading the film\u2026"; }, 10000))
            << "the action has ended, Beta still loads";
        // No further request means the action's end did not reread Alpha, or anything else, while
        // Beta's open was held.
        EXPECT_EQ(gate.asked(), betaOpen + 1) << "nothing else was read meanwhile";
        gate.openGate();
        ASSERT_TRUE(harness.waitIdle());
        drainBackground();
        ASSERT_TRUE(model().hasProject());
        EXPECT_EQ(model().snapshot()->runManifest, beta);
        // Loads after Beta's own one, such as reloads once Beta is shown, must never be of Alpha.
        for (int load = betaOpen + 1; load < gate.asked(); ++load)
            EXPECT_NE(gate.manifest(load), alpha);
        // Success leaves no message at all; failure shows Alpha's failure named with its folder,
        // because Beta is what is shown.
        EXPECT_EQ(model().errorMessage(),
                  fails ? std::optional(namedFailure(alpha, "Alpha")) : std::nullopt);
        model().setErrorMessage(std::nullopt);
        succeedAgain();
    }
}

// A film with no title is named by its folder in the busy line and in its failure.
TEST_F(TwoFilms, AnUntitledFilmIsNamedByItsFolder) {
    // An empty title and an all-blank title both count as no title, so the folder name must be
    // used in either case.
    for (const char* title : {"", "   "}) {
        SCOPED_TRACE(std::string("title '") + title + "'");
        // No title argument is given; retitle then writes the title under test explicitly.
        const fs::path untitled =
            makeProject(harness.dir().path() / "untitled-film", "minimal", {{"brief", "pending"}});
        retitle(untitled, title);
        harness.open(untitled);
        drainBackground();
        startApproval(true);
        // Opening Beta while the approval is held leaves the untitled film not shown, so the busy
        // line has to name it.
        harness.open(beta);
        EXPECT_EQ(model().activity().toStdString(),
                  "Recording brief approval\u2026 \u2014 \u201Cuntitled-film\u201D");
        releaseApproval();
        ASSERT_TRUE(harness.waitIdle());
        EXPECT_EQ(model().errorMessage(), namedFailure(untitled, "untitled-film"));
        model().setErrorMessage(std::nullopt);
        succeedAgain();
    }
}

// A push or verify of Alpha that ends while Beta is shown: the receipt stays with Alpha and is
// shown with it again, and the notice of its end names Alpha.
TEST(Receipts, AVerifyOrPushEndingWhileAnotherFilmIsShownStaysWithItsFilm) {
    // Each case gives the model action to start and whether it is the dry-run verify, read back as
    // a validation, or the real push, read back as a receipt. It also gives the notice expected
    // when the action ends.
    const struct {
        const char* name;
        void (StudioModel::*action)();
        bool dryRun;
        const char* notice;
    } cases[] = {
        {"a verify", &StudioModel::validateStoryreelHandoff, true,
         "Storyreel verified the handoff of \u201CAlpha\u201D: 12 assets."},
        {"a push", &StudioModel::publishToStoryreel, false,
         "\u201CAlpha\u201D was imported into Storyreel as p1."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StudioHarness harness;
        const fs::path alpha = makeProject(harness.dir().path() / "alpha", "rich", {}, "Alpha");
        const fs::path beta = makeProject(harness.dir().path() / "beta", "minimal", {}, "Beta");
        harness.writeExportReply(alpha.parent_path() / "exports/storyreel/handoff.json");
        StudioModel& model = harness.startPrepared(alpha);
        drainBackground();
        const auto has = [&] {
            return test.dryRun ? model.hasHandoffValidation() : model.hasHandoffReceipt();
        };
        // The fake Storyreel program waits until release(), so Beta is opened while the action on
        // Alpha is still running.
        harness.hold("STORYREEL");
        (model.*test.action)();
        ASSERT_TRUE(waitUntil([&] { return harness.runs("storyreel").size() == 1; }));
        harness.open(beta);
        harness.release();
        ASSERT_TRUE(harness.waitIdle());
        EXPECT_EQ(model.errorMessage(), std::nullopt);
        // The result is kept for Alpha but not shown over Beta; the notice below reports the end
        // instead and names Alpha.
        EXPECT_FALSE(has()) << "not shown against Beta";
        ASSERT_TRUE(model.handoffNotice().has_value());
        EXPECT_EQ(model.handoffNotice()->text.toStdString(), test.notice);
        EXPECT_EQ(model.handoffNotice()->film.manifest, alpha);
        model.dismissHandoffNotice();
        EXPECT_EQ(model.handoffNotice(), std::nullopt);

        // Reopening Alpha brings its stored result back; Beta once more has none.
        harness.open(alpha);
        EXPECT_TRUE(has()) << "back on Alpha, its receipt";
        harness.open(beta);
        EXPECT_FALSE(has());
    }
}

// A film whose folder was moved or deleted: once a read has found it gone, and before that,
// no program runs against it.
TEST(FilmGone, NoActionRunsAgainstAFilmWhoseFolderIsGone) {
    // With noticed true, a reload finds the folder gone before approve; with false, approve is the
    // first thing to meet the gone folder.
    for (const bool noticed : {true, false}) {
        SCOPED_TRACE(noticed ? "after its read found it gone" : "before any read found it gone");
        StudioHarness harness;
        const fs::path alpha =
            makeProject(harness.dir().path() / "alpha", "minimal", {{"brief", "pending"}}, "Alpha");
        StudioModel& model = harness.startPrepared(alpha);
        drainBackground();
        const std::size_t runs = harness.runs("vorn-film-tools").size();
        const fs::path moved = harness.dir().path() / "moved";
        // Moving the whole folder takes away both run.json and the project file from where the
        // model loaded them.
        fs::rename(alpha.parent_path(), moved);
        if (noticed) {
            ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
            EXPECT_EQ(model.errorMessage(), "No run.json exists at " + qs(alpha) + ".");
            EXPECT_TRUE(model.filmGone());
            model.setErrorMessage(std::nullopt);
        }
        // The approval must be refused before any program starts, whether or not the model already
        // knew the folder was gone.
        model.approve("brief");
        ASSERT_TRUE(harness.waitIdle());
        EXPECT_EQ(model.errorMessage(), "\u201C"
                                        "Alpha\u201D is gone: nothing is at " +
                                            qs(alpha.parent_path()) +
                                            " any more. Open the film where it is now.");
        EXPECT_TRUE(model.filmGone());
        drainBackground();
        // An unchanged run count, checked after background work drains, shows that the refusal
        // started no film-tools process.
        EXPECT_EQ(harness.runs("vorn-film-tools").size(), runs);

        // Back where it was, read again: it acts again.
        model.setErrorMessage(std::nullopt);
        // Once the folder is back and reread, the gone state clears, and the next approve runs
        // exactly one program.
        fs::rename(moved, alpha.parent_path());
        harness.refresh();
        EXPECT_FALSE(model.filmGone());
        model.approve("brief");
        ASSERT_TRUE(harness.waitIdle());
        EXPECT_EQ(model.errorMessage(), std::nullopt);
        EXPECT_EQ(harness.runs("vorn-film-tools").size(), runs + 1);
    }
}

} // namespace
} // namespace reelyard::testing
