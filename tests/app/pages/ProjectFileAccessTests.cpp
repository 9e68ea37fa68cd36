/*
 * Checks pages::projectFileForOpening against a real folder tree built in a temporary directory.
 * Each case gives a stored location and a use, open or reveal, and expects either a resolved path
 * or a refusal text, never both. The tree holds a project folder, a sibling whose name begins with
 * the project's, an outside folder, a shared folder and symbolic links crossing between them. This
 * lets the cases tell the project boundary apart from a plain string prefix. Once a location
 * passes the boundary rules, only existence, kind and whether it is a program or launcher decide
 * the answer, with links followed.
 */
#include "FakeTools.h"

#include "pages/kit/ProjectFileAccess.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using pages::FileUse;
using reelyard::testing::makeExecutable;
using reelyard::testing::TempDir;

// A project folder beside a sibling whose name starts with the project's, files inside and
// outside, and links across: a media folder shared by link, as large projects keep them.
class ProjectFileAccess : public ::testing::Test {
protected:
    // Rebuilt before every test. run.mp4 and outside/tool are never written, so makeExecutable
    // must create them; the cases treat both as programs.
    ProjectFileAccess() {
        dir.write("film/media/clips/S01.mp4", "clip");
        dir.write("film/media/frames/S01.png", "png");
        dir.write("film/launch.DESKTOP", "[Desktop Entry]");
        dir.write("film-extra/S01.mp4", "sibling");
        dir.write("outside/secret.mp4", "secret");
        dir.write("outside/start.desktop", "[Desktop Entry]");
        dir.write("shared/clips/S02.mp4", "shared clip");
        makeExecutable(dir.path() / "film/media/clips/run.mp4");
        makeExecutable(dir.path() / "outside/tool");
        // A folder named like a clip, so the cases show that opening does not go by extension
        // alone.
        fs::create_directories(dir.path() / "film/media/folder.mp4");
        // escape.mp4 leads out of the project and into-film.mp4 leads in from outside.
        // dangling.mp4 points at nothing, and linked is a folder link to shared. tool.mp4 and
        // start.mp4 put a media name on a program and a launcher.
        fs::create_symlink(dir.path() / "outside/secret.mp4", dir.path() / "film/escape.mp4");
        fs::create_symlink(dir.path() / "film/media/clips/S01.mp4",
                           dir.path() / "outside/into-film.mp4");
        fs::create_symlink(dir.path() / "film/nowhere.mp4", dir.path() / "film/dangling.mp4");
        fs::create_symlink(dir.path() / "shared", dir.path() / "film/linked");
        fs::create_symlink(dir.path() / "outside/tool", dir.path() / "film/tool.mp4");
        fs::create_symlink(dir.path() / "outside/start.desktop", dir.path() / "film/start.mp4");
    }
    // The root every case resolves against; film-extra beside it shares its first four letters but
    // lies outside.
    fs::path root() const { return dir.path() / "film"; }
    TempDir dir;
};

