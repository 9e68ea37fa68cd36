// The overview and development pages as widgets: wiring of the next move, updates in place on
// a reload, and the fixtures rendering with every symbol mapped.
#include "FakeTools.h"
#include "ModelTestSupport.h"
#include "ShellTestHelpers.h"
#include "TextFitCheck.h"

#include "components/ElidedLabel.h"
#include "components/EmptyStage.h"
#include "components/ProofDial.h"
#include "components/StudioButton.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "media/ArtifactImage.h"
#include "media/ArtifactImageLoader.h"
#include "pages/StudioPages.h"
#include "pages/development/CanonGrid.h"
#include "pages/development/DevelopmentView.h"
#include "pages/kit/VirtualColumn.h"
#include "pages/overview/DepartmentBoard.h"
#include "pages/overview/DepartmentGlyph.h"
#include "pages/overview/DepartmentTile.h"
#include "pages/overview/IssueRow.h"
#include "pages/overview/IssueStrip.h"
#include "pages/overview/NextMoveCard.h"
#include "pages/overview/StudioOverview.h"
#include "pages/shots/ShotBoardView.h"
#include "pages/shots/ShotCard.h"
#include "theme/StudioIcons.h"

#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace reelyard::testing {
namespace {

// Loads a snapshot straight from the named fixture's run.json, with no model involved, for tests
// that only feed snapshots to widgets.
reelbase::ZuzaWorkspaceSnapshot loadFixture(const char* name) {
    return reelbase::ZuzaProjectLoader::load(fixtureProject(name) / "run.json");
}

// Every symbol the page asks for, from each kind of widget that draws one.
QStringList symbolsIn(const QWidget& page) {
    QStringList symbols;
    for (auto* symbol : page.findChildren<StudioSymbol*>()) {
        symbols << symbol->symbol();
    }
    for (auto* label : page.findChildren<ElidedLabel*>()) {
        symbols << label->symbol();
    }
    for (auto* glyph : page.findChildren<DepartmentGlyph*>()) {
        symbols << glyph->symbol();
    }
    for (auto* stage : page.findChildren<EmptyStage*>()) {
        symbols << stage->symbol();
    }
    // Widgets that draw no symbol report an empty string; dropping those keeps the later hasSymbol
    // check from failing on them.
    symbols.removeAll(QString());
    return symbols;
}

// Five rounds of event processing let chains of posted events run, such as a layout request that
// posts another. Unlike the support header's settle, this one does not flush deferred deletes.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// Lets the master images in flight arrive before their cards go.
void finishDecodes() {
    // The shared loader's pending decodes are waited on first, so the settle that follows can
    // deliver their results in the same call.
    ArtifactImageLoader::shared().waitForDecodes();
    settle();
}

TEST(NextMoveCardWidget, ApprovesTheRawGateWordAndWaitsWhileBusy) {
    StudioHarness harness;
    StudioModel& model = harness.startPrepared(makeProject(harness.dir().path() / "film", "rich"));
    ASSERT_TRUE(model.snapshot().has_value());
    NextMoveCard card(model);
    // The rich fixture's approvals leave picture-lock waiting, so the card's move is that gate's
    // approval.
    card.setApprovals(model.snapshot()->project.approvals);
    card.show();
    ASSERT_EQ(card.move().gate, "picture-lock");
    ASSERT_TRUE(card.button()->isEnabled());

    // Holding the tool keeps the run in flight so the busy state can be observed. The run count
    // taken before the click tells the new run apart from the runs that prepared the film.
    harness.hold("VORN_FILM_TOOLS");
    const std::size_t before = harness.runs("vorn-film-tools").size();
    card.button()->click();
    ASSERT_TRUE(model.isBusy());
    EXPECT_FALSE(card.button()->isEnabled());
    // Clearing approvals while busy would offer Advance, yet the button stays disabled until the
    // model is idle again.
    card.setApprovals({}); // the ready state is held back too
    EXPECT_EQ(card.button()->text(), "Advance");
    EXPECT_FALSE(card.button()->isEnabled());
    harness.release();
    ASSERT_TRUE(harness.waitIdle());
    EXPECT_TRUE(card.button()->isEnabled());

    const auto runs = harness.runs("vorn-film-tools");
    ASSERT_EQ(runs.size(), before + 1);
    // The gate is passed to the tool under its raw name, picture-lock. Argument 1 is not checked
    // here.
    const auto arguments = runs.back().arguments();
    ASSERT_GE(arguments.size(), 4u);
    EXPECT_EQ(arguments[0], "approve");
    EXPECT_EQ(arguments[2], "--gate");
    EXPECT_EQ(arguments[3], "picture-lock");
}

TEST(NextMoveCardWidget, AdvancesWhenNoGateWaitsAndFadesInANewMove) {
    StudioHarness harness;
    StudioModel& model = harness.startPrepared(makeProject(harness.dir().path() / "film", "rich"));
    ASSERT_TRUE(model.snapshot().has_value());
    NextMoveCard card(model);
    card.show();
    // Without approvals set on the card, no gate waits, so the click runs the tools instead of
    // approving.
    ASSERT_FALSE(card.move().gate);
    EXPECT_EQ(card.swapProgress(), 1.0); // the first move shows at once

    const std::size_t before = harness.runs("vorn-film-tools").size();
    card.button()->click();
    ASSERT_TRUE(harness.waitIdle());
    const auto runs = harness.runs("vorn-film-tools");
    ASSERT_EQ(runs.size(), before + 1);
    ASSERT_FALSE(runs.back().arguments().empty());
    EXPECT_EQ(runs.back().arguments()[0], "run");

    // A gate that starts waiting swaps the texts in along the spring; the same gate again does
    // not start it over.
    card.setApprovals(model.snapshot()->project.approvals);
    ASSERT_EQ(card.move().gate, "picture-lock");
    // Just after the new gate appears, the swap has not reached halfway; waitUntil then sees it
    // reach exactly 1.
    EXPECT_LT(card.swapProgress(), 0.5);
    EXPECT_TRUE(shelltest::waitUntil([&] { return card.swapProgress() == 1.0; }));
    card.setApprovals(model.snapshot()->project.approvals);
    EXPECT_EQ(card.swapProgress(), 1.0);
}

// However narrow the card, its headline and detail wrap and show every word.
TEST(NextMoveCardWidget, EveryTextShowsWholeAtEveryWidth) {
    StudioHarness harness;
    StudioModel& model = harness.start();
    NextMoveCard card(model);
    card.show();
    const NextMoveCard::Approvals waiting = loadFixture("rich").project.approvals;
    // Both the waiting-gate move and the no-gate move are checked, because each brings its own
    // headline and detail.
    for (const NextMoveCard::Approvals& approvals : {waiting, NextMoveCard::Approvals{}}) {
        card.setApprovals(approvals);
        // Widths step by 8 px from the card's minimum hint up to 480. The 600 px height leaves
        // only the width to constrain wrapping.
        for (int width = card.minimumSizeHint().width(); width <= 480; width += 8) {
            card.resize(width, 600);
            settle();
            std::string misfits;
            // Each misfit is put on its own indented line, so a failure names every cut text
            // together with the headline and the width.
            for (const std::string& misfit : textMisfits(&card)) {
                misfits += "\n  " + misfit;
            }
            EXPECT_TRUE(misfits.empty())
                << card.move().headline.toStdString() << " at " << width << " px:" << misfits;
        }
    }
}

TEST(StudioOverviewWidget, AReloadUpdatesInPlaceAndKeepsTheScrollPosition) {
    StudioHarness harness;
    StudioModel& model = harness.start();
    StudioOverview page(model);
    // At 420 px the rich page is taller than the window, so the scroll maximum exceeds 100 and a
    // position of 100 can be checked after the reload.
    page.resize(640, 420);
    auto snapshot = loadFixture("rich");
    page.setSnapshot(snapshot);
    page.show();
    settle();
    // The column is as tall as its rows, no taller: no gaps open between them.
    QWidget* content = page.frame()->widget();
    EXPECT_EQ(content->height(), content->heightForWidth(content->width()));
    QScrollBar* bar = page.frame()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    // The QPointer becomes null if the tile is destroyed, so comparing it after the reload shows
    // whether the board reused the tile.
    QPointer<DepartmentTile> firstTile = page.departmentBoard()->tile(0);
    ASSERT_EQ(page.departmentBoard()->tileCount(), 4);

    snapshot.project.idea = "A new idea";
    snapshot.project.departments[0].status = "failed";
    // The pushed copy repeats the first department's id; the board still shows it as a fifth tile
    // instead of merging the two.
    snapshot.project.departments.push_back(snapshot.project.departments[0]); // same id twice
    page.setSnapshot(snapshot);
    settle();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(page.departmentBoard()->tile(0), firstTile.data());
    EXPECT_EQ(page.departmentBoard()->tileCount(), 5);
    // The first tile's glyph takes the Fail role from the failed status. The same tile object
    // carries the new state.
    EXPECT_EQ(page.departmentBoard()->tile(0)->glyph()->role(), Studio::Role::Fail);
    EXPECT_FALSE(page.issueStrip()->isHidden());

    // With no issues and no open questions, the strip and the questions label hide.
    snapshot.project.issues.clear();
    snapshot.project.brief.openQuestions.clear();
    page.setSnapshot(snapshot);
    EXPECT_TRUE(page.issueStrip()->isHidden());
    EXPECT_TRUE(page.questionsLabel()->isHidden());
}

TEST(StudioOverviewWidget, ANewPageShowsTheDialAtRestAndAProofChangeSpringsIt) {
    StudioHarness harness;
    StudioModel& model = harness.start();
    auto snapshot = loadFixture("rich");
    // As the workspace builds a page: shown first, then given the open film.
    StudioOverview page(model);
    page.resize(900, 700);
    page.show();
    // As soon as the snapshot arrives, the dial shows the completed count with no animation, and
    // an unchanged reload keeps it still.
    page.setSnapshot(snapshot);
    EXPECT_EQ(page.proofDial()->completed(), snapshot.project.proof.completedCount());
    EXPECT_FALSE(page.proofDial()->isAnimating());
    page.setSnapshot(snapshot); // a reload that changes nothing
    EXPECT_FALSE(page.proofDial()->isAnimating());

    // Flipping delivery changes the completed count by one. That starts the dial's animation,
    // while completed() already reads the new count.
    snapshot.project.proof.delivery = !snapshot.project.proof.delivery;
    page.setSnapshot(snapshot);
    EXPECT_TRUE(page.proofDial()->isAnimating());
    EXPECT_EQ(page.proofDial()->completed(), snapshot.project.proof.completedCount());
}

TEST(DepartmentGlyphWidget, ARunningTasksPulseRepaintsOnlyItsSymbolsSpot) {
    QWidget tile;
    auto* glyph = new DepartmentGlyph(&tile);
    glyph->move(10, 10);
    // A running task starts the glyph's pulse. The 52 px tile gives the glyph, placed at (10,10),
    // room to be drawn.
    glyph->setTask("cinematographer", "running");
    tile.resize(52, 52);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    tile.repaint(); // the glyph has been drawn once, so it knows its spot
    // The spy records the rect of every paint the glyph receives and returns false, so each paint
    // still goes through.
    struct PaintSpy : QObject {
        std::vector<QRect> rects;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                rects.push_back(static_cast<QPaintEvent*>(event)->rect());
            }
            return false;
        }
    } spy;
    glyph->installEventFilter(&spy);
    // At least three paints show that the pulse keeps repainting; the 60 s timeout is generous to
    // allow for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.rects.size() >= 3; }, 60000));
    // The 12 px caption symbol centred in the 32 px disc, and its antialiased rim.
    const QRect spot(9, 9, 14, 14);
    // Each pulse paint must fall inside that 14 px square at (9,9) rather than cover the whole
    // glyph.
    for (const QRect& rect : spy.rects) {
        EXPECT_TRUE(spot.contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width()
                                         << "x" << rect.height();
    }
    EXPECT_GT(glyph->pulseLevel(), 0.0);

    // A finished task stops the pulse: the dimming fades back to full opacity.
    glyph->setTask("cinematographer", "succeeded");
    EXPECT_FALSE(glyph->isPulsing());
    // The level reaching exactly 0.0 shows that the fade ran to full opacity after the pulse
    // stopped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return glyph->pulseLevel() == 0.0; }, 60000));
}

