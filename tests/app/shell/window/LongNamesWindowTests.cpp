// The whole window on a film whose every text is one unbroken 60-letter word: at the smallest
// and the default window, on every page, every text can be read whole (wrapped, or cut with
// an ellipsis) and no page is wider than its view.

#include "LongNamesProject.h"
#include "ShellTestHelpers.h"
#include "TextFitCheck.h"

#include "model/PlatformServices.h"
#include "model/SettingsStore.h"
#include "model/StudioModel.h"
#include "shell/window/StudioMainWindow.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using reelyard::StudioSection;

class LongNamesWindow : public ::testing::Test {
protected:
    // Before each test, builds the long-names film in a temporary folder from the "rich" fixture,
    // opens it, and waits until it has loaded. A failed load stops the test, and the model's error
    // message is printed.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const auto manifest = reelyard::testing::makeLongNamesProject(
            std::filesystem::path(folder.path().toStdString()) / "film",
            std::filesystem::path(REELYARD_FIXTURES_DIR) / "projects" / "rich");
        model.openProject(QString::fromStdString(manifest.string()), true);
        ASSERT_TRUE(shelltest::waitLoaded(model));
        ASSERT_TRUE(model.snapshot().has_value())
            << model.errorMessage().value_or("").toStdString();
    }

    // Eight rounds of event processing, each followed by a flush of deferred deletions. Widgets
    // swapped out by a section change or by scrolling are then really gone, and their replacements
    // are laid out before anything is measured.
    void settle() {
        for (int i = 0; i < 8; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Declared before the model, so the folder holding the film is destroyed only after the model
    // that opened it.
    QTemporaryDir folder;
    // The services carry an in-memory settings store and headless platform services; the other two
    // members are default-constructed.
    reelyard::StudioModel model{
        reelyard::StudioServices{{},
                                 std::make_shared<reelyard::MemorySettingsStore>(),
                                 {},
                                 std::make_shared<reelyard::HeadlessPlatformServices>()}};
};

TEST_F(LongNamesWindow, EveryPageShowsEveryTextWholeAtBothWindowSizes) {
    for (const QSize size :
         {StudioMainWindow::minimumWindowSize, StudioMainWindow::defaultWindowSize}) {
        // A fresh window for each size, shown on the real display path so that text is laid out at
        // that width.
        StudioMainWindow window(model, StudioSlots::standard());
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, shelltest::kHangGuardMs));
        for (const StudioSection section : reelyard::allStudioSections) {
            model.setSection(section);
            // Polls, settling on each try, until the new page has put at least one scroll area in
            // the window.
            ASSERT_TRUE(shelltest::waitUntil([&] {
                settle();
                return !window.findChildren<QScrollArea*>().isEmpty();
            }));
            // Rows built as they come into view are checked at the top and at the foot.
            for (const bool foot : {false, true}) {
                // Every scroll area on the page jumps to its top or its foot, so rows built only
                // when they come into view exist before the check.
                for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
                    QScrollBar* bar = area->verticalScrollBar();
                    bar->setValue(foot ? bar->maximum() : bar->minimum());
                }
                settle();
                // Each misfit is one description. The failure message names the size, the section
                // and the scroll position, then lists the misfits one per indented line.
                const std::vector<std::string> misfits = reelyard::testing::textMisfits(&window);
                EXPECT_TRUE(misfits.empty()) << size.width() << "x" << size.height() << " "
                                             << rawValue(section).toStdString()
                                             << (foot ? " (foot)" : " (top)") << ":\n  " << [&] {
                                                    std::string all;
                                                    for (const auto& misfit : misfits) {
                                                        all += misfit + "\n  ";
                                                    }
                                                    return all;
                                                }();
            }
        }
    }
}

} // namespace
