#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace reelyard {

// What a modal file-open chooser is asked to show.
struct FileChooserRequest {
    QString title;
    QString message;
    QString prompt;          // the confirm button's text
    QStringList nameFilters; // QFileDialog form, e.g. "JSON files (*.json)"
};

// The modal file chooser; the real one wraps QFileDialog, tests answer directly.
class ProjectChooser {
public:
    virtual ~ProjectChooser() = default;

    // One existing file, no folders. None when the user cancels.
    virtual std::optional<QString> chooseFile(const FileChooserRequest& request) = 0;
};

// A chooser that always cancels; the default when none is given.
class CancellingProjectChooser final : public ProjectChooser {
public:
    std::optional<QString> chooseFile(const FileChooserRequest&) override { return std::nullopt; }
};

} // namespace reelyard
