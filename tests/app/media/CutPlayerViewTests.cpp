#include "FakeTools.h"
#include "ShellTestHelpers.h"

#include "media/ArtifactImageLoader.h"
#include "media/BackgroundPlayer.h"
#include "media/CutPlayerView.h"
#include "media/MediaBackend.h"

#include <QImage>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include <sys/stat.h>

using shelltest::waitUntil;

namespace {

namespace fs = std::filesystem;

fs::path fixtureMedia(const char* relative) {
    return fs::path(REELYARD_FIXTURES_DIR) / "projects/rich/media" / relative;
}

int distinctColours(const QImage& image, const QRect& area) {
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            colours.insert(image.pixel(x, y));
        }
    }
    return int(colours.size());
}

TEST(CutPlayerView, IdentityIsPathTimeAndSize) {
    reelyard::testing::TempDir dir;
    const fs::path cut = dir.write("cut.mp4", "first");
    const auto first = CutPlayerView::identify(cut);
    ASSERT_TRUE(first);
    EXPECT_EQ(CutPlayerView::identify(cut), first);

    fs::last_write_time(cut, first->modified + std::chrono::seconds(2));
    EXPECT_NE(CutPlayerView::identify(cut), first) << "re-rendered with the same size";
    dir.write("cut.mp4", "second take");
    EXPECT_NE(CutPlayerView::identify(cut)->size, first->size);

    EXPECT_EQ(CutPlayerView::identify(dir.path() / "missing.mp4"), std::nullopt);
    EXPECT_EQ(CutPlayerView::identify(dir.path()), std::nullopt) << "a folder is no cut";
    const fs::path fifo = dir.path() / "fifo.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir.path() / "to-fifo.mp4");
    EXPECT_EQ(CutPlayerView::identify(fifo), std::nullopt);
    EXPECT_EQ(CutPlayerView::identify(dir.path() / "to-fifo.mp4"), std::nullopt);
}

TEST(CutPlayerView, NeverStartsByItselfThenPlaysFramesVisibleToGrab) {
    CutPlayerView view;
    view.resize(480, 420); // taller than the 16:9 cut: letterboxed above and below
    view.show();
    view.setCut(fixtureMedia("delivery/delivery-master.mp4"));
    ASSERT_NE(view.player(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return view.player()->duration() > 0; }));
    shelltest::spinFor(200);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.player()->position(), 0);
    EXPECT_TRUE(view.playButton()->isEnabled());

    QTest::mouseClick(view.playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.hasFrame() && view.player()->position() > 200; }))
        << "no video frame arrived";
    EXPECT_TRUE(view.isPlaying());
    EXPECT_GT(view.positionSlider()->maximum(), 0);
    EXPECT_GT(view.positionSlider()->value(), 0);

    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int controls = view.playButton()->parentWidget()->height();
    const QRect video(0, 0, shot.width(), shot.height() - controls);
    EXPECT_GT(distinctColours(shot, video.adjusted(20, 120, -20, -120)), 20);
    // Aspect fit: a band above the picture stays the letterbox fill.
    const QRgb top = shot.pixel(shot.width() / 2, 12);
    EXPECT_EQ(shot.pixel(shot.width() / 3, 14), top);
    EXPECT_EQ(distinctColours(shot, QRect(24, 8, shot.width() - 48, 20)), 1);
}

// Paused on its first frame: the cut shows before Play.
TEST(CutPlayerView, ShowsTheFirstFrameBeforePlay) {
    // A file no view has shown, so no first frame is kept of it yet.
    reelyard::testing::TempDir dir;
    const fs::path cut = dir.path() / "cut.mp4";
    fs::copy_file(fixtureMedia("delivery/delivery-master.mp4"), cut);
    CutPlayerView view;
    view.resize(400, 300);
    view.setCut(cut);
    EXPECT_FALSE(view.hasFrame());
    view.show();
    EXPECT_TRUE(view.hasPlayer());
    EXPECT_TRUE(view.playButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return view.hasFrame(); })) << "no first frame";
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.player()->position(), 0);
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int controls = view.playButton()->parentWidget()->height();
    EXPECT_GT(
        distinctColours(shot, QRect(20, 60, shot.width() - 40, shot.height() - controls - 120)),
        20);

    view.setCut(std::nullopt);
    EXPECT_FALSE(view.hasPlayer());
    EXPECT_FALSE(view.hasFrame());
    EXPECT_FALSE(view.playButton()->isEnabled());
}

