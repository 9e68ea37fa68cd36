// Where a new film goes: the next free folder name, never one that is there, and the refusals.

#include "ModelTestSupport.h"

#include "model/ExecutableSetting.h"
#include "model/NewFilmFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace reelyard::testing {
namespace {

// The films folder holds a name taken in each way the picker must respect: a project folder plus a
// bare "night-ferry-2", a plain file, and a dangling link; the cases then expect the first suffix
// not taken.
TEST(NewFilmFolder, TakesTheNextFreeNameOrRefuses) {
    TempDir dir;
    const auto films = dir.path() / "films";
    makeProject(films / "night-ferry");
    // With "night-ferry" and "night-ferry-2" both present, the expected pick is "night-ferry-3".
    std::filesystem::create_directories(films / "night-ferry-2");
    dir.write("films/tide", "a file counts");
    // The link points at a path that does not exist, so only the link itself occupies "harbour".
    std::filesystem::create_symlink(dir.path() / "nowhere", films / "harbour");
    // For i == 1 this makes plain "full", then "full-2" through "full-99", matching the range
    // named in the refusal checked below.
    for (int i = 1; i <= 99; ++i)
        std::filesystem::create_directories(films /
                                            ("full" + (i == 1 ? "" : "-" + std::to_string(i))));
    // A plain file used as a parent location, which must be refused rather than have a folder
    // picked inside it.
    dir.write("a-file", "x");

    const struct {
        const char* name;
        std::filesystem::path parent;
        const char* folder; // none: refused
    } cases[] = {
        {"dawn", films, "dawn"},
        {"night-ferry", films, "night-ferry-3"},
        {"tide", films, "tide-2"},
        {"harbour", films, "harbour-2"},          // a dangling link is there too
        {"dawn", dir.path() / "not-yet", "dawn"}, // the film tools make the location
        {"full", films, nullptr},
        {"dawn", dir.path() / "a-file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A picked folder must come with an empty refusal; a refusal must leave the folder unset
        // and carry a non-empty message.
        const NewFilmFolder picked = pickNewFilmFolder(c.parent, QString::fromUtf8(c.name));
        if (c.folder) {
            ASSERT_TRUE(picked.folder.has_value()) << picked.refusal.toStdString();
            EXPECT_EQ(*picked.folder, c.parent / c.folder);
            EXPECT_EQ(picked.refusal, "");
        } else {
            EXPECT_FALSE(picked.folder.has_value());
            EXPECT_FALSE(picked.refusal.isEmpty());
        }
    }
    // The exact wordings of both refusals, with the typographic quotes around the title.
    EXPECT_EQ(pickNewFilmFolder(dir.path() / "a-file", "dawn").refusal,
              qs(dir.path() / "a-file") + " is not a folder. Choose another location.");
    EXPECT_EQ(pickNewFilmFolder(films, "full").refusal,
              qs(films) + " already holds folders from \u201cfull\u201d to \u201cfull-99\u201d. "
                          "Choose another title or location.");
}

// The same file content is made runnable by mode 0755 and not runnable by 0644, so only the mode
// bits separate the first two expectations.
TEST(ExecutableSetting, WhatAPathIsInsteadOfAProgram) {
    TempDir dir;
    const auto tool = dir.write("bin/tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    const auto plain = dir.write("bin/notes", "text");
    ::chmod(plain.c_str(), 0644);
    EXPECT_EQ(problemWithPath(tool), std::nullopt);
    EXPECT_EQ(problemWithPath(plain), ExecutableProblem::notExecutable);
    EXPECT_EQ(problemWithPath(dir.path() / "bin"), ExecutableProblem::isFolder);
    EXPECT_EQ(problemWithPath(dir.path() / "bin/none"), ExecutableProblem::notFound);
    // A path below a plain file reports notFound, not notExecutable or isFolder.
    EXPECT_EQ(problemWithPath(plain / "below"), ExecutableProblem::notFound);
    EXPECT_TRUE(isRelativePath("bin/pi"));
    EXPECT_TRUE(isRelativePath("./pi"));
    // A bare name with no slash is not treated as relative, nor is a path starting with "~/".
    EXPECT_FALSE(isRelativePath("pi"));
    EXPECT_FALSE(isRelativePath("/usr/bin/pi"));
    EXPECT_FALSE(isRelativePath("~/bin/pi"));
}

} // namespace
} // namespace reelyard::testing
