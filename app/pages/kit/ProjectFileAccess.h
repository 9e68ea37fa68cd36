#pragma once

// The one rule for handing a file the project names to the desktop: only a regular file inside
// the project folder is opened or revealed. The location is made absolute (under the project
// folder when relative) and lexically normal, then canonical where it exists, and compared
// component by component with the canonical project folder. Opening also refuses programs
// (any execute bit) and .desktop launchers, which the desktop would run. Displaying pixels
// does not go through here.

#include "model/StudioModel.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace pages {

enum class FileUse { open, reveal };

struct ProjectFile {
    std::optional<std::filesystem::path> file; // canonical; what the platform is given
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