TEST(StudioOverviewWidget, IssuesKeepFileOrderAndSharedCodes) {
    IssueStrip strip;
    strip.show(); // rows are built only on screen
    std::vector<reelbase::ZuzaIssue> issues(3);
    // Two issues share the code note_a and both get rows in file order. The one whose third field
    // is true gets the triangle mark, the other the info circle.
    issues[0] = {"note_a", "first", false, {}};
    issues[1] = {"note_a", "second", true, {}};
    issues[2] = {"late-frame", "third & <b>last</b>", false, {}};
    strip.setIssues(issues);
    ASSERT_EQ(strip.rowCount(), 3);
    EXPECT_EQ(strip.row(0)->findChildren<StudioSymbol*>().value(0)->symbol(), "info.circle.fill");
    EXPECT_EQ(strip.row(1)->findChildren<StudioSymbol*>().value(0)->symbol(),
              "exclamationmark.triangle.fill");
    // Dropping the last issue shrinks the strip to two rows.
    issues.pop_back();
    strip.setIssues(issues);
    EXPECT_EQ(strip.rowCount(), 2);
}

// A heavy film: a megabyte idea and ten thousand notes. The label holds the whole idea and lays
// out the four lines it shows, and the strip builds the rows near the screen as the page scrolls.
TEST(StudioOverviewWidget, AHugeIdeaAndTenThousandNotesStayBounded) {
    StudioHarness harness;
    StudioModel& model = harness.start();
    StudioOverview page(model);
    page.resize(900, 700);
    auto snapshot = loadFixture("rich");
    std::string idea;
    // The sentence is repeated until the idea passes a million characters, far more than the label
    // could lay out whole.
    while (idea.size() < 1'000'000) {
        idea += "The keeper climbs the stair each night and counts the ships that pass. ";
    }
    snapshot.project.idea = idea;
    snapshot.project.issues.clear();
    // Every third issue has its flag set. 9999 divided by 3 leaves 0, so the last row carries the
    // triangle mark.
    for (int i = 0; i < 10000; ++i) {
        snapshot.project.issues.push_back(
            {"issue-" + std::to_string(i), "Note " + std::to_string(i), i % 3 == 0, {}});
    }
    page.setSnapshot(snapshot);
    page.show();
    settle();

    const WrappingLabel* label = page.ideaLabel();
    EXPECT_EQ(label->text(), QString::fromStdString(idea));
    // The label keeps the full text but is clamped to four laid-out lines, and the last one ends
    // in an ellipsis, U+2026.
    EXPECT_TRUE(label->isClamped());
    const QStringList lines = label->linesForWidth(label->width());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));

    IssueStrip* strip = page.issueStrip();
    EXPECT_EQ(strip->rowCount(), 10000);
    // With 10,000 issues, fewer than 60 rows exist at a time, only those near the view.
    EXPECT_GT(strip->builtRowCount(), 0);
    EXPECT_LT(strip->builtRowCount(), 60);
    QScrollBar* bar = page.frame()->verticalScrollBar();
    // Scrolling to the middle before the end builds and drops rows along the way, so the final
    // count shows that rows leaving view are released.
    for (const int value : {bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        settle();
        bar->setValue(bar->maximum()); // the real heights of the rows built may move the end
        settle();
    }
    EXPECT_LT(strip->builtRowCount(), 60);
    // At the end, row 0 is far off screen and has been released, while row 9999 is built.
    EXPECT_EQ(strip->row(0), nullptr);
    IssueRow* last = strip->row(9999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->messageLabel()->text(), "Note 9999");
    EXPECT_EQ(last->mark()->symbol(), "exclamationmark.triangle.fill");
    // The last row ends where the page ends, inside the viewport.
    const QPoint bottom = last->mapTo(page.frame()->viewport(), QPoint(0, last->height()));
    EXPECT_LE(bottom.y(), page.frame()->viewport()->height());
    // Ending within 80 px of the viewport's bottom shows that the page really scrolled to its end.
    EXPECT_GT(bottom.y(), page.frame()->viewport()->height() - 80);

    // Zero corrections means each row's height measured from its texts matched its built height,
    // so nothing shifted as rows were built.
    EXPECT_EQ(strip->column()->corrections(), 0) << "a measured height differed from the row's";

    // A reload that changes one note updates its row in place.
    const int fills = strip->column()->fillCount();
    snapshot.project.issues[9999].message = "Changed";
    page.setSnapshot(snapshot);
    settle();
    EXPECT_EQ(strip->row(9999), last);
    EXPECT_EQ(last->messageLabel()->text(), "Changed");
    EXPECT_EQ(strip->column()->fillCount(), fills + 1) << "only the changed note's row";
}

