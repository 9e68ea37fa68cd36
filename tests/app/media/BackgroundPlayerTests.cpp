#include "ShellTestHelpers.h"

#include "media/BackgroundPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using shelltest::waitUntil;

namespace {

QString fixtureClip(const char* id) {
    return QStringLiteral(REELYARD_FIXTURES_DIR "/projects/rich/media/clips/%1.mp4")
        .arg(QLatin1String(id));
}

// Plays, pauses and drops players, then shuts them all down as the exit does; the exit code
// says what was left. In a process of its own: the shutdown ends the media backend for good.
[[noreturn]] void shutDownWithPlayersAtWork() {
    auto playing = std::make_unique<BackgroundPlayer>(
        fixtureClip("S01"), BackgroundPlayer::Options{.loop = true, .play = true});
    auto paused =
        std::make_unique<BackgroundPlayer>(fixtureClip("S02"), BackgroundPlayer::Options{});
    auto dropped = std::make_unique<BackgroundPlayer>(fixtureClip("S03"),
                                                      BackgroundPlayer::Options{.play = true});
    if (!waitUntil([&] {
            return !playing->frame().isNull() && !paused->frame().isNull() &&
                   !dropped->frame().isNull();
        }))
        std::_Exit(2);
    dropped.reset(); // its teardown is under way on its own thread
    if (!BackgroundPlayer::shutDownAll(shelltest::kHangGuardMs))
        std::_Exit(3);
    if (BackgroundPlayer::runningThreads() != 0)
        std::_Exit(4); // a player thread would outlive the application object
    if (playing->isPlaying())
        std::_Exit(5); // the live players are inert now
    std::_Exit(0);
}

TEST(BackgroundPlayer, ShutDownAllReturnsOnceEveryPlayerThreadHasEnded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(shutDownWithPlayersAtWork(), ::testing::ExitedWithCode(0), "");
}

} // namespace
