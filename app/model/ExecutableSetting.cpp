/*
 * Turns an executable setting into the path to start, and checks such a path on disk.
 */
#include "model/ExecutableSetting.h"

#include "model/PathText.h"

#include <QDir>

#include <unistd.h>

namespace reelyard {

bool isRelativePath(const QString& trimmed) {
    return trimmed.contains(QLatin1Char('/')) && !trimmed.startsWith(QLatin1Char('/')) &&
           !trimmed.startsWith(QLatin1Char('~'));
}

QString effectiveExecutable(const QString& setting, const QString& defaultName) {
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty())
        return defaultName;
    if (isRelativePath(trimmed))
        return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + trimmed);
    // "~" alone becomes the home folder, and "~/bin/pi" becomes the home folder followed by
    // "/bin/pi"; any other text starting with "~" is kept as typed.
    if (trimmed == QLatin1String("~") || trimmed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + trimmed.mid(1);
    return trimmed;
}

std::optional<ExecutableProblem> problemWithPath(const std::filesystem::path& path) {
    std::error_code error;
    // Through links: a link to a folder is a folder to the user.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // If status fails, the type is not_found or none, and both are reported as notFound.
    if (status.type() == std::filesystem::file_type::not_found ||
        status.type() == std::filesystem::file_type::none)
        return ExecutableProblem::notFound;
    if (status.type() == std::filesystem::file_type::directory)
        return ExecutableProblem::isFolder;
    // A regular file without execute permission for this process ends up here.
    if (::access(path.c_str(), X_OK) != 0)
        return ExecutableProblem::notExecutable;
    return std::nullopt;
}

} // namespace reelyard
