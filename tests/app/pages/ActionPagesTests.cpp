// The review and delivery pages against a studio model whose outside programs are stand-ins.
#include "ModelTestSupport.h"

#include "components/EmptyStage.h"
#include "components/ProofChecklist.h"
#include "components/ProofChecklistRow.h"
#include "components/ProofDial.h"
#include "components/StudioButton.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "media/ArtifactImageLoader.h"
#include "media/BackgroundPlayer.h"
#include "media/CutPlayerView.h"
#include "pages/delivery/DeliveryReceiptLine.h"
#include "pages/delivery/DeliveryView.h"
#include "pages/kit/ArtifactLookup.h"
#include "pages/kit/SideBySideRow.h"
#include "pages/kit/VirtualColumn.h"
#include "pages/review/ReviewRequestRow.h"
#include "pages/review/ReviewView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace reelyard::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Each test calls open first. That builds a project from the named fixture under the harness
// folder, writes the export reply for the handoff path and starts the model on the manifest.
// snapshot() dereferences the model's snapshot, so it is only valid after open has asserted that
// one exists.
class ActionPages : public ::testing::Test {
protected:
    void open(const char* fixture) {
        manifest = makeProject(harness.dir().path() / "film", fixture);
        // Written before the model starts, so the reply is already in place for any export the
        // tests set off.
        harness.writeExportReply(handoff());
        harness.startPrepared(manifest);
        ASSERT_TRUE(studio().snapshot());
    }
    StudioModel& studio() { return harness.model(); }
    const reelbase::ZuzaWorkspaceSnapshot& snapshot() { return *studio().snapshot(); }
    fs::path folder() const { return manifest.parent_path(); }
    // Derived from the manifest's folder. The delivery test expects this exact path after
    // --output.
    fs::path handoff() const { return folder() / "exports/storyreel/zuza-storyreel-handoff.json"; }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    StudioHarness harness;
    fs::path manifest;
};

TEST_F(ActionPages, ReviewRunsTheStudioReviewAndPreparesEachRequestAsStored) {
    open("rich");
    ReviewView page(studio());
    page.resize(1000, 800);
    page.show();
    page.setSnapshot(snapshot());
    ASSERT_TRUE(page.reviewButton()->isEnabled());
    // The rich fixture stores two review requests.
    ASSERT_EQ(page.requestRowCount(), 2);
    EXPECT_TRUE(page.rerollsPanel()->isVisibleTo(&page));

    // The run is held under this name until release(), so the busy state and the disabled buttons
    // can be observed.
    harness.hold("VORN_FILM_TOOLS");
    click(page.reviewButton());
    ASSERT_TRUE(studio().isBusy());
    EXPECT_FALSE(page.reviewButton()->isEnabled());
    EXPECT_FALSE(page.requestRow(0)->prepareButton()->isEnabled());
    EXPECT_FALSE(page.requestRow(1)->prepareButton()->isEnabled());
    harness.release();
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(studio().errorMessage(), std::nullopt);
    // The review run gets the manifest and, after --pi-command, the path fakeProgram gives for pi.
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"review", manifest.string(), "--pi-command", fakeProgram("pi").string()}));
    EXPECT_TRUE(page.reviewButton()->isEnabled());
    EXPECT_TRUE(page.requestRow(1)->prepareButton()->isEnabled());

    // Request 1 of the rich fixture is on S05, and its stored note goes out unchanged after
    // --note.
    click(page.requestRow(1)->prepareButton());
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"reroll", manifest.string(), "--shot", "S05", "--note",
                       "Hold on the foghorn a beat longer."}));

    // The id goes out as stored, never as the label the row shows for it ("S 01").
    reelbase::ZuzaWorkspaceSnapshot underscored = snapshot();
    // Only the stored id changes, and the argument must carry "S_01" exactly as stored.
    underscored.project.reviewRequests.at(1).shotId = "S_01";
    page.setSnapshot(underscored);
    click(page.requestRow(1)->prepareButton());
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"reroll", manifest.string(), "--shot", "S_01", "--note",
                       "Hold on the foghorn a beat longer."}));

    // An applied request is listed too; an empty list hides the panel.
    reelbase::ZuzaWorkspaceSnapshot none = snapshot();
    none.project.reviewRequests.clear();
    page.setSnapshot(none);
    EXPECT_FALSE(page.rerollsPanel()->isVisibleTo(&page));
    EXPECT_EQ(page.requestRowCount(), 0);
}

