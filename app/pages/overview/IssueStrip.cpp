#include "pages/overview/IssueStrip.h"

#include "pages/overview/IssueRow.h"

#include <QLabel>
#include <QVBoxLayout>

IssueStrip::IssueStrip(QWidget* parent) : StudioPanel(parent, 10) {
    body()->addWidget(Studio::makePanelTitle(tr("Notes"), this));
}

QString IssueStrip::markSymbol(bool blocking) {
    return blocking ? QStringLiteral("exclamationmark.triangle.fill")
                    : QStringLiteral("info.circle.fill");
}

Studio::Role IssueStrip::markRole(bool blocking) {
    return blocking ? Studio::Role::Fail : Studio::Role::Accent;
}

void IssueStrip::setIssues(const std::vector<reelbase::ZuzaIssue>& issues) {
    while (m_rows.size() > issues.size()) {
        delete m_rows.back();
        m_rows.pop_back();
    }
    while (m_rows.size() < issues.size()) {
        auto* row = new IssueRow(this);
        body()->addWidget(row);
        m_rows.push_back(row);
    }
    for (std::size_t i = 0; i < issues.size(); ++i) {
        m_rows[i]->setIssue(issues[i]);
    }
}
