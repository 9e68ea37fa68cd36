// Every page on the long-names copy of the rich film, at page widths from the narrowest
// the workspace gives to a very wide window: no page is wider than its view and every text shows
// whole, wrapped or cut with an ellipsis.

#include "LongNamesProject.h"
#include "PagesTestSupport.h"
#include "TextFitCheck.h"

#include "components/StudioSnapshotView.h"
#include "pages/StudioPages.h"
#include "pages/inspector/StudioInspector.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using reelyard::StudioSection;

// Lays `view` out at each width, at the top of its scroll areas and at their foot, and
// reports what cannot be read whole.
std::string misfitsAtWidths(QWidget& view, int from, int to, int step) {
    std::string all;
    view.show();
    for (int width = from; width <= to; width += step) {
        view.resize(width, 700);
        for (const bool foot : {false, true}) {
            for (QScrollArea* area : view.findChildren<QScrollArea*>()) {
                QScrollBar* bar = area->verticalScrollBar();
                bar->setValue(foot ? bar->maximum() : 0);
            }
            pagestest::settle();
            for (const std::string& misfit : reelyard::testing::textMisfits(&view)) {
                all +=
                    "\n  " + std::to_string(width) + (foot ? " px, foot: " : " px, top: ") + misfit;
            }
        }
    }
    return all;
}

class LongNamesPages : public ::testing::Test {
protected:
    void SetUp() override {
        harness.startPrepared(reelyard::testing::makeLongNamesProject(
            harness.dir().path() / "film",
            std::filesystem::path(REELYARD_FIXTURES_DIR) / "projects" / "rich"));
        ASSERT_TRUE(harness.model().snapshot().has_value());
    }
    void TearDown() override { pagestest::settle(); }
    reelyard::testing::StudioHarness harness;
};

TEST_F(LongNamesPages, NoPageIsWiderThanItsViewAndNoTextIsCut) {
    for (const StudioSection section : reelyard::allStudioSections) {
        std::unique_ptr<QWidget> page(makeStudioPage(harness.model(), section, nullptr));
        dynamic_cast<StudioSnapshotView&>(*page).setSnapshot(*harness.model().snapshot());
        // From the narrowest the workspace makes a page to a very wide window.
        const std::string misfits = misfitsAtWidths(*page, 620, 1900, 64);
        EXPECT_TRUE(misfits.empty()) << rawValue(section).toStdString() << ":" << misfits;
    }
}

TEST_F(LongNamesPages, TheInspectorShowsEveryTextWholeAtEveryWidth) {
    for (const StudioSection section : {StudioSection::overview, StudioSection::shots}) {
        harness.model().setSection(section);
        StudioInspector inspector(harness.model());
        inspector.setSnapshot(*harness.model().snapshot());
        const std::string misfits = misfitsAtWidths(inspector, 260, 380, 20);
        EXPECT_TRUE(misfits.empty()) << rawValue(section).toStdString() << ":" << misfits;
    }
}

} // namespace