// Rows are measured from their texts before they are built; the measure must be the row's own
// at any width, for wrapping messages, codes and texts that cannot wrap.
TEST(IssueStripWidget, MeasuredRowHeightsAreTheRowsOwnAtEveryWidth) {
    // A 400-character run with no spaces cannot wrap, which covers a row whose text is wider than
    // the strip.
    const std::string story(400, 'x');
    // Short and long codes, a long wrapping message, a message with line breaks, the unbreakable
    // run and an empty issue cover each way a row's height is formed.
    std::vector<reelbase::ZuzaIssue> issues = {
        {"short", "Short.", false, {}},
        {"long_code-with_many-segments_and-words_to-wrap", "A note.", true, {}},
        {"wrapped",
         "The keeper climbs the stair each night and counts the ships that pass. "
         "The storm does not let up, and the lamp must burn until the morning.",
         false,
         {}},
        {"lines", "First line\nsecond line\nthird", true, {}},
        {"unbreakable", story, false, {}},
        {"", "", false, {}},
    };
    // A fresh strip at each of three widths, 2000 px tall, so every row is built and can be
    // compared.
    for (const int width : {260, 640, 1400}) {
        IssueStrip strip;
        strip.resize(width, 2000);
        strip.show();
        strip.setIssues(issues);
        settle();
        VirtualColumn* column = strip.column();
        ASSERT_EQ(strip.builtRowCount(), int(issues.size())) << width;
        for (int i = 0; i < strip.rowCount(); ++i) {
            IssueRow* row = strip.row(i);
            ASSERT_NE(row, nullptr) << width << " row " << i;
            // Empty labels leave the row without a height for width, only its size hint.
            const int own = row->heightForWidth(row->width());
            EXPECT_EQ(row->height(), own >= 0 ? own : row->sizeHint().height())
                << width << " row " << i;
            // The column's rect for each row must have the built row's height, so the measure and
            // the row agree.
            EXPECT_EQ(column->rowRect(i).height(), row->height()) << width << " row " << i;
        }
        // geometry().bottom() is inclusive, hence the minus 1: the rows sit exactly 10 px apart.
        EXPECT_EQ(strip.row(1)->y() - strip.row(0)->geometry().bottom() - 1, 10) << width;
        EXPECT_EQ(column->corrections(), 0) << width;
    }
}

