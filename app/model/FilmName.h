#pragma once

#include "model/PathText.h"

#include <QFileInfo>
#include <QString>

#include <reelbase/ZuzaProjectLoader.h>

#include <filesystem>

namespace reelyard {

// A film as the window names it in what it says about an action on it: its title, or its
// folder's name for an untitled one.
struct FilmName {
    std::filesystem::path manifest;
    QString name;
    QString folder;

    static FilmName of(const reelbase::ZuzaWorkspaceSnapshot& film) {
        const QString folder = toText(film.root);
        const QString title = toText(film.project.title).trimmed();
        return {film.runManifest, title.isEmpty() ? QFileInfo(folder).fileName() : title, folder};
    }
    // The name in quotes, as it stands in a sentence.
    QString quoted() const { return QStringLiteral("\u201C") + name + QStringLiteral("\u201D"); }

    bool operator==(const FilmName&) const = default;
};

} // namespace reelyard
