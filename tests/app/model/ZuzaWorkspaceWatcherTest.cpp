#include "ModelTestSupport.h"

#include "model/ZuzaWorkspaceWatcher.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace reelyard::testing {
namespace {

int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

class WatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.path() / "film";
        std::filesystem::create_directories(folder / "clips");
        baseline = openDescriptors();
        watcher = ZuzaWorkspaceWatcher::create(qs(folder), [this] { ++events; });
        ASSERT_NE(watcher, nullptr);
    }

    // Events are read on the next passes of the event loop.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
    }

    TempDir dir;
    std::filesystem::path folder;
    int baseline = 0;
    int events = 0;
    std::unique_ptr<ZuzaWorkspaceWatcher> watcher;
};

TEST_F(WatcherTest, AFileCreatedInTheFolderIsAnEvent) {
    dir.write("film/film-project.json", "{}");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
}

TEST_F(WatcherTest, AFileRenamedIntoTheFolderFromOutsideIsAnEvent) {
    const std::filesystem::path outside = dir.write("elsewhere/film-project.json", "{}");
    settle();
    ASSERT_EQ(events, 0);
    std::filesystem::rename(outside, folder / "film-project.json");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
}

TEST_F(WatcherTest, ChangesInsideASubfolderAreNotWatched) {
    dir.write("film/clips/S01.mp4", "frames");
    std::filesystem::remove(folder / "clips" / "S01.mp4");
    settle();
    EXPECT_EQ(events, 0);
}

TEST_F(WatcherTest, RenamingOrDeletingTheFolderItselfIsAnEvent) {
    std::filesystem::rename(folder, dir.path() / "renamed");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));

    events = 0;
    std::filesystem::remove_all(dir.path() / "renamed");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
}

TEST_F(WatcherTest, EachEventCallsTheHandlerOnce) {
    dir.write("film/a", "");
    std::filesystem::remove(folder / "a");
    // create, close-write, delete: three events, none coalesced.
    ASSERT_TRUE(waitUntil([&] { return events >= 3; }));
    settle();
    EXPECT_EQ(events, 3);
}

TEST_F(WatcherTest, ReleasingClosesTheDescriptor) {
    EXPECT_EQ(openDescriptors(), baseline + 1);
    watcher.reset();
    EXPECT_EQ(openDescriptors(), baseline);
}

TEST(Watcher, NoWatcherForAFolderThatCannotBeWatched) {
    TempDir dir;
    const std::filesystem::path file = dir.write("plain-file", "x");
    const int baseline = openDescriptors();
    for (const std::filesystem::path& path : {dir.path() / "missing", file}) {
        bool called = false;
        EXPECT_EQ(ZuzaWorkspaceWatcher::create(qs(path), [&] { called = true; }), nullptr) << path;
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(openDescriptors(), baseline);
}

} // namespace
} // namespace reelyard::testing
