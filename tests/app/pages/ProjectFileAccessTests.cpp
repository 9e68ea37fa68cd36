#include "FakeTools.h"

#include "pages/kit/ProjectFileAccess.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using pages::FileUse;
using reelyard::testing::makeExecutable;
using reelyard::testing::TempDir;

// A project folder beside a sibling whose name starts with the project's, and files inside,
// outside and linked across.
class ProjectFileAccess : public ::testing::Test {
protected:
    ProjectFileAccess() {
        dir.write("film/media/clips/S01.mp4", "clip");
        dir.write("film/media/frames/S01.png", "png");
        dir.write("film/launch.DESKTOP", "[Desktop Entry]");
        dir.write("film-extra/S01.mp4", "sibling");
        dir.write("outside/secret.mp4", "secret");
        makeExecutable(dir.path() / "film/media/clips/run.mp4");
        fs::create_directories(dir.path() / "film/media/folder.mp4");
        fs::create_symlink(dir.path() / "outside/secret.mp4", dir.path() / "film/escape.mp4");
        fs::create_symlink(dir.path() / "film/media/clips/S01.mp4",
                           dir.path() / "outside/into-film.mp4");
        fs::create_symlink(dir.path() / "film/nowhere.mp4", dir.path() / "film/dangling.mp4");
    }
    fs::path root() const { return dir.path() / "film"; }
    TempDir dir;
};

TEST_F(ProjectFileAccess, OnlyRegularFilesInsideTheProjectFolder) {
    const QString outside = QString::fromUtf8(" is outside the project folder.");
    const QString missing = QString::fromUtf8(" does not exist.");
    struct Case {
        fs::path location;
        FileUse use;
        std::optional<fs::path> file; // relative to the temporary folder
        QString refusal;
    };
    const fs::path base = dir.path();
    const Case cases[] = {
        {"media/clips/S01.mp4", FileUse::open, "film/media/clips/S01.mp4", {}},
        {base / "film/media/frames/S01.png", FileUse::reveal, "film/media/frames/S01.png", {}},
        {base / "film/media/../media/./clips/S01.mp4",
         FileUse::open,
         "film/media/clips/S01.mp4",
         {}},
        {"media/clips/none.mp4", FileUse::open, std::nullopt, "\u201cnone.mp4\u201d" + missing},
        {"dangling.mp4", FileUse::reveal, std::nullopt, "\u201cdangling.mp4\u201d" + missing},
        {"../outside/secret.mp4", FileUse::open, std::nullopt, "\u201csecret.mp4\u201d" + outside},
        {base / "film-extra/S01.mp4", FileUse::open, std::nullopt, "\u201cS01.mp4\u201d" + outside},
        {base / "outside/gone.mp4", FileUse::reveal, std::nullopt,
         "\u201cgone.mp4\u201d" + outside},
        {"escape.mp4", FileUse::reveal, std::nullopt, "\u201cescape.mp4\u201d" + outside},
        {base / "outside/into-film.mp4", FileUse::open, "film/media/clips/S01.mp4", {}},
        {base / "film", FileUse::reveal, std::nullopt, "\u201cfilm\u201d" + outside},
        {"/etc/passwd", FileUse::reveal, std::nullopt, "\u201cpasswd\u201d" + outside},
        {"media/folder.mp4", FileUse::open, std::nullopt,
         QString::fromUtf8("\u201cfolder.mp4\u201d is not a file.")},
        {"media/clips/run.mp4", FileUse::reveal, "film/media/clips/run.mp4", {}},
        {"launch.DESKTOP", FileUse::reveal, "film/launch.DESKTOP", {}},
    };
    for (const auto& c : cases) {
        const pages::ProjectFile result = pages::projectFileForOpening(root(), c.location, c.use);
        const std::optional<fs::path> expected =
            c.file ? std::optional<fs::path>(fs::canonical(base / *c.file)) : std::nullopt;
        EXPECT_EQ(result.file, expected) << c.location;
        EXPECT_EQ(result.refusal, c.refusal) << c.location;
    }
}

TEST_F(ProjectFileAccess, OpeningRefusesProgramsAndLaunchers) {
    for (const char* location : {"media/clips/run.mp4", "launch.DESKTOP"}) {
        const auto result = pages::projectFileForOpening(root(), location, FileUse::open);
        EXPECT_FALSE(result.file) << location;
        EXPECT_TRUE(result.refusal.contains(fs::path(location).filename().c_str()))
            << result.refusal.toStdString();
    }
}

} // namespace
