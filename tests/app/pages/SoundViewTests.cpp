/*
 * Tests SoundView, the page that shows a production plan's score prompt, its metric tiles and one
 * cue panel for each shot with a sound cue. The tests use fixture projects and copies of them
 * edited in code. They cover the empty state, and reloading in place while keeping panel widgets
 * by position and keeping the scroll offset. They also cover building only the panels in view for
 * a long film, panel heights that match each panel's own heightForWidth, and refilling only the
 * panels whose shown values changed.
 */
#include "ShellTestHelpers.h"

#include "pages/kit/VirtualColumn.h"
#include "pages/sound/SoundCuePanel.h"
#include "pages/sound/SoundCueRow.h"
#include "pages/sound/SoundMetricTile.h"
#include "pages/sound/SoundView.h"

#include "components/EmptyStage.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"
#include "components/WrappingLabel.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Loads the run.json of the named project under the fixtures directory's projects folder.
reelbase::ZuzaWorkspaceSnapshot fixture(const char* name) {
    return reelbase::ZuzaProjectLoader::load(std::filesystem::path(REELYARD_FIXTURES_DIR) /
                                             "projects" / name / "run.json");
}

TEST(SoundView, WithoutAPlanOnlyTheEmptyStageShows) {
    SoundView page;
    page.resize(900, 700);
    page.show();
    page.setSnapshot(fixture("minimal"));
    EXPECT_TRUE(page.emptyStage()->isVisibleTo(&page));
    EXPECT_EQ(page.emptyStage()->title(), "No sound plan yet");
    EXPECT_FALSE(page.scorePanel()->isVisibleTo(&page));
    EXPECT_EQ(page.cuePanelCount(), 0);
    EXPECT_TRUE(page.frame()->isAncestorOf(page.emptyStage())) << "inside the padded scroll view";
}

TEST(SoundView, ReloadsInPlaceKeepingPanelsByPositionAndTheScrollPosition) {
    const reelbase::ZuzaWorkspaceSnapshot rich = fixture("rich");
    SoundView page;
    page.resize(900, 500);
    page.show();
    page.setSnapshot(rich);
    EXPECT_FALSE(page.emptyStage()->isVisibleTo(&page));
    EXPECT_EQ(page.scorePrompt(), QString::fromStdString(rich.productionPlan->scorePrompt));
    EXPECT_EQ(page.tile(0)->metric().value, "4");
    // Tile 1 matches the number of cue panels here: 5 now, and 4 once S01 loses its cue below.
    EXPECT_EQ(page.tile(1)->metric().value, "5");
    // S03 has no cue: S01, S02, S04, S05, S06.
    ASSERT_EQ(page.cuePanelCount(), 5);
    EXPECT_EQ(page.cuePanelValues(2).shotLabel, "S04");

    QScrollBar* scroll = page.frame()->verticalScrollBar();
    // Layout runs after show, so the test waits for the scroll range to grow; QScrollBar::setValue
    // clamps to the maximum, so setting 100 any earlier would not hold.
    ASSERT_TRUE(shelltest::waitUntil([&] { return scroll->maximum() > 100; }));
    scroll->setValue(100);
    // These pointers prove that the reload reuses the widgets rather than building new ones.
    std::vector<SoundCuePanel*> before;
    for (int i = 0; i < page.cuePanelCount(); ++i) {
        before.push_back(page.cuePanel(i));
    }

    reelbase::ZuzaWorkspaceSnapshot next = rich;
    next.productionPlan->shots[0].soundEffects.clear(); // S01 loses its only cue
    next.project.proof.captions = false;
    page.setSnapshot(next);
    // Only four shots have cues now; the first four widgets stay in place, so panel 0 is refilled
    // with S02.
    ASSERT_EQ(page.cuePanelCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.cuePanel(i), before[std::size_t(i)]) << "panel " << i << " was rebuilt";
    }
    EXPECT_EQ(page.cuePanelValues(0).shotLabel, "S02");
    EXPECT_EQ(page.tile(1)->metric().value, "4");
    EXPECT_EQ(page.tile(2)->metric().value, "Pending");
    // Lets queued layout run, so any scroll jump caused by the reload would show up before the
    // check.
    shelltest::spinFor(50);
    EXPECT_EQ(scroll->value(), 100);

    page.setSnapshot(fixture("minimal"));
    EXPECT_TRUE(page.emptyStage()->isVisibleTo(&page));
    EXPECT_EQ(page.cuePanelCount(), 0);
}