// The strip's rows stay put in the strip when the strip moves down the page, as a taller idea
// above it pushes it: the rows that come into view are still built.
TEST(IssueStripWidget, RowsFollowTheViewWhenTheStripMovesDownThePage) {
    StudioPageFrame frame;
    frame.resize(700, 500);
    auto* above = new QWidget(frame.columnWidget());
    above->setFixedHeight(200);
    frame.addRow(above);
    auto* strip = new IssueStrip(frame.columnWidget());
    frame.addRow(strip);
    std::vector<reelbase::ZuzaIssue> issues;
    for (int i = 0; i < 400; ++i) {
        issues.push_back({"issue-" + std::to_string(i), "Note " + std::to_string(i), false, {}});
    }
    strip->setIssues(issues);
    frame.show();
    settle();
    // Scrolling halfway puts middle rows in view before the strip moves.
    frame.verticalScrollBar()->setValue(frame.verticalScrollBar()->maximum() / 2);
    settle();

    // Growing the widget above from 200 to 800 px pushes the strip 600 px down, so other rows come
    // under the viewport.
    above->setFixedHeight(800);
    settle();
    const QRect view = frame.viewport()->rect();
    int shown = 0;
    for (int i = 0; i < strip->rowCount(); ++i) {
        // Row rects are in column coordinates; adding the column's origin mapped into the viewport
        // places each row on screen.
        const QRect place = strip->column()->rowRect(i).translated(
            strip->column()->mapTo(frame.viewport(), QPoint(0, 0)));
        if (place.intersects(view)) {
            ++shown;
            // Read without settling: the rows must be there as the moved strip is drawn.
            auto* row = static_cast<IssueRow*>(strip->column()->row(i));
            ASSERT_NE(row, nullptr) << "row " << i << " is in view but not built";
            EXPECT_EQ(row->messageLabel()->text(), QString("Note %1").arg(i));
        }
    }
    // More than five rows in view keeps the check from passing with nothing to check.
    EXPECT_GT(shown, 5);
}

