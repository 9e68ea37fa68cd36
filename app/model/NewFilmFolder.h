#pragma once

// Where a new film is planned: always a folder that does not exist yet, so the film tools never
// write into another film's folder.

#include <QString>

#include <filesystem>
#include <optional>

namespace reelyard {

struct NewFilmFolder {
    std::optional<std::filesystem::path> folder; // none when refused
    QString refusal;                             // why, for the user
};

// The first of `name`, `name-2` … `name-99` under `parent` that does not exist. Looks at the
// disk: never on the GUI thread.
NewFilmFolder pickNewFilmFolder(const std::filesystem::path& parent, const QString& name);

// The refusal for `folder`, or empty when nothing is there (a dangling link counts as there).
QString refusalForNewFolder(const std::filesystem::path& folder);

} // namespace reelyard