// A plan of `count` shots, each with a dialogue line and an effect; the last shot has five
// lines, so rows differ in height.
reelbase::ZuzaWorkspaceSnapshot longFilm(int count) {
    // Shot 1 of the rich fixture (S02) is the template; the plan's shots are replaced by count
    // copies with ids shot_1 onward.
    reelbase::ZuzaWorkspaceSnapshot film = fixture("rich");
    const reelbase::ZuzaProductionShot model = film.productionPlan->shots[1];
    auto& shots = film.productionPlan->shots;
    shots.clear();
    for (int i = 0; i < count; ++i) {
        reelbase::ZuzaProductionShot shot = model;
        shot.id = "shot_" + std::to_string(i + 1);
        // resize(1) keeps an existing first entry or adds a default one, so each copy has exactly
        // one line and one effect.
        shot.dialogue.resize(1);
        shot.dialogue[0].text = "Line of shot " + std::to_string(i + 1) + ".";
        shot.soundEffects.resize(1);
        shots.push_back(shot);
    }
    // The four added lines copy the first; only the fifth gets the long text.
    shots.back().dialogue.resize(5, shots.back().dialogue.front());
    shots.back().dialogue[4].text = "The very last line of the film, long enough to wrap onto "
                                    "a second line at the width of this page.";
    return film;
}

QStringList labelTexts(QWidget* widget) {
    QStringList texts;
    // findChildren searches all descendants, and both label kinds are collected so a check finds a
    // string whichever kind shows it.
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (WrappingLabel* label : widget->findChildren<WrappingLabel*>()) {
        texts << label->text();
    }
    return texts;
}

TEST(SoundView, ALongFilmBuildsOnlyThePanelsInViewAndScrollsToTheLast) {
    SoundView page;
    page.resize(900, 600);
    page.show();
    page.setSnapshot(longFilm(2000));
    // Each shot of the long film has an effect, so the count covers all 2000 even though few
    // widgets exist.
    ASSERT_EQ(page.cuePanelCount(), 2000);
    VirtualColumn* column = page.cueColumn();
    ASSERT_NE(page.cuePanel(0), nullptr);
    EXPECT_LT(column->builtCount(), 12) << "a screenful, not the film";
    EXPECT_LE(page.findChildren<SoundCuePanel*>().size(), std::size_t(2 * column->builtCount()));
    // cuePanel returns null for a panel that is not built; the last panel is out of view while the
    // page is scrolled to the top.
    EXPECT_EQ(page.cuePanel(1999), nullptr);

    QScrollBar* scroll = page.frame()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    SoundCuePanel* last = page.cuePanel(1999);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisibleTo(&page));
    EXPECT_EQ(last->panel().shotLabel, "Shot 2000");
    // Five dialogue rows come first, then one effect row, so row 4 holds the long wrapping line
    // and row 5 holds the effect.
    ASSERT_EQ(last->rowCount(), 6);
    const QStringList texts = labelTexts(last->rowWidget(4));
    EXPECT_TRUE(texts.contains(QStringLiteral("The very last line of the film, long enough to "
                                              "wrap onto a second line at the width of this "
                                              "page.")))
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(labelTexts(last->rowWidget(5)).contains(page.cuePanelValues(1999).rows[5].title));
    EXPECT_TRUE(
        page.cuePanelValues(1999).rows[5].title.startsWith(QString::fromUtf8("SFX \u00b7 ")));
    // The last panel ends where the page's padding begins.
    const QRect viewport(QPoint(0, 0), page.frame()->viewport()->size());
    const QRect shown(last->mapTo(page.frame()->viewport(), QPoint(0, 0)), last->size());
    // QRect::bottom is inclusive for both rectangles, so the difference is exactly the number of
    // free pixels below the panel.
    EXPECT_EQ(viewport.bottom() - shown.bottom(), 24);
    EXPECT_LT(column->builtCount(), 12);
    EXPECT_EQ(column->corrections(), 0) << "a measured height differed from the panel's own";
}

