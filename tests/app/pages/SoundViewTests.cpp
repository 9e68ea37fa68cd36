#include "ShellTestHelpers.h"

#include "pages/sound/SoundCuePanel.h"
#include "pages/sound/SoundMetricTile.h"
#include "pages/sound/SoundView.h"

#include "components/EmptyStage.h"
#include "components/StudioPageFrame.h"
#include "components/StudioPanel.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QCoreApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(page.tile(1)->metric().value, "5");
    // S03 has no cue: S01, S02, S04, S05, S06.
    ASSERT_EQ(page.cuePanelCount(), 5);
    EXPECT_EQ(page.cuePanel(2)->panel().shotLabel, "S04");

    QScrollBar* scroll = page.frame()->verticalScrollBar();
    ASSERT_TRUE(shelltest::waitUntil([&] { return scroll->maximum() > 100; }));
    scroll->setValue(100);
    std::vector<SoundCuePanel*> before;
    for (int i = 0; i < page.cuePanelCount(); ++i) {
        before.push_back(page.cuePanel(i));
    }

    reelbase::ZuzaWorkspaceSnapshot next = rich;
    next.productionPlan->shots[0].soundEffects.clear(); // S01 loses its only cue
    next.project.proof.captions = false;
    page.setSnapshot(next);
    ASSERT_EQ(page.cuePanelCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.cuePanel(i), before[std::size_t(i)]) << "panel " << i << " was rebuilt";
    }
    EXPECT_EQ(page.cuePanel(0)->panel().shotLabel, "S02");
    EXPECT_EQ(page.tile(1)->metric().value, "4");
    EXPECT_EQ(page.tile(2)->metric().value, "Pending");
    shelltest::spinFor(50);
    EXPECT_EQ(scroll->value(), 100);

    page.setSnapshot(fixture("minimal"));
    EXPECT_TRUE(page.emptyStage()->isVisibleTo(&page));
    EXPECT_EQ(page.cuePanelCount(), 0);
}

} // namespace
