#pragma once

// The one rule for handing a file the project names to the desktop (open, reveal): only a
// regular file inside the project folder, so a crafted artifact path cannot launch anything
// elsewhere on the machine.

#include <QString>

#include <filesystem>
#include <variant>

namespace pages {

// Resolves `location` for opening/revealing: the lexically normal path, canonical where it
// exists, must lie inside the canonical project root (component by component) and be a
// regular file; returns the canonical path, or the refusal text
// "“NAME” is outside the project folder." / "“NAME” does not exist." (NAME = file name only).
std::variant<std::filesystem::path, QString>
projectFileForOpening(const std::filesystem::path& root, const std::filesystem::path& location);

} // namespace pages
