#include "ShellTestHelpers.h"

#include "FakeTools.h"

#include "media/BackgroundPlayer.h"
#include "media/LoopingClipView.h"

#include <QImage>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <sys/stat.h>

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
    EXPECT_FALSE(view.player()->options().sound);
    EXPECT_TRUE(view.player()->options().loop);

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
    EXPECT_TRUE(view.player()->isPlaying());
}

TEST(LoopingClipView, SameUrlKeepsPlayingAnotherStartsAfresh) {
    LoopingClipView view(fixtureClip("S02"));
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.player()->position() > 300; }));
    BackgroundPlayer* first = view.player();

    view.setUrl(fixtureClip("S02"));
    EXPECT_EQ(view.player(), first);
    EXPECT_EQ(view.playerCount(), 1);
    EXPECT_GT(view.player()->position(), 300);

    view.setUrl(fixtureClip("S04"));
    EXPECT_EQ(view.playerCount(), 2);
    EXPECT_EQ(view.player()->path(), fixtureClip("S04").toLocalFile());
    EXPECT_LT(view.player()->position(), 300);
    EXPECT_FALSE(view.player()->options().sound);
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

// Opening a FIFO blocks until a writer comes, for ever here; a folder or a dangling link is
// no clip either. None gets a player, and the event loop keeps turning.
TEST(LoopingClipView, MediaThatIsNotARegularFileGetsNoPlayerAndNeverBlocks) {
    namespace fs = std::filesystem;
    reelyard::testing::TempDir dir;
    const fs::path fifo = dir.path() / "S02.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.mp4");
    fs::create_symlink(dir.path() / "gone.mp4", dir.path() / "dangling.mp4");
    fs::create_symlink(fifo, dir.path() / "to-fifo.mp4");

    for (const char* name : {"S02.mp4", "folder.mp4", "dangling.mp4", "to-fifo.mp4"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString((dir.path() / name).string());
        LoopingClipView view(QUrl::fromLocalFile(path));
        view.resize(100, 60);
        view.show();
        bool turned = false;
        QTimer::singleShot(0, &view, [&turned] { turned = true; });
        EXPECT_TRUE(waitUntil([&] { return turned; }));
        EXPECT_EQ(view.playerCount(), 0);
        EXPECT_EQ(view.player(), nullptr);
        EXPECT_FALSE(view.hasFrame());

        // A path that turned into a FIFO after the view looked is refused on the player's own
        // thread, which never opens it for reading.
        BackgroundPlayer player(path, {.loop = true, .sound = false, .play = true});
        EXPECT_TRUE(waitUntil([&] { return !player.error().isEmpty(); }));
        EXPECT_TRUE(player.frame().isNull());
    }
}

} // namespace
