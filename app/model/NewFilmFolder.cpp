/*
 * Chooses a folder for a new film that nothing on disk occupies yet, and words the refusal when
 * none can be had. Both public functions rest on presenceOf, which sorts a path into absent,
 * present or unknown; pickNewFilmFolder tries numbered names in turn and hands an unknown path to
 * refusalForNewFolder, which checks it again and reports the filesystem's error.
 */
#include "model/NewFilmFolder.h"

#include "model/PathText.h"

namespace reelyard {

namespace {
constexpr int lastSuffix = 99;

enum class Presence { absent, present, unknown };

Presence presenceOf(const std::filesystem::path& path, std::error_code& error) {
    // symlink_status does not follow links, so a link whose target is missing reads as present; a
    // failed check leaves the type none and the reason in `error`.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return Presence::absent;
    if (status.type() == std::filesystem::file_type::none)
        return Presence::unknown;
    return Presence::present;
}
} // namespace

QString refusalForNewFolder(const std::filesystem::path& folder) {
    std::error_code error;
    switch (presenceOf(folder, error)) {
    case Presence::absent:
        return {};
    case Presence::present:
        return QStringLiteral("%1 already exists. A new film needs a folder of its own: choose "
                              "another title or location.")
            .arg(toText(folder));
    case Presence::unknown:
        break;
    }
    return QStringLiteral("Reelyard could not check whether %1 exists (%2). Choose another "
                          "location.")
        .arg(toText(folder), QString::fromStdString(error.message()));
}

NewFilmFolder pickNewFilmFolder(const std::filesystem::path& parent, const QString& name) {
    std::error_code error;
    // Unlike the checks of candidates, status follows links; a parent that does not exist yet is
    // accepted, and only something there that is not a directory is refused.
    const auto parentStatus = std::filesystem::status(parent, error);
    if (parentStatus.type() != std::filesystem::file_type::not_found &&
        parentStatus.type() != std::filesystem::file_type::directory) {
        if (parentStatus.type() == std::filesystem::file_type::none)
            return {std::nullopt, refusalForNewFolder(parent)};
        return {std::nullopt,
                QStringLiteral("%1 is not a folder. Choose another location.").arg(toText(parent))};
    }
    for (int suffix = 1; suffix <= lastSuffix; ++suffix) {
        // Suffix 1 is the bare name, so the next is name-2: with Pilot and Pilot-2 on disk, the
        // first two passes find them present and the third returns Pilot-3.
        const QString candidate =
            suffix == 1 ? name : name + QLatin1Char('-') + QString::number(suffix);
        const std::filesystem::path folder = parent / toPath(candidate);
        switch (presenceOf(folder, error)) {
        case Presence::absent:
            return {folder, {}};
        case Presence::present:
            continue;
        case Presence::unknown:
            return {std::nullopt, refusalForNewFolder(folder)};
        }
    }
    return {std::nullopt,
            QStringLiteral("%1 already holds folders from “%2” to “%2-%3”. Choose another title "
                           "or location.")
                .arg(toText(parent), name)
                .arg(lastSuffix)};
}

} // namespace reelyard
