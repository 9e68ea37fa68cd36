#pragma once

// The "Notes" panel at the foot of the overview: the project's issues in file order, blocking
// ones marked with a warning, the rest with an information mark. A film can carry thousands of
// notes, so rows exist only in or near the part of the page on screen; each row's height is
// measured from its texts. Rows are kept by position.

#include "components/StudioPanel.h"

#include <reelbase/ZuzaModels.h>

#include <QString>

#include <memory>
#include <vector>

class IssueRow;
class VirtualColumn;

class IssueStrip : public StudioPanel {
    Q_OBJECT
public:
    explicit IssueStrip(QWidget* parent = nullptr);
    ~IssueStrip() override;

    static QString markSymbol(bool blocking);
    static Studio::Role markRole(bool blocking);

    void setIssues(const std::vector<reelbase::ZuzaIssue>& issues);
    // One row per issue; only those near the screen are built.
    int rowCount() const;
    // The built row of issue `index`, or none while it is away from the screen.
    IssueRow* row(int index) const;
    int builtRowCount() const;
    VirtualColumn* column() const { return m_column; }

private:
    struct Measures;
    // What a row shows, kept as text for measuring rows that are not built.
    struct Shown {
        reelbase::ZuzaIssue issue;
        QString message;
        QString code;
    };

    int rowHeight(const Shown& shown, int width) const;

    std::vector<Shown> m_shown;
    VirtualColumn* m_column;
    std::unique_ptr<Measures> m_measures;
};