TEST_F(ActionPages, ReviewPlayerShowsTheCutsFirstShotUntilItsFirstFrame) {
    open("rich");
    const auto keyframe = [&](const char* id) { return pages::shotKeyframe(snapshot(), id); };
    // The plan's first shot, else the project's; none without a cut.
    EXPECT_EQ(ReviewView::firstShotKeyframe(snapshot()), keyframe("S01"));
    reelbase::ZuzaWorkspaceSnapshot reordered = snapshot();
    // Swapping the plan's first and last shots makes S06 the plan's first, and the keyframe
    // follows the plan order.
    std::swap(reordered.productionPlan->shots.front(), reordered.productionPlan->shots.back());
    EXPECT_EQ(ReviewView::firstShotKeyframe(reordered), keyframe("S06"));
    reelbase::ZuzaWorkspaceSnapshot noPlan = snapshot();
    noPlan.productionPlan.reset();
    // With no plan, the project's own shot order is used. Swapping entries 0 and 2 puts S03 first.
    std::swap(noPlan.project.shots.front(), noPlan.project.shots.at(2));
    EXPECT_EQ(ReviewView::firstShotKeyframe(noPlan), keyframe("S03"));
    noPlan.project.shots.clear();
    EXPECT_EQ(ReviewView::firstShotKeyframe(noPlan), std::nullopt);

    // Decoded ahead, the poster is there before the page's first paint.
    ReviewView::prefetch(snapshot());
    ArtifactImageLoader::shared().waitForDecodes();
    // Handles the posted events after the decodes finish, before the page is built, so setSnapshot
    // can find the poster ready.
    QCoreApplication::processEvents();
    ReviewView page(studio());
    page.resize(1000, 900);
    page.setSnapshot(snapshot());
    EXPECT_EQ(page.player()->posterPath().toStdString(), keyframe("S01")->string());
    EXPECT_TRUE(page.player()->hasPoster());
    reelbase::ZuzaWorkspaceSnapshot noCut = snapshot();
    // Clearing the artifacts removes the cut, and the poster path empties with it.
    noCut.project.artifacts.clear();
    page.setSnapshot(noCut);
    EXPECT_TRUE(page.player()->posterPath().isEmpty());
}

TEST_F(ActionPages, ReviewPlayerKeepsTheSameCutAcrossReloadsAndLetsGoOfAnotherOne) {
    open("rich");
    const fs::path cut = folder() / "media/delivery/delivery-master.mp4";
    ReviewView page(studio());
    page.resize(1000, 900);
    page.show();
    page.setSnapshot(snapshot());
    CutPlayerView* player = page.player();
    ASSERT_TRUE(player->isVisibleTo(&page));
    // One player is created for the cut on the first snapshot.
    ASSERT_EQ(player->playerCount(), 1);
    EXPECT_FALSE(player->isPlaying()) << "never starts by itself";

    player->togglePlayback();
    // Waits up to 60000 for playback to pass position 300, so there is progress to lose if the
    // player were replaced.
    ASSERT_TRUE(waitUntil([&] { return player->player()->position() > 300; }, 60000));
    BackgroundPlayer* playing = player->player();
    // A reload of the same cut file must keep the same player object, still playing and at its
    // position.
    studio().refresh();
    page.setSnapshot(snapshot());
    EXPECT_EQ(player->player(), playing);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(player->player()->position(), 300);

    // Overwriting the cut with another clip's content counts as a new cut. The page makes a second
    // player, paused at 0.
    fs::copy_file(folder() / "media/clips/S03.mp4", cut, fs::copy_options::overwrite_existing);
    page.setSnapshot(snapshot());
    EXPECT_EQ(player->playerCount(), 2) << "a re-rendered cut gets a fresh player";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->player()->position(), 0);

    fs::remove(cut); // the older cut records point at missing files
    page.setSnapshot(snapshot());
    // With the cut file gone, the page drops its player, shows the empty stage and disables
    // review.
    EXPECT_EQ(player->player(), nullptr);
    EXPECT_FALSE(player->isVisibleTo(&page));
    EXPECT_TRUE(page.emptyStage()->isVisibleTo(&page));
    EXPECT_FALSE(page.reviewButton()->isEnabled());
}

