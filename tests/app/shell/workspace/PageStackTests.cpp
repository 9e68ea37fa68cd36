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

} // namespace
