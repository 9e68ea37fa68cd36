#include "FakeTools.h"

#include "pages/ProjectFileAccess.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using reelyard::testing::TempDir;

TEST(ProjectFileAccess, OnlyRegularFilesInsideTheProjectFolderAreHandedOut) {
    TempDir dir;
    const fs::path root = dir.path() / "film";
    dir.write("film/media/review/package.json", "{}");
    dir.write("film-notes/secret.txt", "x"); // a sibling whose name starts like the project
    dir.write("outside.txt", "x");
    fs::create_directories(root / "media/empty");
    fs::create_symlink(dir.path() / "outside.txt", root / "media/escape.txt");
    fs::create_symlink(root / "media/review/package.json", root / "media/alias.json");
    const fs::path package = fs::canonical(root / "media/review/package.json");

    const QString outside = QStringLiteral(" is outside the project folder.");
    const QString missing = QStringLiteral(" does not exist.");
    const struct {
        const char* name;
        fs::path root;
        fs::path location;
        std::variant<fs::path, QString> expected;
    } cases[] = {
        {"inside", root, root / "media/review/package.json", package},
        {"root given with a trailing separator", root / "", root / "media/review/package.json",
         package},
        {"dot-dot that comes back inside", root, root / "media/../media/review/package.json",
         package},
        {"link to a file inside", root, root / "media/alias.json", package},
        {"dot-dot out of the folder", root, root / "../outside.txt",
         QStringLiteral("\u201coutside.txt\u201d") + outside},
        {"absolute path elsewhere", root, dir.path() / "outside.txt",
         QStringLiteral("\u201coutside.txt\u201d") + outside},
        {"sibling folder sharing the prefix", root, dir.path() / "film-notes/secret.txt",
         QStringLiteral("\u201csecret.txt\u201d") + outside},
        {"link inside pointing outside", root, root / "media/escape.txt",
         QStringLiteral("\u201cescape.txt\u201d") + outside},
        {"missing outside stays outside", root, "/nonexistent/reelyard/cut.mov",
         QStringLiteral("\u201ccut.mov\u201d") + outside},
        {"missing inside", root, root / "media/review/gone.json",
         QStringLiteral("\u201cgone.json\u201d") + missing},
        {"a folder is no file", root, root / "media/empty",
         QStringLiteral("\u201cempty\u201d") + missing},
        {"the folder itself", root, root, QStringLiteral("\u201cfilm\u201d") + outside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pages::projectFileForOpening(c.root, c.location), c.expected) << c.name;
    }
}

} // namespace