// The rich film's snapshot with `count` requests, request i on shot S0(i % 6 + 1) with note i.
reelbase::ZuzaWorkspaceSnapshot withRequests(reelbase::ZuzaWorkspaceSnapshot snapshot, int count) {
    auto& requests = snapshot.project.reviewRequests;
    // The first stored request is the template, so the snapshot needs at least one.
    const reelbase::ZuzaReviewRequest model = requests.front();
    requests.clear();
    for (int i = 0; i < count; ++i) {
        reelbase::ZuzaReviewRequest request = model;
        // Example: i = 9999 gives 9999 % 6 = 3, so shot S04.
        request.shotId = "S0" + std::to_string(i % 6 + 1);
        request.note = "Note " + std::to_string(i) + ".";
        requests.push_back(request);
    }
    return snapshot;
}

// The index of the built request row holding the focus, or -1.
int focusedRow(const ReviewView& page) {
    for (int i = 0; i < page.requestRowCount(); ++i) {
        // The column's row(i) is checked first, so requestRow is only called for indices the
        // column has already built.
        ReviewRequestRow* row = page.requestColumn()->row(i) ? page.requestRow(i) : nullptr;
        if (row && row->prepareButton() == QApplication::focusWidget()) {
            return i;
        }
    }
    return -1;
}

// A page shown for the first time lays itself out after the show: rows made before that
// would stand where the column was, and be made again where it ends up.
TEST_F(ActionPages, AShownReviewMakesOnlyTheRowsItEndsUpShowing) {
    open("rich");
    ReviewView page(studio());
    // At 1400 high, a few request rows fit below the player and the proof.
    page.resize(1000, 1400); // the player, the proof and the first requests in view
    page.setSnapshot(withRequests(snapshot(), 500));
    page.show();
    ASSERT_NE(page.requestRow(0), nullptr);
    const int built = page.requestColumn()->builtCount();
    EXPECT_GT(built, 2);
    // The number of row widgets equals the built count, and so does the fill count. Each row was
    // filled once, with none filled for a spot it then left.
    EXPECT_EQ(int(page.findChildren<ReviewRequestRow*>().size()), built);
    EXPECT_EQ(page.requestColumn()->fillCount(), built);
}

