#include "ShellTestHelpers.h"

#include "media/LoopingClipView.h"

#include <QImage>
#include <QMediaPlayer>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

using shelltest::waitUntil;

namespace {

QUrl fixtureClip(const char* id) {
    return QUrl::fromLocalFile(
        QStringLiteral(REELYARD_FIXTURES_DIR "/projects/rich/media/clips/%1.mp4")
            .arg(QLatin1String(id)));
}

int distinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            colours.insert(image.pixel(x, y));
        }
    }
    return int(colours.size());
}

TEST(LoopingClipView, PaintsFramesVisibleToGrabMutedAndLooping) {
    LoopingClipView view(fixtureClip("S01"));
    view.setCornerRadius(12);
    view.resize(400, 160); // wider than the clip: filled, not letterboxed
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.hasFrame(); })) << "no video frame arrived";
    ASSERT_NE(view.player(), nullptr);
    EXPECT_EQ(view.player()->audioOutput(), nullptr);
    EXPECT_EQ(view.player()->loops(), QMediaPlayer::Infinite);

    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(distinctColours(shot), 20);
    // Aspect fill: the middle of both side edges is covered; the rounded corner is not.
    const QRgb background = view.palette().window().color().rgb();
    EXPECT_NE(shot.pixel(1, shot.height() / 2), background);
    EXPECT_NE(shot.pixel(shot.width() - 2, shot.height() / 2), background);
    EXPECT_EQ(shot.pixel(0, 0), background);

    // The 1.5 s clip wraps around and keeps playing.
    qint64 highest = 0;
    bool wrapped = false;
    waitUntil(
        [&] {
            const qint64 position = view.player()->position();
            wrapped = wrapped || (highest > 800 && position < highest - 500);
            highest = std::max(highest, position);
            return wrapped;
        });
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(view.player()->playbackState(), QMediaPlayer::PlayingState);
}

TEST(LoopingClipView, SameUrlKeepsPlayingAnotherStartsAfresh) {
    LoopingClipView view(fixtureClip("S02"));
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.player()->position() > 300; }));
    QMediaPlayer* first = view.player();

    view.setUrl(fixtureClip("S02"));
    EXPECT_EQ(view.player(), first);
    EXPECT_EQ(view.playerCount(), 1);
    EXPECT_GT(view.player()->position(), 300);

    view.setUrl(fixtureClip("S04"));
    EXPECT_EQ(view.playerCount(), 2);
    EXPECT_EQ(view.player()->source(), fixtureClip("S04"));
    EXPECT_LT(view.player()->position(), 300);
    EXPECT_EQ(view.player()->audioOutput(), nullptr);
}

TEST(LoopingClipView, UnplayableFileLeavesTheViewEmpty) {
    LoopingClipView view(QUrl::fromLocalFile(QStringLiteral(REELYARD_FIXTURES_DIR "/missing.mp4")));
    view.resize(100, 60);
    view.show();
    shelltest::spinFor(300);
    EXPECT_FALSE(view.hasFrame());
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(distinctColours(shot), 1);
}

} // namespace