// Layouts work out a page's hints at the few pixels its wrapped labels could shrink to; a
// list of thousands of notes laid out a word a line there would hold up the page's opening.
TEST(VirtualColumnWidget, RowsAreMeasuredOnlyAtWidthsTheListCanBeGiven) {
    StudioPageFrame frame;
    frame.resize(900, 600);
    // The 10 passed here is the gap between rows, as the last check's arithmetic shows.
    auto* column = new VirtualColumn(10, frame.columnWidget());
    std::vector<int> widths;
    // The measure records every width it is asked for and answers 30 px for any row. The factory
    // makes plain widgets, the fill does nothing, and the fourth entry is left empty.
    column->setRows({
        [&widths](int, int width) {
            widths.push_back(width);
            return 30;
        },
        [](QWidget* host) -> QWidget* { return new QWidget(host); },
        [](QWidget*, int) {},
        {},
    });
    column->setCount(50);
    // A wrapping label in the same column makes the layout work out hints at small widths.
    auto* label = Studio::makeLabel(QStringLiteral("A wrapped caption above the list"),
                                    Studio::TextStyle::Body, Studio::Role::Secondary,
                                    frame.columnWidget());
    label->setWordWrap(true);
    frame.addRow(label);
    frame.addRow(column);
    frame.show();
    settle();
    ASSERT_FALSE(widths.empty());
    // No measure is taken below narrowestWidth. A request for 40 px gives the same height as one
    // at narrowestWidth.
    EXPECT_GE(*std::min_element(widths.begin(), widths.end()), VirtualColumn::narrowestWidth);
    EXPECT_EQ(column->heightForWidth(40), column->heightForWidth(VirtualColumn::narrowestWidth));
    // The column takes the viewport's width less 48 px.
    EXPECT_EQ(column->width(), frame.viewport()->width() - 48);
    // 50 rows of 30 px plus 49 gaps of 10 px end the last row at 1500 + 490 = 1990.
    EXPECT_EQ(column->rowRect(49).bottom() + 1, 50 * 30 + 49 * 10);
}