// A gate on one thread's work, opened by the test.
class Gate {
public:
    void pass() {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    void open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool isWaiting() {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_waiting = false;
};

// Holds the frame conversion thread until the test opens the gate, and opens it at the end
// whatever happens.
class HeldConversion {
public:
    HeldConversion() {
        MediaBackend::convertFrames([gate = m_gate] { gate->pass(); });
    }
    ~HeldConversion() { open(); }
    bool isHolding() const { return m_gate->isWaiting(); }
    void open() { m_gate->open(); }

private:
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

// A view as the review page makes it on a visit: a fresh player for the cut, the keyframe of
// the cut's first shot as its poster. What it paints in the video area from its first paint on.
class CutPlayerFirstPicture : public ::testing::Test {
protected:
    // The video area of the view as painted now, before the event loop turns again.
    QImage videoArea(CutPlayerView& view) {
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int controls = view.playButton()->parentWidget()->height();
        return shot.copy(0, 0, shot.width(), shot.height() - controls);
    }
    // A copy of the cut under a new name: a file no view has shown yet.
    fs::path freshCut() {
        const fs::path cut = dir.path() / ("cut-" + std::to_string(++cuts) + ".mp4");
        fs::copy_file(fixtureMedia("delivery/delivery-master.mp4"), cut);
        return cut;
    }
    reelyard::testing::TempDir dir;
    int cuts = 0;
};

TEST_F(CutPlayerFirstPicture, TheFirstVisitShowsThePosterUntilTheCutsFirstFrame) {
    const fs::path cut = freshCut();
    const fs::path keyframe = fixtureMedia("frames/S01.png");
    // The poster's decode and the cut's first frame each wait for the test.
    auto posterGate = std::make_shared<Gate>();
    ArtifactImageLoader loader([posterGate](const QString& path, int maxPixels) {
        posterGate->pass();
        return ArtifactImageLoader::decode(path, maxPixels);
    });
    struct OpenAtEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtEnd() { gate->open(); }
    } openAtEnd{posterGate};
    HeldConversion conversion;
    ASSERT_TRUE(waitUntil([&] { return conversion.isHolding(); }));

    CutPlayerView view(nullptr, &loader);
    view.resize(480, 360);
    view.show();
    view.setPoster(keyframe);
    view.setCut(cut);
    EXPECT_EQ(view.posterPath().toStdString(), keyframe.string());
    EXPECT_NE(view.timeText(), "0:00.0 / 0:00.0") << "a length not known yet is not zero";
    ASSERT_TRUE(waitUntil([&] { return posterGate->isWaiting(); }));
    EXPECT_FALSE(view.hasPoster());

    // Decoded, the poster shows while the player opens the cut and until its frame is there.
    posterGate->open();
    ASSERT_TRUE(waitUntil([&] { return view.hasPoster(); }));
    EXPECT_GT(distinctColours(videoArea(view), QRect(60, 40, 360, 160)), 20) << "the poster";
    ASSERT_TRUE(waitUntil([&] { return view.duration() > 0; })) << "the player opened the cut";
    EXPECT_FALSE(view.hasFrame());
    EXPECT_GT(distinctColours(videoArea(view), QRect(60, 40, 360, 160)), 20) << "the poster";
    EXPECT_EQ(view.timeText(), "0:00.0 / 0:09.0");

    conversion.open();
    ASSERT_TRUE(waitUntil([&] { return view.hasFrame(); })) << "no first frame";
    EXPECT_GT(distinctColours(videoArea(view), QRect(60, 40, 360, 160)), 20) << "the frame";
    EXPECT_EQ(view.timeText(), "0:00.0 / 0:09.0");

    // A poster cached already shows at the first paint, before the event loop turns.
    CutPlayerView again(nullptr, &loader);
    again.resize(480, 360);
    again.show();
    again.setPoster(keyframe);
    again.setCut(freshCut());
    EXPECT_TRUE(again.hasPoster());
    EXPECT_FALSE(again.hasFrame());
    EXPECT_GT(distinctColours(videoArea(again), QRect(60, 40, 360, 160)), 20);
}

TEST_F(CutPlayerFirstPicture, ALaterVisitShowsTheCutsFirstFrameAndLengthAtOnce) {
    const fs::path cut = freshCut();
    QImage first;
    {
        CutPlayerView view;
        view.resize(480, 360);
        view.show();
        view.setCut(cut);
        ASSERT_TRUE(waitUntil([&] { return view.hasFrame() && view.duration() > 0; }));
        first = videoArea(view);
    }
    CutPlayerView later; // no poster: the kept frame is all it has
    later.resize(480, 360);
    later.show();
    later.setCut(cut);
    EXPECT_TRUE(later.hasFrame()) << "the first frame is there before the player has opened";
    EXPECT_EQ(later.timeText(), "0:00.0 / 0:09.0");
    EXPECT_EQ(videoArea(later), first);

    // The same path rendered again is another file, whose frame is not known yet.
    fs::copy_file(fixtureMedia("clips/S02.mp4"), cut, fs::copy_options::overwrite_existing);
    CutPlayerView rerendered;
    rerendered.setCut(cut);
    EXPECT_FALSE(rerendered.hasFrame());
}

// Frames become images on the backend's conversion thread, never on the GUI thread (whose
// first conversion sets up a graphics context) nor on the player's (whose sink then stalls).
TEST_F(CutPlayerFirstPicture, FramesAreConvertedOnTheConversionThreadOnly) {
    HeldConversion conversion;
    ASSERT_TRUE(waitUntil([&] { return conversion.isHolding(); }));

    CutPlayerView view;
    view.resize(480, 360);
    view.show();
    view.setCut(freshCut());
    ASSERT_TRUE(waitUntil([&] { return view.duration() > 0; })) << "the player opened the cut";
    shelltest::spinFor(300);
    EXPECT_FALSE(view.hasFrame()) << "a frame became an image while the conversion thread was held";
    conversion.open();
    EXPECT_TRUE(waitUntil([&] { return view.hasFrame(); }));
}

TEST(CutPlayerView, SpaceTogglesPlaybackWhileFocused) {
    CutPlayerView view;
    view.resize(400, 300);
    view.show();
    view.setCut(fixtureMedia("clips/S01.mp4"));
    view.setFocus();
    ASSERT_TRUE(waitUntil([&] { return view.hasFocus(); }));
    QTest::keyClick(&view, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return view.isPlaying(); }));
    QTest::keyClick(view.positionSlider(), Qt::Key_Space); // reaches the player from its slider
    ASSERT_TRUE(waitUntil([&] { return !view.isPlaying(); }));
    EXPECT_EQ(view.playerCount(), 1);
}