TEST_F(ProjectFileAccess, AbsoluteAsStoredRelativeInsideAsWrittenLinksFollowed) {
    // Each expected refusal is the file name in curly quotes followed by one of these endings.
    const QString outside = QString::fromUtf8(" is outside the project folder.");
    const QString missing = QString::fromUtf8(" does not exist.");
    const QString program =
        QString::fromUtf8(" is a program or launcher; the studio does not open it.");
    struct Case {
        fs::path location;
        FileUse use;
        std::optional<fs::path> file; // relative to the temporary folder, links unresolved
        QString refusal;
    };
    const fs::path base = dir.path();
    // An empty refusal means success is expected; an absent file means a refusal is. Relative
    // locations come back normalized under film. An absolute location under film is also
    // normalized and may not climb out. One elsewhere, even in the prefix-sharing sibling, comes
    // back exactly as stored, dot segments and all.
    const Case cases[] = {
        {"media/clips/S01.mp4", FileUse::open, "film/media/clips/S01.mp4", {}},
        {"media/../media/./clips/S01.mp4", FileUse::open, "film/media/clips/S01.mp4", {}},
        {base / "film/media/frames/S01.png", FileUse::reveal, "film/media/frames/S01.png", {}},
        {"media/clips/none.mp4", FileUse::open, std::nullopt, "\u201cnone.mp4\u201d" + missing},
        {"dangling.mp4", FileUse::reveal, std::nullopt, "\u201cdangling.mp4\u201d" + missing},
        // A relative path may not climb out as written, wherever it would lead.
        {"../outside/secret.mp4", FileUse::open, std::nullopt, "\u201csecret.mp4\u201d" + outside},
        {"media/../../film/media/clips/S01.mp4", FileUse::reveal, std::nullopt,
         "\u201cS01.mp4\u201d" + outside},
        {"linked/../../outside/secret.mp4", FileUse::open, std::nullopt,
         "\u201csecret.mp4\u201d" + outside},
        {base / "film/../outside/secret.mp4", FileUse::open, std::nullopt,
         "\u201csecret.mp4\u201d" + outside},
        {base / "film/linked/clips/S02.mp4", FileUse::open, "film/linked/clips/S02.mp4", {}},
        // An absolute path is a file location used as stored.
        {base / "film-extra/S01.mp4", FileUse::open, "film-extra/S01.mp4", {}},
        {base / "outside/secret.mp4", FileUse::reveal, "outside/secret.mp4", {}},
        {base / "film-extra/../film-extra/./S01.mp4",
         FileUse::open,
         "film-extra/../film-extra/./S01.mp4",
         {}},
        {base / "film/media/../media/./clips/S01.mp4",
         FileUse::open,
         "film/media/clips/S01.mp4",
         {}},
        {base / "outside/gone.mp4", FileUse::reveal, std::nullopt,
         "\u201cgone.mp4\u201d" + missing},
        {base / "outside/into-film.mp4", FileUse::open, "outside/into-film.mp4", {}},
        // Links inside the project lead anywhere; they only tell what the file is.
        {"escape.mp4", FileUse::open, "film/escape.mp4", {}},
        {"linked/clips/S02.mp4", FileUse::open, "film/linked/clips/S02.mp4", {}},
        {"linked/clips/S02.mp4", FileUse::reveal, "film/linked/clips/S02.mp4", {}},
        {"tool.mp4", FileUse::open, std::nullopt, "\u201ctool.mp4\u201d" + program},
        {"tool.mp4", FileUse::reveal, "film/tool.mp4", {}},
        {"start.mp4", FileUse::open, std::nullopt, "\u201cstart.mp4\u201d" + program},
        {"linked", FileUse::open, std::nullopt,
         QString::fromUtf8("\u201clinked\u201d is not a file.")},
        // Reveal shows anything that exists; opening wants a plain file.
        {"media/folder.mp4", FileUse::open, std::nullopt,
         QString::fromUtf8("\u201cfolder.mp4\u201d is not a file.")},
        {"media/folder.mp4", FileUse::reveal, "film/media/folder.mp4", {}},
        {"media/clips/run.mp4", FileUse::reveal, "film/media/clips/run.mp4", {}},
        {"launch.DESKTOP", FileUse::reveal, "film/launch.DESKTOP", {}},
    };
    // Expected paths are joined onto the temporary folder and compared exactly, path text and
    // refusal both. The location is streamed so a failure names its case.
    for (const auto& c : cases) {
        const pages::ProjectFile result = pages::projectFileForOpening(root(), c.location, c.use);
        const std::optional<fs::path> expected =
            c.file ? std::optional<fs::path>(base / *c.file) : std::nullopt;
        EXPECT_EQ(result.file, expected) << c.location;
        EXPECT_EQ(result.refusal, c.refusal) << c.location;
    }
}

// Both locations reveal fine in the table above; opening them must be refused. The check only asks
// that the refusal names the file, since the full wording is already fixed above.
TEST_F(ProjectFileAccess, OpeningRefusesProgramsAndLaunchers) {
    for (const char* location : {"media/clips/run.mp4", "launch.DESKTOP"}) {
        const auto result = pages::projectFileForOpening(root(), location, FileUse::open);
        EXPECT_FALSE(result.file) << location;
        EXPECT_TRUE(result.refusal.contains(fs::path(location).filename().c_str()))
            << result.refusal.toStdString();
    }
}

} // namespace