TEST(DevelopmentViewWidget, ShapesFollowTheSnapshotInPlace) {
    DevelopmentView page;
    page.resize(900, 700);
    auto snapshot = loadFixture("rich");
    page.setSnapshot(snapshot);
    page.show();
    settle();
    EXPECT_TRUE(page.emptyStage()->isHidden());
    EXPECT_FALSE(page.treatmentPanel()->isHidden());
    // The rich fixture's five beats have four dividers, one between each pair.
    EXPECT_EQ(page.beatCount(), 5);
    EXPECT_EQ(page.dividerCount(), 4);
    EXPECT_FALSE(page.canonGrid()->isHidden());
    EXPECT_EQ(page.canonGrid()->cardCount(), 4);
    // The QPointer shows after the reload whether the grid kept its first card.
    QPointer<CanonCard> firstCard = page.canonGrid()->card(0);

    snapshot.treatment->beats = {"Only one"};
    // One beat leaves no divider, and a duplicated first location adds a fifth card.
    snapshot.productionPlan->locations.push_back(snapshot.productionPlan->locations[0]);
    page.setSnapshot(snapshot);
    EXPECT_EQ(page.beatCount(), 1);
    EXPECT_EQ(page.dividerCount(), 0);
    EXPECT_EQ(page.canonGrid()->cardCount(), 5);
    EXPECT_EQ(page.canonGrid()->card(0), firstCard.data());

    // With no treatment, the empty stage shows and the treatment and beats panels hide, but the
    // canon grid stays because the plan is still there.
    snapshot.treatment.reset();
    page.setSnapshot(snapshot);
    EXPECT_FALSE(page.emptyStage()->isHidden());
    EXPECT_TRUE(page.treatmentPanel()->isHidden());
    EXPECT_TRUE(page.beatsPanel()->isHidden());
    EXPECT_FALSE(page.canonGrid()->isHidden());

    // Dropping the plan as well hides the grid.
    snapshot.productionPlan.reset();
    page.setSnapshot(snapshot);
    EXPECT_TRUE(page.canonGrid()->isHidden());
    // Decodes started by the grid's cards are drained before the page goes out of scope.
    finishDecodes();
}

