// The first visit to the review page in the whole window: the player's first paint already
// shows the keyframe of the cut's first shot, decoded while another page was open.

#include "ShellTestHelpers.h"

#include "FakeTools.h"
#include "media/ArtifactImageLoader.h"
#include "media/CutPlayerView.h"
#include "model/PlatformServices.h"
#include "model/SettingsStore.h"
#include "model/StudioModel.h"
#include "pages/review/ReviewView.h"
#include "shell/window/StudioMainWindow.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The rich fixture is copied into a temporary directory and opened with the same headless services
// as the window tests. The window is shown on the overview page.
TEST(ReviewVisit, TheFirstVisitPaintsTheCutsFirstShotAtOnce) {
    reelyard::testing::TempDir dir;
    std::filesystem::copy(REELYARD_FIXTURES_DIR "/projects/rich", dir.path() / "film",
                          std::filesystem::copy_options::recursive);
    reelyard::StudioModel model{
        reelyard::StudioServices{{},
                                 std::make_shared<reelyard::MemorySettingsStore>(),
                                 {},
                                 std::make_shared<reelyard::HeadlessPlatformServices>()}};
    model.openProject(QString::fromStdString((dir.path() / "film/run.json").string()), true);
    ASSERT_TRUE(shelltest::waitLoaded(model));
    StudioMainWindow window(model, StudioSlots::standard());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, shelltest::kHangGuardMs));
    ASSERT_EQ(model.section(), reelyard::StudioSection::overview);
    // waitForDecodes blocks until the shared loader's pending decodes end, and processEvents
    // delivers their results. Both happen while the review page has never been built.
    ArtifactImageLoader::shared().waitForDecodes();
    QApplication::processEvents();

    // hasPoster is checked right after the section change with no event processing in between. The
    // keyframe must therefore come from a decode made earlier, not one started by this visit.
    model.setSection(reelyard::StudioSection::review);
    auto* page = window.findChild<ReviewView*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->player()->hasPoster()) << "the keyframe waits to be decoded";
    EXPECT_FALSE(page->player()->posterPath().isEmpty());
}

} // namespace
