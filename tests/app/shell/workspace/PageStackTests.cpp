#include "AnimationClock.h"
#include "ShellTestHelpers.h"

#include "shell/workspace/StudioPageStack.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QWidget* solid(const QColor& color) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, color);
    page->setPalette(palette);
    return page;
}

// What the window shows: its backing store, as last painted.
QColor shownAt(QWidget& window, QPoint point) {
    window.repaint();
    QPaintDevice* device = window.backingStore()->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        return image->pixelColor(point * image->devicePixelRatio());
    }
    return window.grab().toImage().pixelColor(point);
}

TEST(StudioPageStack, OnceTheFadeEndsTheLivePageIsWhatShows) {
    QWidget window;
    window.resize(640, 420);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new StudioPageStack;
    layout->addWidget(stack);
    stack->setPage(solid(Qt::blue), false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint middle(320, 210);
    ASSERT_EQ(shownAt(window, middle), QColor(Qt::blue));

    QWidget* next = solid(Qt::green);
    stack->setPage(next, true);
    ASSERT_TRUE(stack->isFading());
    // The fade's first frame keeps a picture of the new page to draw from.
    window.repaint();
    ASSERT_TRUE(shelltest::waitUntil([&] { return !stack->isFading(); }));

    // A change to the new page after the fade reaches the screen.
    QPalette palette = next->palette();
    palette.setColor(QPalette::Window, Qt::red);
    next->setPalette(palette);
    EXPECT_EQ(shownAt(window, middle), QColor(Qt::red));
}

// Each frame of the fade shows the old page over the new one, also when the fade's clock moves
// before its first frame is painted, and also when the memory the fade keeps still holds an
// earlier page.
TEST(StudioPageStack, EveryFrameOfTheFadeBlendsTheOldPageIntoTheNewOne) {
    QWidget window;
    window.resize(640, 420);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new StudioPageStack;
    layout->addWidget(stack);
    stack->setPage(solid(Qt::blue), false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint middle(320, 210);
    ASSERT_EQ(shownAt(window, middle), QColor(Qt::blue));
    shelltest::AnimationClock clock;
    const int fadeMs = int(Studio::Durations::sectionFade * 1000);

    // Blue to red, painted frame by frame: the fade keeps red as its new page's picture.
    stack->setPage(solid(Qt::red), true);
    window.repaint();
    clock.step(fadeMs + 16);
    ASSERT_FALSE(stack->isFading());
    ASSERT_EQ(shownAt(window, middle), QColor(Qt::red));

    // Red to green, the clock a frame on before anything is painted.
    stack->setPage(solid(Qt::green), true);
    ASSERT_TRUE(stack->isFading());
    int lastGreen = 0;
    for (int ms = 16; ms < fadeMs; ms += 40) {
        clock.step(ms == 16 ? 16 : 40);
        ASSERT_TRUE(stack->isFading());
        const QColor seen = shownAt(window, middle);
        if (ms == 16) {
            EXPECT_GT(seen.red(), 128) << "the old page shows first";
        }
        EXPECT_GT(seen.green(), lastGreen) << "the new page shows through more at " << ms << " ms";
        EXPECT_NEAR(seen.red() + seen.green(), 255, 4) << "one page over the other at " << ms;
        EXPECT_EQ(seen.blue(), 0) << ms << " ms";
        lastGreen = seen.green();
    }
    EXPECT_GT(lastGreen, 128) << "the new page has mostly come in before the fade ends";
    clock.step(fadeMs);
    EXPECT_FALSE(stack->isFading());
    EXPECT_EQ(shownAt(window, middle), QColor(Qt::green));
}

} // namespace