TEST_F(ActionPages, ReviewBuildsOnlyTheRequestsInViewAndTheLastOnePreparesAsStored) {
    open("rich");
    ReviewView page(studio());
    page.resize(1000, 800);
    page.show();
    // With 10000 requests, only the rows in view may be built, well under 40.
    page.setSnapshot(withRequests(snapshot(), 10000));
    ASSERT_EQ(page.requestRowCount(), 10000);
    ASSERT_NE(page.requestRow(0), nullptr);
    EXPECT_LT(page.requestColumn()->builtCount(), 40);
    int shown = 0;
    // Every row widget under the page must be visible. The widgets are counted here against the
    // built count.
    for (ReviewRequestRow* row : page.findChildren<ReviewRequestRow*>()) {
        shown += row->isVisibleTo(&page) ? 1 : 0;
    }
    EXPECT_EQ(shown, page.requestColumn()->builtCount()) << "the rest wait in the pool, hidden";

    QScrollBar* scroll = page.findChild<StudioPageFrame*>()->verticalScrollBar();
    // Scrolling to the bottom must build the last request.
    scroll->setValue(scroll->maximum());
    ReviewRequestRow* last = page.requestRow(9999);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisibleTo(&page));
    // 9999 % 6 + 1 = 4, and the note carries the request's own index.
    EXPECT_EQ(last->shotText(), "S04");
    EXPECT_EQ(last->noteText(), "Note 9999.");
    EXPECT_LT(page.requestColumn()->builtCount(), 40);
    // Fewer than 80 row widgets in all after the jump shows the widgets are reused rather than
    // made afresh.
    EXPECT_LT(page.findChildren<ReviewRequestRow*>().size(), 80u);
    EXPECT_EQ(page.requestColumn()->corrections(), 0)
        << "a measured height differed from the row's own";
    // The laid-out height must match heightForWidth, or rows would overlap or leave gaps.
    EXPECT_EQ(last->height(), last->heightForWidth(last->width()));

    click(last->prepareButton());
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"reroll", manifest.string(), "--shot", "S04", "--note", "Note 9999."}));
}

TEST_F(ActionPages, ReviewUpdatesOneChangedRequestInPlaceAndTabWalksTheRowsPastTheView) {
    open("rich");
    ReviewView page(studio());
    page.resize(1000, 800);
    page.show();
    // Kept in a variable so one note can be changed below and the same snapshot set again.
    reelbase::ZuzaWorkspaceSnapshot many = withRequests(snapshot(), 3000);
    page.setSnapshot(many);
    QScrollBar* scroll = page.findChild<StudioPageFrame*>()->verticalScrollBar();
    page.requestRow(0);
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    int first = -1;
    // Finds the first row whose visible region is as tall as the row itself, meaning it is
    // entirely in view.
    for (int i = 0; i < page.requestRowCount() && first < 0; ++i) {
        ReviewRequestRow* row = page.requestColumn()->row(i) ? page.requestRow(i) : nullptr;
        if (row && !row->visibleRegion().isEmpty() &&
            row->visibleRegion().boundingRect().height() == row->height()) {
            first = i;
        }
    }
    // Above 100 shows that the scroll to the middle really left the first rows behind.
    ASSERT_GT(first, 100);
    ReviewRequestRow* widget = page.requestRow(first);
    // Records the widget behind each built index, so the check after the update can show none was
    // swapped.
    std::map<int, ReviewRequestRow*> before;
    for (int i = 0; i < page.requestRowCount(); ++i) {
        if (page.requestColumn()->row(i)) {
            before[i] = page.requestRow(i);
        }
    }

    const int fills = page.requestColumn()->fillCount();
    // Only this request's note changes. A single extra fill and the same widgets show the update
    // was made in place.
    many.project.reviewRequests[std::size_t(first)].note = "Changed.";
    page.setSnapshot(many);
    EXPECT_EQ(page.requestColumn()->fillCount(), fills + 1) << "only the changed request's row";
    EXPECT_EQ(page.requestRow(first), widget);
    EXPECT_EQ(widget->noteText(), "Changed.");
    for (const auto& [index, built] : before) {
        EXPECT_EQ(page.requestRow(index), built) << index;
    }
    // Gives any queued scroll adjustment time to run before checking that the position held.
    QTest::qWait(30);
    EXPECT_EQ(scroll->value(), position);

    // Tab goes from row to row in order, on past the rows that were in view.
    QApplication::setActiveWindow(&page);
    widget->prepareButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedRow(page), first);
    // Forty tabs go past the rows that were in view. Each must land on the next request's prepare
    // button.
    for (int step = 1; step <= 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(focusedRow(page), first + step) << "after " << step << " tabs";
    }
    EXPECT_GT(scroll->value(), position) << "the page follows the focus";
    ReviewRequestRow* focused = page.requestRow(first + 40);
    EXPECT_EQ(focused->noteText(), QString("Note %1.").arg(first + 40));
    EXPECT_FALSE(focused->visibleRegion().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusedRow(page), first + 39);
    // Walking forty rows by tab still keeps fewer than 40 rows built.
    EXPECT_LT(page.requestColumn()->builtCount(), 40);
}

