#pragma once

// The "Notes" panel at the foot of the overview: the project's issues in file order, blocking
// ones marked with a warning, the rest with an information mark. A film can carry thousands of
// notes, so rows exist only in or near the part of the page on screen; the others are counted
// into the panel's height from an estimate until they are built. Rows are kept by position.

#include "components/StudioPanel.h"

#include <reelbase/ZuzaModels.h>

#include <vector>

class IssueList;
class IssueRow;

class IssueStrip : public StudioPanel {
    Q_OBJECT
public:
    explicit IssueStrip(QWidget* parent = nullptr);

    static QString markSymbol(bool blocking);
    static Studio::Role markRole(bool blocking);

    void setIssues(const std::vector<reelbase::ZuzaIssue>& issues);
    // One row per issue; only those near the screen are built.
    int rowCount() const;
    // The built row of issue `index`, or none while it is away from the screen.
    IssueRow* row(int index) const;
    int builtRowCount() const;

private:
    IssueList* m_list;
};