TEST(CutPlayerView, SameFileKeepsPlayingAnotherFileStartsPausedNoneReleases) {
    reelyard::testing::TempDir dir;
    const fs::path cut = dir.path() / "cut.mp4";
    fs::copy_file(fixtureMedia("clips/S02.mp4"), cut);

    CutPlayerView view;
    view.resize(400, 300);
    view.show();
    view.setCut(cut);
    view.togglePlayback();
    ASSERT_TRUE(waitUntil([&] { return view.player()->position() > 300; }));
    BackgroundPlayer* first = view.player();

    view.setCut(cut);
    EXPECT_EQ(view.player(), first);
    EXPECT_TRUE(view.isPlaying());
    EXPECT_GT(view.player()->position(), 300);

    // Re-rendered at the same path.
    fs::copy_file(fixtureMedia("clips/S04.mp4"), cut, fs::copy_options::overwrite_existing);
    view.setCut(cut);
    EXPECT_EQ(view.playerCount(), 2);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.player()->position(), 0);

    view.setCut(std::nullopt);
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_FALSE(view.playButton()->isEnabled());
    EXPECT_FALSE(view.hasFrame());
}

TEST(CutPlayerView, AnUnplayableFileSaysSoAndAVanishedOneToo) {
    reelyard::testing::TempDir dir;
    const fs::path broken = dir.write("broken.mp4", "not a film");
    CutPlayerView view;
    view.resize(400, 300);
    view.show();
    view.setCut(broken);
    view.togglePlayback(); // asked before the player knows, and it reports playing first
    EXPECT_TRUE(waitUntil([&] { return !view.problem().isEmpty(); }));
    EXPECT_FALSE(view.hasFrame());
    // Nothing plays, so the button stays Play, and neither Space nor a click changes that.
    const auto stays = [&](const char* after) {
        EXPECT_FALSE(view.isPlaying()) << after;
        EXPECT_EQ(view.playButton()->text(), "Play") << after;
    };
    stays("the failure");
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Space);
    stays("Space");
    QTest::mouseClick(view.playButton(), Qt::LeftButton);
    stays("a click on Play");

    view.setCut(dir.path() / "gone.mp4");
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.problem(), "The cut is no longer on disk.");

    const fs::path fifo = dir.path() / "fifo.mp4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    view.setCut(fifo);
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.problem(), "The cut is not a regular file, so it is not opened.");
}

// Once the player has failed, nothing reaches its backend again: a file that was rendered
// meanwhile would decode on a retry and show frames under "This cut cannot be played". And a
// report of playing that comes after the failure leaves the button at Play.
TEST(CutPlayerView, AfterAFailureNoRetryShowsFramesAndNoLateReportPlays) {
    reelyard::testing::TempDir dir;
    const fs::path cut = dir.write("cut.mp4", "not a film yet");
    CutPlayerView view;
    view.resize(400, 300);
    view.show();
    view.setCut(cut);
    ASSERT_TRUE(waitUntil([&] { return view.player()->hasFailed(); }));
    ASSERT_TRUE(view.problem().startsWith("This cut cannot be played"));
    fs::copy_file(fixtureMedia("clips/S02.mp4"), cut, fs::copy_options::overwrite_existing);
    const int sent = view.player()->commandsSent();

    QTest::mouseClick(view.playButton(), Qt::LeftButton);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Space);
    view.player()->setPosition(500);
    shelltest::spinFor(1500); // a retry would have decoded and played by now
    EXPECT_EQ(view.player()->commandsSent(), sent) << "nothing reached the player's thread";
    EXPECT_FALSE(view.hasFrame()) << "no frame under the failure";
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.player()->position(), 0);

    // Delivered as the player's thread would, after the failure.
    ASSERT_TRUE(QMetaObject::invokeMethod(view.player(), "workerPlayingChanged",
                                          Qt::DirectConnection, Q_ARG(bool, true)));
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.playButton()->text(), "Play");
    EXPECT_TRUE(view.problem().startsWith("This cut cannot be played"));
}

} // namespace