// An empty logline or synopsis shows as an empty line: what follows it in the treatment panel
// stays where a one-line text would put it.
TEST(DevelopmentViewWidget, AnEmptyLoglineOrSynopsisKeepsItsLine) {
    const struct {
        const char* name;
        // A member pointer into the treatment and a pointer to the view's label getter let one
        // loop cover both texts.
        std::string reelbase::ZuzaTreatment::*field;
        WrappingLabel* (DevelopmentView::*label)() const;
    } cases[] = {
        {"logline", &reelbase::ZuzaTreatment::logline, &DevelopmentView::loglineLabel},
        {"synopsis", &reelbase::ZuzaTreatment::synopsis, &DevelopmentView::synopsisLabel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevelopmentView page;
        page.resize(900, 700);
        auto snapshot = loadFixture("rich");
        (*snapshot.treatment).*c.field = "x";
        page.setSnapshot(snapshot);
        page.show();
        settle();
        WrappingLabel* label = (page.*c.label)();
        const int line = label->height();
        ASSERT_GT(line, 0);
        // The first language card's top, mapped into the page, marks where the content below the
        // label starts.
        const int below = page.languageCard(0)->mapTo(&page, QPoint(0, 0)).y();

        (*snapshot.treatment).*c.field = "";
        page.setSnapshot(snapshot);
        settle();
        // The empty line is the font's line spacing; a drawn line rounds its height up, so the
        // two may be a pixel apart.
        EXPECT_NEAR(label->height(), line, 1);
        EXPECT_NEAR(page.languageCard(0)->mapTo(&page, QPoint(0, 0)).y(), below, 1)
            << "the panel below moved up";
        finishDecodes();
    }
}

// The height a layout gives a row of the page column at its width.
int naturalHeight(const QWidget& row) {
    // A row with height for width is measured at its current width. Any other row takes the larger
    // of its size hint and minimum size hint. The result is clamped to the row's minimum and
    // maximum heights.
    const int hint = row.hasHeightForWidth()
                         ? row.heightForWidth(row.width())
                         : std::max(row.sizeHint().height(), row.minimumSizeHint().height());
    return std::clamp(hint, row.minimumHeight(), row.maximumHeight());
}

// In a window taller than the content, every row keeps its natural height from the top and the
// empty states stay at their 380 px; only the shot board's empty state fills its page.
// The pixels of `area` of the card's parent as drawn now.
QImage drawn(QWidget& host, const QRect& area) {
    // grab paints the area into a pixmap now, so two grabs can be compared pixel for pixel.
    return host.grab(area).toImage();
}

TEST(CanonCardWidget, TheLiftMovesTheImageAndTheTextsWithTheCard) {
    QWidget host;
    host.resize(360, 420);
    auto* card = new CanonCard(&host);
    card->setGeometry(30, 30, 300, 340);
    card->setContent(
        {std::nullopt, "Cast", "Mara Vell", "Salt-stiff oilskin, a lamp in hand.", "Wool scarf"});
    host.show();
    settle();
    const QRect title = card->titleLabel()->geometry().translated(card->pos());
    const QRect image = card->image()->geometry().translated(card->pos());
    const QImage titleAtRest = drawn(host, title);
    const QImage imageAtRest = drawn(host, image.adjusted(0, 0, 0, -image.height() / 2));

    // With hover on and the second argument false, the scale is exactly 1.008, and both the title
    // and the top half of the image are drawn differently from at rest.
    card->hoverLift()->setHovering(true, false);
    settle();
    EXPECT_NEAR(card->hoverLift()->currentScale(), 1.008, 1e-9);
    EXPECT_NE(drawn(host, title), titleAtRest);
    EXPECT_NE(drawn(host, image.adjusted(0, 0, 0, -image.height() / 2)), imageAtRest);

    card->hoverLift()->setHovering(false, false);
    settle();
    // Once the hover ends, the title draws exactly as it did at rest.
    EXPECT_EQ(drawn(host, title), titleAtRest);
}

TEST(CanonGridWidget, OnlyTheCardsInViewDecodeTheirMasters) {
    TempDir media;
    QImage master(64, 36, QImage::Format_RGB32);
    master.fill(Qt::darkCyan);
    auto snapshot = loadFixture("rich");
    ASSERT_TRUE(snapshot.productionPlan);
    auto& plan = *snapshot.productionPlan;
    const auto member = plan.cast.at(0);
    plan.cast.clear();
    plan.locations.clear();
    // 120 cast members are made from the first one, each with its own PNG saved under the temp
    // directory and listed as a cast-master artifact.
    for (int i = 0; i < 120; ++i) {
        auto added = member;
        added.id = "member" + std::to_string(i);
        plan.cast.push_back(added);
        const auto file = media.path() / "cast" / (added.id + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(master.save(QString::fromStdString(file.string())));
        reelbase::ZuzaArtifact artifact;
        artifact.kind = "cast-master";
        artifact.path = file.string();
        snapshot.project.artifacts.push_back(artifact);
    }
    DevelopmentView page;
    page.resize(1520, 940);
    page.setSnapshot(snapshot);
    page.show();
    finishDecodes();
    CanonGrid* grid = page.canonGrid();
    ASSERT_EQ(grid->cardCount(), 120);
    // A card counts as asked once its image has a path, whether or not its decode has finished.
    const auto asked = [grid] {
        int count = 0;
        for (int i = 0; i < grid->cardCount(); ++i) {
            count += grid->card(i)->image()->path().isEmpty() ? 0 : 1;
        }
        return count;
    };
    const QRect viewport = page.frame()->viewport()->rect();
    // Each card has a path exactly when its on-screen rect meets the viewport.
    for (int i = 0; i < grid->cardCount(); ++i) {
        CanonCard* card = grid->card(i);
        const QRect onScreen(card->mapTo(page.frame()->viewport(), QPoint(0, 0)), card->size());
        EXPECT_EQ(!card->image()->path().isEmpty(), onScreen.intersects(viewport)) << i;
    }
    EXPECT_GT(asked(), 0);
    // Of 120 cards, some but fewer than 20 have asked for their master.
    EXPECT_LT(asked(), 20);
    EXPECT_TRUE(grid->card(0)->image()->hasImage());

    QScrollBar* bar = page.frame()->verticalScrollBar();
    bar->setValue(bar->maximum());
    finishDecodes();
    EXPECT_TRUE(grid->card(119)->image()->hasImage());
    // After scrolling to the end, the last card has its image, and fewer than 40 cards in all have
    // asked.
    EXPECT_LT(asked(), 40);
}

TEST(StudioPagesWidget, ShortPagesKeepEveryRowAtItsNaturalHeight) {
    StudioHarness harness;
    StudioModel& model = harness.start();
    for (const char* fixture : {"minimal", "rich"}) {
        const auto snapshot = loadFixture(fixture);
        for (const auto section : allStudioSections) {
            SCOPED_TRACE(std::string(fixture) + " " + rawValue(section).toStdString());
            // Each section's page is built by the factory, given the snapshot and shown at 1520 by
            // 1400.
            std::unique_ptr<QWidget> page(makeStudioPage(model, section, nullptr));
            dynamic_cast<StudioSnapshotView*>(page.get())->setSnapshot(snapshot);
            page->resize(1520, 1400);
            page->show();
            settle();
            // The shot board is checked apart: when it shows its empty state, that state must
            // cover the whole board.
            if (auto* board = dynamic_cast<ShotBoardView*>(page.get())) {
                if (board->isShowingEmptyState()) {
                    EXPECT_EQ(board->emptyState()->geometry(), board->rect());
                }
                continue;
            }
            auto* frame = page->findChild<StudioPageFrame*>();
            ASSERT_NE(frame, nullptr);
            const QRect column = frame->columnWidget()->geometry();
            // The page column starts at the top of its frame.
            EXPECT_EQ(column.top(), 0);
            int rows = 0;
            for (int i = 0; i < frame->column()->count(); ++i) {
                QWidget* row = frame->column()->itemAt(i)->widget();
                if (!row || row->isHidden()) {
                    continue;
                }
                ++rows;
                // Each visible row must have the height naturalHeight derives, and an empty stage
                // must be exactly 380 px.
                EXPECT_EQ(row->height(), naturalHeight(*row)) << row->metaObject()->className();
                if (auto* stage = qobject_cast<EmptyStage*>(row)) {
                    EXPECT_EQ(stage->height(), 380);
                }
            }
            EXPECT_GT(rows, 0);
            if (std::string(fixture) == "minimal") {
                // For the minimal fixture, the column must also be shorter than the viewport, so
                // the rows are checked where spare height exists.
                EXPECT_LT(column.height(), frame->viewport()->height()); // the case that matters
            }
            finishDecodes();
        }
    }
}

TEST(StudioPagesWidget, FixturesRenderWithEveryPageSymbolMapped) {
    StudioHarness harness;
    StudioModel& model = harness.start();
    for (const char* fixture : {"rich", "minimal"}) {
        const auto snapshot = loadFixture(fixture);
        for (const auto section : {StudioSection::overview, StudioSection::story}) {
            SCOPED_TRACE(std::string(fixture) + " " +
                         (section == StudioSection::story ? "story" : "overview"));
            std::unique_ptr<QWidget> page(makeStudioPage(model, section, nullptr));
            ASSERT_NE(dynamic_cast<StudioSnapshotView*>(page.get()), nullptr);
            // The overview section must build a StudioOverview and the story section a
            // DevelopmentView.
            EXPECT_EQ(dynamic_cast<StudioOverview*>(page.get()) != nullptr,
                      section == StudioSection::overview);
            EXPECT_EQ(dynamic_cast<DevelopmentView*>(page.get()) != nullptr,
                      section == StudioSection::story);
            dynamic_cast<StudioSnapshotView*>(page.get())->setSnapshot(snapshot);
            page->resize(1000, 800);
            page->show();
            settle();
            // A non-null grab shows that the page could be painted with the fixture's data.
            EXPECT_FALSE(page->grab().isNull());
            const QStringList symbols = symbolsIn(*page);
            EXPECT_FALSE(symbols.isEmpty());
            for (const QString& symbol : symbols) {
                // Every symbol found must be known to the icon set.
                EXPECT_TRUE(Studio::hasSymbol(symbol)) << symbol.toStdString();
            }
            finishDecodes();
        }
    }
}

} // namespace
// A card's painted id and purpose show their whole text as a tooltip where the card cuts
// them, and none where they fit.
TEST(ShotCardText, ACutIdOrPurposeShowsWholeUnderThePointer) {
    // Twelve and eight repeats make an id and a purpose far wider than the 300 px card face.
    const QString longId = QString(QStringLiteral("S01harbour")).repeated(12);
    const QString longPurpose = QString(QStringLiteral("Establish the storm ")).repeated(8);
    ShotCard card;
    // The card is liftMargin wider and taller on each side than its 300 px face and its card
    // height.
    card.resize(300 + 2 * ShotCard::liftMargin, ShotCard::cardHeight() + 2 * ShotCard::liftMargin);
    card.show();
    const int left = ShotCard::liftMargin + 20;
    // The id line sits below the margin and the slate, 19 px further down. The purpose line sits
    // one headline line height plus 12 px below that.
    const int idY = ShotCard::liftMargin + ShotCard::slateHeight + 13 + 6;
    const int purposeY =
        idY + QFontMetrics(Studio::font(Studio::TextStyle::Headline)).height() + 8 + 4;
    // Sends a tooltip help event at the point and returns the visible tooltip's text, or an empty
    // string if none shows.
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, card.mapToGlobal(at));
        QApplication::sendEvent(&card, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    ShotCardContent content;
    content.id = longId;
    content.purpose = longPurpose;
    card.setContent(content);
    EXPECT_EQ(card.cutTextAt({left, idY}), longId);
    EXPECT_EQ(card.cutTextAt({left, purposeY}), longPurpose);
    // The tooltips carry the same text that ElidedLabel::toolTipFor makes from the whole string.
    EXPECT_EQ(tipAt({left, idY}), ElidedLabel::toolTipFor(longId));
    EXPECT_EQ(tipAt({left, purposeY}), ElidedLabel::toolTipFor(longPurpose));
    EXPECT_EQ(card.cutTextAt({left, 40}), QString()) << "the slate has no text tip";

    // Texts short enough to fit leave both points with no cut text.
    content.id = QStringLiteral("sh_01");
    content.purpose = QStringLiteral("Establish the storm");
    card.setContent(content);
    EXPECT_EQ(card.cutTextAt({left, idY}), QString());
    EXPECT_EQ(card.cutTextAt({left, purposeY}), QString());
}

} // namespace reelyard::testing
