#include "pages/kit/ProjectFileAccess.h"

#include "model/PathText.h"

#include <QCoreApplication>
#include <QPointer>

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

// A relative location that, read as written, leaves the project folder ("../x", "a/../../x").
bool climbsOut(const fs::path& relative) {
    const fs::path normal = relative.lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}

// The part of `location` after the project folder when it begins with the folder as written,
// as the artifact lookup writes a record's relative path; none otherwise.
std::optional<fs::path> belowRoot(const fs::path& root, const fs::path& location) {
    auto r = root.begin();
    auto l = location.begin();
    for (; r != root.end(); ++r, ++l) {
        if (r->empty() && std::next(r) == root.end()) {
            break; // a trailing separator on the root
        }
        if (l == location.end() || *l != *r) {
            return std::nullopt;
        }
    }
    fs::path rest;
    for (; l != location.end(); ++l) {
        rest /= *l;
    }
    return rest;
}

bool hasLauncherName(const fs::path& file) {
    return QString::fromStdString(file.extension().string())
               .compare(QStringLiteral(".desktop"), Qt::CaseInsensitive) == 0;
}

// The permissions are those of the file a link leads to; a link's own name counts as well as
// its target's, since the desktop may go by either.
bool isLauncherOrProgram(const fs::path& location, fs::perms permissions) {
    constexpr fs::perms anyExec =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    if ((permissions & anyExec) != fs::perms::none || hasLauncherName(location)) {
        return true;
    }
    std::error_code error;
    const fs::path target = fs::canonical(location, error);
    return !error && hasLauncherName(target);
}

} // namespace

ProjectFile projectFileForOpening(const fs::path& projectRoot, const fs::path& location,
                                  FileUse use) {
    const QString name = quotedName(location.lexically_normal());
    const std::optional<fs::path> relative =
        location.is_absolute() ? belowRoot(projectRoot, location) : location;
    if (relative && climbsOut(*relative)) {
        return {std::nullopt, tr("%1 is outside the project folder.").arg(name)};
    }
    const fs::path file = relative ? (projectRoot / *relative).lexically_normal() : location;
    std::error_code error;
    const fs::file_status status = fs::status(file, error); // follows links
    if (!fs::exists(status)) {
        return {std::nullopt, tr("%1 does not exist.").arg(name)};
    }
    if (use == FileUse::reveal) {
        return {file, {}};
    }
    if (!fs::is_regular_file(status)) {
        return {std::nullopt, tr("%1 is not a file.").arg(name)};
    }
    if (isLauncherOrProgram(file, status.permissions())) {
        return {std::nullopt,
                tr("%1 is a program or launcher; the studio does not open it.").arg(name)};
    }
    return {file, {}};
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
