#pragma once

// The "Notes" panel at the foot of the overview: the project's issues in file order, blocking
// ones marked with a warning, the rest with an information mark. Rows are kept by position.

#include "components/StudioPanel.h"

#include <reelbase/ZuzaModels.h>

#include <vector>

class IssueRow;

class IssueStrip : public StudioPanel {
    Q_OBJECT
public:
    explicit IssueStrip(QWidget* parent = nullptr);

    static QString markSymbol(bool blocking);
    static Studio::Role markRole(bool blocking);

    void setIssues(const std::vector<reelbase::ZuzaIssue>& issues);
    int rowCount() const { return int(m_rows.size()); }
    IssueRow* row(int index) const { return m_rows.at(std::size_t(index)); }

private:
    std::vector<IssueRow*> m_rows;
};