// A focused row scrolled out of view stays built with its own request, so the keys still
// prepare that request and not the one whose row took the widget's place.
TEST_F(ActionPages, TheFocusedRequestStaysBuiltAndPreparesItselfScrolledOutOfView) {
    open("rich");
    ReviewView page(studio());
    page.resize(1000, 800);
    page.show();
    page.setSnapshot(withRequests(snapshot(), 3000));
    ReviewRequestRow* first = page.requestRow(0);
    ASSERT_NE(first, nullptr);
    QApplication::setActiveWindow(&page);
    first->prepareButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedRow(page), 0);

    QScrollBar* scroll = page.findChild<StudioPageFrame*>()->verticalScrollBar();
    // Scrolls far past request 0. Its row would be a candidate for reuse if it were not focused.
    scroll->setValue(scroll->maximum());
    ASSERT_NE(page.requestRow(2999), nullptr);
    EXPECT_EQ(page.requestRow(0), first) << "the focused row was given back to the pool";
    EXPECT_EQ(focusedRow(page), 0);
    EXPECT_EQ(first->noteText(), "Note 0.");
    // No other built index may share the focused widget, or it would show another request's text.
    for (int i = 1; i < page.requestRowCount(); ++i) {
        if (auto* row = page.requestColumn()->row(i)) {
            EXPECT_NE(row, first) << "row " << i << " shows on the focused widget";
        }
    }

    // Space on the focused button prepares request 0: shot 0 % 6 + 1 = 1, so S01, with note "Note
    // 0.".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"reroll", manifest.string(), "--shot", "S01", "--note", "Note 0."}));
}

// On the narrowest page the workspace allows, the proof stays beside the review and Storyreel
// panels, its titles wrapped whole rather than cut, and the panels' buttons stay in reach.
TEST_F(ActionPages, ProofStaysBesideTheActionPanelsOnTheNarrowestPage) {
    open("rich");
    ReviewView review(studio());
    DeliveryView delivery(studio());
    for (QWidget* page : {static_cast<QWidget*>(&review), static_cast<QWidget*>(&delivery)}) {
        // 620 wide with 760 high; the test calls this the narrowest page the workspace allows.
        page->resize(620, 760);
        page->show();
    }
    review.setSnapshot(snapshot());
    delivery.setSnapshot(snapshot());
    for (QWidget* page : {static_cast<QWidget*>(&review), static_cast<QWidget*>(&delivery)}) {
        auto* row = page->findChild<SideBySideRow*>();
        ASSERT_NE(row, nullptr);
        // Three rounds of posted layout requests, so requests posted while handling the previous
        // round are handled too.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        ASSERT_GT(row->width(), 0);
        // The row must really be under 600 wide, so the side-by-side check below is made at a
        // narrow width.
        ASSERT_LT(row->width(), 600);
        EXPECT_FALSE(row->isStacked()) << "at " << row->width();
        auto* checklist = page->findChild<ProofChecklist*>();
        EXPECT_EQ(checklist->y(), 0);
        EXPECT_GE(row->height(), checklist->height());
        bool wrapped = false;
        // Ten proof rows, matching the dial total of 10 in the delivery test. At least one must be
        // taller than its size hint, meaning a title wrapped.
        for (int i = 0; i < 10; ++i) {
            ProofChecklistRow* proof = checklist->rowWidget(i);
            EXPECT_EQ(proof->height(), proof->heightForWidth(proof->width())) << i;
            wrapped = wrapped || proof->height() > proof->sizeHint().height();
        }
        EXPECT_TRUE(wrapped) << "no title needed a second line at " << checklist->width();
    }
}

