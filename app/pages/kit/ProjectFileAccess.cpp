#include "pages/kit/ProjectFileAccess.h"

#include "model/PathText.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <system_error>

namespace pages {
namespace fs = std::filesystem;

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ProjectFileAccess", text);
}

QString quotedName(const fs::path& location) {
    const fs::path name = location.filename();
    return QStringLiteral("\u201c%1\u201d").arg(reelyard::toText(name.empty() ? location : name));
}

fs::path canonicalWherePossible(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved.lexically_normal();
}

// Strictly below `root`: every component of the root, then at least one more.
bool isInside(const fs::path& root, const fs::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (r->empty() && std::next(r) == root.end()) {
            break; // a trailing separator on the root
        }
        if (c == candidate.end() || *c != *r) {
            return false;
        }
    }
    return std::any_of(c, candidate.end(), [](const fs::path& part) { return !part.empty(); });
}

bool isLauncherOrProgram(const fs::path& file, fs::perms permissions) {
    constexpr fs::perms anyExec =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    if ((permissions & anyExec) != fs::perms::none) {
        return true;
    }
    return QString::fromStdString(file.extension().string())
               .compare(QStringLiteral(".desktop"), Qt::CaseInsensitive) == 0;
}

} // namespace

ProjectFile projectFileForOpening(const fs::path& projectRoot, const fs::path& location,
                                  FileUse use) {
    const fs::path normal =
        (location.is_absolute() ? location : projectRoot / location).lexically_normal();
    const QString name = quotedName(normal);
    const fs::path root = canonicalWherePossible(projectRoot.lexically_normal());
    const fs::path candidate = canonicalWherePossible(normal);
    if (!root.is_absolute() || !isInside(root, candidate)) {
        return {std::nullopt, tr("%1 is outside the project folder.").arg(name)};
    }
    std::error_code error;
    const fs::file_status status = fs::status(candidate, error);
    if (!fs::exists(status)) {
        return {std::nullopt, tr("%1 does not exist.").arg(name)};
    }
    if (!fs::is_regular_file(status)) {
        return {std::nullopt, tr("%1 is not a file.").arg(name)};
    }
    if (use == FileUse::open && isLauncherOrProgram(candidate, status.permissions())) {
        return {std::nullopt,
                tr("%1 is a program or launcher; the studio does not open it.").arg(name)};
    }
    return {candidate, {}};
}

void openProjectFile(reelyard::StudioModel& studio, const fs::path& location, FileUse use) {
    const auto& snapshot = studio.snapshot();
    if (!snapshot) {
        return;
    }
    const ProjectFile checked = projectFileForOpening(snapshot->root, location, use);
    if (!checked.file) {
        studio.setErrorMessage(checked.refusal);
        return;
    }
    const QString path = reelyard::toText(*checked.file);
    const QString name = quotedName(location.lexically_normal());
    reelyard::PlatformServices& platform = studio.platformServices();
    if (use == FileUse::open) {
        if (!platform.openFile(path)) {
            studio.setErrorMessage(tr("%1 could not be opened.").arg(name));
        }
        return;
    }
    QPointer<reelyard::StudioModel> weak(&studio);
    platform.revealInFileManager(path, [weak, name] {
        if (weak) {
            weak->setErrorMessage(tr("%1 could not be shown in the file manager.").arg(name));
        }
    });
}

} // namespace pages
