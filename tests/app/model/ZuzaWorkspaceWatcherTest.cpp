/*
 * Exercises ZuzaWorkspaceWatcher on a temporary "film" folder that has a "clips" subfolder. The
 * fixture counts calls to the event handler and to the write handler, which is tied to the name
 * film-project.json. Events arrive in order, so creating a uniquely named marker file and waiting
 * for its events shows when earlier events have been delivered. This gives exact counts without
 * fixed sleeps. Descriptor counts read from /proc/self/fd check that the watcher holds exactly one
 * descriptor and gives it back.
 */
#include "ModelTestSupport.h"

#include "model/ZuzaWorkspaceWatcher.h"

#include <gtest/gtest.h>

#include <dirent.h>

namespace reelyard::testing {
namespace {

// The count includes "." and ".." and the descriptor opendir itself holds, so only the difference
// between two calls means anything. It returns 0 when /proc/self/fd cannot be opened.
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
        // Taken before create, so the watcher's own descriptor shows up as baseline + 1.
        baseline = openDescriptors();
        // The first handler counts every event and the second counts write reports. Only files
        // named film-project.json are passed as named files.
        watcher = ZuzaWorkspaceWatcher::create(
            qs(folder), [this] { ++events; }, [this] { ++writes; }, {"film-project.json"});
        ASSERT_NE(watcher, nullptr);
    }

    // Events come in the order they were made: once a marker file's creation is
    // seen, every event before it has been read. Gives the events before it.
    int eventsBeforeMarker() {
        // Example: with events at 0, two pending events plus the marker's create and close-write
        // bring it to 4, and 4 - 2 = 2 is returned.
        const int before = events;
        // markers gives each marker a new name, so every call produces a fresh create followed by
        // a close-write.
        std::ofstream(folder / ("marker" + std::to_string(markers++))).close();
        EXPECT_TRUE(waitUntil([&] { return events >= before + 2; })); // create, close-write
        return events - 2;
    }

    TempDir dir;
    std::filesystem::path folder;
    // Descriptor count recorded just before the watcher is made.
    int baseline = 0;
    int events = 0;
    int writes = 0;
    int markers = 0;
    // Resetting this in ReleasingClosesTheDescriptor destroys the watcher.
    std::unique_ptr<ZuzaWorkspaceWatcher> watcher;
};

TEST_F(WatcherTest, AFileCreatedInTheFolderIsAnEvent) {
    dir.write("film/film-project.json", "{}");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
}

TEST_F(WatcherTest, AFileRenamedIntoTheFolderFromOutsideIsAnEvent) {
    // Written outside the watched folder, so the assert right after expects no events from it.
    const std::filesystem::path outside = dir.write("elsewhere/film-project.json", "{}");
    ASSERT_EQ(eventsBeforeMarker(), 0);
    events = 0;
    // Only the rename brings the file into the folder, so any event from here on comes from the
    // move.
    std::filesystem::rename(outside, folder / "film-project.json");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
}

TEST_F(WatcherTest, ChangesInsideASubfolderAreNotWatched) {
    // Creating and removing a file in clips must add no events, because only the top folder is
    // watched.
    dir.write("film/clips/S01.mp4", "frames");
    std::filesystem::remove(folder / "clips" / "S01.mp4");
    EXPECT_EQ(eventsBeforeMarker(), 0);
}

TEST_F(WatcherTest, RenamingOrDeletingTheFolderItselfIsAnEvent) {
    // Renaming the watched folder is reported, and so is deleting it afterwards under its new
    // name.
    std::filesystem::rename(folder, dir.path() / "renamed");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));

    events = 0;
    std::filesystem::remove_all(dir.path() / "renamed");
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
}

TEST_F(WatcherTest, EachEventCallsTheHandlerOnce) {
    dir.write("film/a", "");
    // dir.write yields a create and a close-write, and remove yields a delete.
    std::filesystem::remove(folder / "a");
    // create, close-write, delete: three events, none coalesced.
    EXPECT_EQ(eventsBeforeMarker(), 3);
}

TEST_F(WatcherTest, AWriteStillGoingOnInANamedFileIsToldApartFromAChange) {
    // The write handler must fire only for a named file directly in the folder. The same name
    // inside clips does not count.
    const struct {
        const char* name;
        std::filesystem::path file;
        bool written;
    } cases[] = {
        {"a named file", folder / "film-project.json", true},
        {"another file", folder / "notes.txt", false},
        {"a named file in a subfolder", folder / "clips" / "film-project.json", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each file is created and drained through a marker first, so the counts below start
        // clean.
        std::ofstream(test.file).close();
        eventsBeforeMarker();
        writes = 0;
        // Opened for append and left open. The flush puts bytes in the file while the writer still
        // holds it.
        std::ofstream writer(test.file, std::ios::app);
        writer << "half" << std::flush;
        const int before = events;
        // While the writer is open, no event may reach the event handler.
        EXPECT_EQ(eventsBeforeMarker(), before) << "no change before the writer closes";
        EXPECT_EQ(writes > 0, test.written);
        const int marked = events;
        writer.close();
        // Closing the writer adds one close-write event for a file in the folder itself, and none
        // for the file in clips.
        EXPECT_EQ(eventsBeforeMarker(), marked + (test.file.parent_path() == folder ? 1 : 0));
    }
}

TEST_F(WatcherTest, ReleasingClosesTheDescriptor) {
    // Exactly one descriptor belongs to the watcher, and resetting it must give that one back.
    EXPECT_EQ(openDescriptors(), baseline + 1);
    watcher.reset();
    EXPECT_EQ(openDescriptors(), baseline);
}

TEST(Watcher, NoWatcherForAFolderThatCannotBeWatched) {
    TempDir dir;
    const std::filesystem::path file = dir.write("plain-file", "x");
    const int baseline = openDescriptors();
    // A missing path and a regular file both yield nullptr, never call the handler and leave no
    // descriptor open.
    for (const std::filesystem::path& path : {dir.path() / "missing", file}) {
        bool called = false;
        EXPECT_EQ(ZuzaWorkspaceWatcher::create(qs(path), [&] { called = true; }), nullptr) << path;
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(openDescriptors(), baseline);
}

} // namespace
} // namespace reelyard::testing