// Records each path given to openFile and reports success without opening anything.
struct RecordingPlatform : HeadlessPlatformServices {
    std::vector<QString> opened;
    bool openFile(const QString& path) override {
        opened.push_back(path);
        return true;
    }
};

TEST(ReviewPackage, OpensAnExistingRegularFileAndReportsTheRest) {
    TempDir dir;
    const fs::path manifest = makeProject(dir.path() / "film", "rich");
    auto platform = std::make_shared<RecordingPlatform>();
    StudioServices services;
    services.platform = platform;
    services.environment.arguments = {QStringLiteral("reelyard"), QStringLiteral("--run-manifest"),
                                      qs(manifest)};
    // The model is built directly from services instead of through the harness, so the platform's
    // openFile calls can be recorded.
    StudioModel studio(std::move(services));
    // Waits for loading to end before reading the snapshot.
    ASSERT_TRUE(reelyard::testing::waitUntil([&] { return !studio.isLoading(); }));
    ASSERT_TRUE(studio.snapshot());
    ReviewView page(studio);
    page.setSnapshot(*studio.snapshot());
    ASSERT_TRUE(page.packageButton()->isVisibleTo(&page));

    // A package the folder lacks shows, says why, and cannot be pressed.
    EXPECT_FALSE(page.packageButton()->isEnabled());
    EXPECT_EQ(page.packageButton()->toolTip(),
              QString::fromUtf8("\u201creview-package.json\u201d does not exist."));
    // Clicking the disabled button must not reach openFile.
    page.packageButton()->click();
    EXPECT_TRUE(platform->opened.empty());

    const fs::path package = manifest.parent_path() / "media/review/review-package.json";
    fs::create_directories(package.parent_path());
    std::ofstream(package) << "{}";
    page.setSnapshot(*studio.snapshot()); // the folder's reload
    EXPECT_TRUE(page.packageButton()->isEnabled());
    page.packageButton()->click();
    // The project's package is opened by its canonical path.
    EXPECT_EQ(platform->opened, std::vector<QString>{qs(fs::canonical(package))});

    // An absolute path is a file location used as stored, also outside the project folder.
    const fs::path archived = dir.path() / "archive/review-package.json";
    fs::create_directories(archived.parent_path());
    std::ofstream(archived) << "{}";
    reelbase::ZuzaWorkspaceSnapshot elsewhere = *studio.snapshot();
    reelbase::ZuzaArtifact outside;
    outside.kind = "review-package";
    outside.path = archived.string();
    // Appended after the fixture's artifacts. The click opening archived shows that this later
    // record is the one used.
    elsewhere.project.artifacts.push_back(outside);
    page.setSnapshot(elsewhere);
    page.packageButton()->click();
    EXPECT_EQ(platform->opened, (std::vector<QString>{qs(fs::canonical(package)), qs(archived)}));

    // A relative path that climbs out with ".." is refused: the button is disabled and the tooltip
    // says why.
    outside.path = "../outside/review-package.json";
    elsewhere.project.artifacts.push_back(outside);
    page.setSnapshot(elsewhere);
    studio.setErrorMessage(std::nullopt);
    EXPECT_FALSE(page.packageButton()->isEnabled());
    EXPECT_EQ(page.packageButton()->toolTip(),
              QString::fromUtf8("\u201creview-package.json\u201d is outside the project folder."));
    page.packageButton()->click();
    // Still two, so the refused path never reached openFile.
    EXPECT_EQ(platform->opened.size(), 2u);

    reelbase::ZuzaWorkspaceSnapshot without = *studio.snapshot();
    // With no package artifact at all, the button hides and the empty stage shows.
    without.project.artifacts.clear();
    page.setSnapshot(without);
    EXPECT_FALSE(page.packageButton()->isVisibleTo(&page));
    EXPECT_TRUE(page.emptyStage()->isVisibleTo(&page));
}

