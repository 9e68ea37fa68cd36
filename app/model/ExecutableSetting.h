#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace reelyard {

// What the studio starts for an executable setting: the text trimmed; a blank text stands for
// `defaultName`; a relative path ("bin/pi", "./pi") is taken from the home folder, never from the
// folder the studio was started in. A bare name is searched for as it stands.
QString effectiveExecutable(const QString& setting, const QString& defaultName);

// Whether a trimmed setting is a relative path: it holds a "/" and starts with neither "/" nor "~".
bool isRelativePath(const QString& trimmed);

// Why a path that names a program cannot be started, as the file system tells it now.
enum class ExecutableProblem { notFound, notExecutable, isFolder };
// For a path (a text holding a "/"): what is wrong with it, or none when it is an executable file.
std::optional<ExecutableProblem> problemWithPath(const std::filesystem::path& path);

} // namespace reelyard