TEST(SoundView, MeasuredPanelHeightsAreThePanelsOwnAtEveryWidth) {
    const reelbase::ZuzaWorkspaceSnapshot film = longFilm(6);
    // Each width gets a fresh page 4000 pixels tall, so all six panels are built and can be
    // measured.
    for (const int width : {640, 990, 1600}) {
        SoundView page;
        page.resize(width, 4000);
        page.show();
        page.setSnapshot(film);
        for (int i = 0; i < page.cuePanelCount(); ++i) {
            SoundCuePanel* panel = page.cuePanel(i);
            ASSERT_NE(panel, nullptr) << width << " panel " << i;
            EXPECT_EQ(panel->height(), panel->heightForWidth(panel->width()))
                << width << " panel " << i;
            // cuePanelHeight is the column's measure of panel i at a given width, and it must
            // agree with the built panel.
            EXPECT_EQ(page.cuePanelHeight(i, panel->width()), panel->heightForWidth(panel->width()))
                << width << " panel " << i;
        }
        if (page.cuePanelCount() > 1) {
            // QRect::bottom is y + height - 1, so subtracting one more gives the gap between the
            // panels, which must be 20.
            EXPECT_EQ(page.cuePanel(1)->y() - page.cuePanel(0)->geometry().bottom() - 1, 20);
        }
    }
}

TEST(SoundView, AnUpdateWithOneChangedShotTouchesOnlyItsPanelAndKeepsTheScroll) {
    reelbase::ZuzaWorkspaceSnapshot film = longFilm(400);
    SoundView page;
    page.resize(900, 600);
    page.show();
    page.setSnapshot(film);
    QScrollBar* scroll = page.frame()->verticalScrollBar();
    page.cuePanel(0);
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    int visible = -1;
    // Picks the first built panel that shows more than 40 pixels, so the change lands on a panel
    // that is on screen.
    for (int i = 0; i < page.cuePanelCount() && visible < 0; ++i) {
        if (page.cuePanel(i) && page.cuePanel(i)->visibleRegion().boundingRect().height() > 40) {
            visible = i;
        }
    }
    ASSERT_GE(visible, 0);
    // Baseline for the fill checks; each reload below may add at most one fill to it.
    const int fills = page.cueColumn()->fillCount();
    SoundCuePanel* widget = page.cuePanel(visible);
    std::map<int, SoundCuePanel*> before;
    for (int i = 0; i < page.cuePanelCount(); ++i) {
        if (SoundCuePanel* built = page.cuePanel(i)) {
            before[i] = built;
        }
    }

    // Only this shot's first dialogue line changes, so exactly one panel is refilled and the same
    // widget keeps its place.
    film.productionPlan->shots[std::size_t(visible)].dialogue[0].text = "Changed.";
    page.setSnapshot(film);
    EXPECT_EQ(page.cueColumn()->fillCount(), fills + 1) << "only the changed shot's panel";
    EXPECT_EQ(page.cuePanel(visible), widget);
    EXPECT_TRUE(labelTexts(widget->rowWidget(0)).contains("Changed."));
    for (const auto& [index, built] : before) {
        EXPECT_EQ(page.cuePanel(index), built) << index;
    }
    shelltest::spinFor(30);
    EXPECT_EQ(scroll->value(), position);

    // What the page does not show (a shot's prompt) fills no panel; a new score prompt shows.
    film.productionPlan->shots[std::size_t(visible)].prompt += " Closer.";
    page.setSnapshot(film);
    // The shot prompt does not appear on the page, so this reload fills no panel.
    EXPECT_EQ(page.cueColumn()->fillCount(), fills + 1);
    film.productionPlan->scorePrompt = "Strings only, no brass.";
    page.setSnapshot(film);
    EXPECT_EQ(page.scorePrompt(), "Strings only, no brass.");
    EXPECT_EQ(page.cueColumn()->fillCount(), fills + 1);
}

// A reload that changes only a shot's planned duration refills its panel's header.
TEST(SoundView, AReloadChangingOnlyADurationShowsTheNewDuration) {
    reelbase::ZuzaWorkspaceSnapshot film = longFilm(3);
    film.productionPlan->shots[1].durationSeconds = 8;
    SoundView page;
    page.resize(900, 900);
    page.show();
    page.setSnapshot(film);
    SoundCuePanel* panel = page.cuePanel(1);
    ASSERT_NE(panel, nullptr);
    // A duration of 8 seconds shows as 0:08.0 in the panel's header.
    ASSERT_TRUE(labelTexts(panel).contains("0:08.0"));
    const int fills = page.cueColumn()->fillCount();

    film.productionPlan->shots[1].durationSeconds = 11;
    page.setSnapshot(film);
    // Only the duration differs, yet the panel is refilled in place and the old text is gone.
    EXPECT_EQ(page.cueColumn()->fillCount(), fills + 1);
    EXPECT_EQ(page.cuePanel(1), panel);
    EXPECT_TRUE(labelTexts(panel).contains("0:11.0"));
    EXPECT_FALSE(labelTexts(panel).contains("0:08.0"));
    EXPECT_EQ(page.cuePanelValues(1).durationSeconds, 11);
}

} // namespace
