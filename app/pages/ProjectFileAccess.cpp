/*
 * Decides whether a path the project names may be opened. Both paths are normalized and
 * canonicalized where they exist, the file must sit component by component below the root, and it
 * must be a regular file; otherwise a refusal text with the quoted file name comes back.
 */
#include "pages/ProjectFileAccess.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <system_error>

namespace pages {

namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::weakly_canonical(path, error);
    return error ? path : result;
}

bool liesInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // Compares component by component. Root /p/proj admits /p/proj/a.mp4, but not /p/projX/a.mp4
    // (mismatch at proj) and not /p/proj itself (no file component left).
    const auto [folderEnd, fileAt] =
        std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    // A trailing separator leaves an empty last component on the folder.
    const bool folderUsedUp =
        folderEnd == folder.end() || (std::next(folderEnd) == folder.end() && folderEnd->empty());
    return folderUsedUp && fileAt != file.end();
}

QString quotedName(const std::filesystem::path& location) {
    const std::filesystem::path normal = location.lexically_normal();
    std::filesystem::path name = normal.filename();
    // A trailing separator leaves an empty file name, so /p/clips/ is quoted as “clips”.
    if (name.empty()) {
        name = normal.parent_path().filename();
    }
    return QStringLiteral("\u201c") + QFile::decodeName(QByteArray::fromStdString(name.string())) +
           QStringLiteral("\u201d");
}

} // namespace

std::variant<std::filesystem::path, QString>
projectFileForOpening(const std::filesystem::path& root, const std::filesystem::path& location) {
    const std::filesystem::path folder = resolved(root.lexically_normal());
    const std::filesystem::path file = resolved(location.lexically_normal());
    if (!liesInside(file, folder)) {
        return quotedName(location) + QStringLiteral(" is outside the project folder.");
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return quotedName(location) + QStringLiteral(" does not exist.");
    }
    return file;
}

} // namespace pages
