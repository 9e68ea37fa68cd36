/*
 * Shows the issues in a VirtualColumn, which asks for a row's height by index and width, builds
 * IssueRows on demand and fills them from m_shown. setIssues keeps m_shown as a per-position copy
 * of each issue plus its display texts, and marks which positions changed. Row heights come from
 * hidden labels styled like a row's, not from built rows.
 */
#include "pages/overview/IssueStrip.h"

#include "pages/kit/LabelMeasure.h"
#include "pages/kit/VirtualColumn.h"
#include "pages/overview/IssueRow.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int rowSpacing = 10;
} // namespace

// Hidden labels styled as a row's, to measure rows without building them.
struct IssueStrip::Measures {
    // Created without a parent, so these labels never sit in the panel's widget tree.
    LabelMeasure message{IssueRow::makeMessageLabel(nullptr)};
    LabelMeasure code{IssueRow::makeCodeLabel(nullptr)};
    int markSide = IssueRow::markSide();
};

IssueStrip::IssueStrip(QWidget* parent)
    : StudioPanel(parent, 10), m_column(new VirtualColumn(rowSpacing)),
      m_measures(std::make_unique<Measures>()) {
    // The height, build and fill callbacks all index m_shown, so m_shown must hold the new issues
    // before setCount reports the count.
    m_column->setRows({
        [this](int index, int width) { return rowHeight(m_shown[std::size_t(index)], width); },
        [](QWidget* host) -> QWidget* { return new IssueRow(host); },
        [this](QWidget* row, int index) {
            static_cast<IssueRow*>(row)->setIssue(m_shown[std::size_t(index)].issue);
        },
        {},
    });
    body()->addWidget(Studio::makePanelTitle(tr("Notes"), this));
    body()->addWidget(m_column);
}

IssueStrip::~IssueStrip() = default;

QString IssueStrip::markSymbol(bool blocking) {
    return blocking ? QStringLiteral("exclamationmark.triangle.fill")
                    : QStringLiteral("info.circle.fill");
}

Studio::Role IssueStrip::markRole(bool blocking) {
    return blocking ? Studio::Role::Fail : Studio::Role::Accent;
}

int IssueStrip::rowHeight(const Shown& shown, int width) const {
    // The row's own layout, added up: the mark beside the message above the code.
    Measures& m = *m_measures;
    // For example, width 300 with a markSide of 17 leaves 273 px for the texts. The max(0, …)
    // keeps a very narrow width from going negative.
    const int text = std::max(0, width - m.markSide - IssueRow::spacing);
    // The mark's side is the floor, so a row is never shorter than one mark.
    return std::max(m.markSide, m.message.height(shown.message, text) + IssueRow::textSpacing +
                                    m.code.height(shown.code, text));
}

void IssueStrip::setIssues(const std::vector<reelbase::ZuzaIssue>& issues) {
    // A reload usually changes a note or two of many: only those rows are measured and
    // filled again.
    std::vector<bool> changed(issues.size(), true);
    const std::size_t before = m_shown.size();
    m_shown.resize(issues.size());
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const auto& issue = issues[i];
        Shown& shown = m_shown[i];
        // A position counts as unchanged only when its code, message and blocking flag all match
        // the issue previously at that index. A note that merely moved position is refilled.
        if (i < before && shown.issue.code == issue.code && shown.issue.message == issue.message &&
            shown.issue.blocking == issue.blocking) {
            changed[i] = false;
            continue;
        }
        shown = {issue, QString::fromStdString(issue.message), IssueRow::codeText(issue)};
    }
    m_column->setCount(int(m_shown.size()), &changed);
}

int IssueStrip::rowCount() const {
    return m_column->count();
}

IssueRow* IssueStrip::row(int index) const {
    m_column->settle();
    return static_cast<IssueRow*>(m_column->row(index));
}

int IssueStrip::builtRowCount() const {
    return m_column->builtCount();
}