TEST_F(ActionPages, DeliveryVerifiesAndPushesAndShowsWhatStoryreelAnswered) {
    open("rich");
    DeliveryView page(studio());
    page.resize(1000, 800);
    page.show();
    page.setSnapshot(snapshot());
    EXPECT_EQ(page.headline(), "Delivery locks when every check passes.");
    // The rich fixture passes 7 of the 10 checks.
    EXPECT_EQ(page.dial()->completed(), 7);
    EXPECT_EQ(page.dial()->total(), 10);
    ASSERT_TRUE(page.verifyButton()->isEnabled());
    EXPECT_FALSE(page.verificationLine()->isVisibleTo(&page));
    EXPECT_FALSE(page.importLine()->isVisibleTo(&page));

    harness.hold("STORYREEL");
    click(page.verifyButton());
    // Waits up to 60000 until a storyreel run is recorded, so both buttons can be seen disabled
    // while it is held.
    ASSERT_TRUE(waitUntil([&] { return !harness.runs("storyreel").empty(); }, 60000));
    EXPECT_FALSE(page.verifyButton()->isEnabled());
    EXPECT_FALSE(page.pushButton()->isEnabled());
    harness.release();
    ASSERT_TRUE(harness.waitIdle());
    // Verify exports the handoff first, then asks storyreel for a dry-run import of it.
    EXPECT_EQ(harness.runs("vorn-film-tools").back().arguments(),
              (Strings{"export-storyreel", manifest.string(), "--output", handoff().string()}));
    EXPECT_EQ(harness.runs("storyreel").back().arguments(),
              (Strings{"production", "import-film", handoff().string(), "--dry-run", "--output",
                       "json"}));
    ASSERT_TRUE(page.verificationLine()->isVisibleTo(&page));
    EXPECT_EQ(page.verificationLine()->line().text, QString::fromUtf8("Verified \u2014 12 assets"));
    EXPECT_FALSE(page.importLine()->isVisibleTo(&page));

    // Push runs the same import without --dry-run, and the reply's project id shows up as
    // "Imported as p1".
    click(page.pushButton());
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(harness.runs("storyreel").back().arguments(),
              (Strings{"production", "import-film", handoff().string(), "--output", "json"}));
    ASSERT_TRUE(page.importLine()->isVisibleTo(&page));
    EXPECT_EQ(page.importLine()->line().text, "Imported as p1");
    EXPECT_TRUE(page.verificationLine()->isVisibleTo(&page)) << "neither run clears the other";

    // A reply with ok false turns both the verify and the push into failures. Each line then shows
    // a failure text, role and symbol.
    harness.dir().write("replies-storyreel/production.json",
                        R"({"ok": false, "project_id": "p1"})");
    click(page.verifyButton());
    ASSERT_TRUE(harness.waitIdle());
    click(page.pushButton());
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_EQ(page.verificationLine()->line().text, "Storyreel did not verify the handoff");
    EXPECT_EQ(page.verificationLine()->line().role, Studio::Role::Fail);
    EXPECT_EQ(page.importLine()->line().text, "Storyreel did not accept the import");
    EXPECT_EQ(page.importLine()->line().symbol, "xmark.circle.fill");
}

TEST_F(ActionPages, DeliveryActionsNeedAProductionPlan) {
    // The minimal fixture has no production plan, so neither delivery action is enabled.
    open("minimal");
    DeliveryView page(studio());
    page.setSnapshot(snapshot());
    EXPECT_FALSE(studio().isBusy());
    EXPECT_FALSE(page.verifyButton()->isEnabled());
    EXPECT_FALSE(page.pushButton()->isEnabled());
    // Clicking the disabled push button must start no storyreel run.
    click(page.pushButton());
    EXPECT_TRUE(harness.runs("storyreel").empty());
}

} // namespace
} // namespace reelyard::testing
