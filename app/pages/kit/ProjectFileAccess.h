#pragma once

// The one rule for handing a file the project names to the desktop. An absolute location is
// used as stored; a relative one, or one that begins with the project folder as written (the
// artifact lookup's form of a relative record), is taken under the project folder and must not
// climb out of it as written (a lexical ".." escape). Links are followed only to learn what the
// file is, so media linked in from a shared folder open. Opening takes an existing regular file
// that is not a program (any execute bit) or a .desktop launcher, which the desktop would run;
// revealing takes anything that exists. Displaying pixels does not go through here.

#include "model/StudioModel.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace pages {

enum class FileUse { open, reveal };

struct ProjectFile {
    std::optional<std::filesystem::path> file; // what the platform is given, links unresolved
    QString refusal;                           // the alert text when `file` is none
};

ProjectFile projectFileForOpening(const std::filesystem::path& projectRoot,
                                  const std::filesystem::path& location, FileUse use);

// Checks `location` against the open project and opens or reveals it through the studio's
// platform services. A refusal, or a platform call that reports failure, goes into the
// studio's error message; a refusal makes no platform call.
void openProjectFile(reelyard::StudioModel& studio, const std::filesystem::path& location,
                     FileUse use);

} // namespace pages
