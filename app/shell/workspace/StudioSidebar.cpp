/*
 * Builds the workspace's left column. A scroll area holds one row per section and then the gate
 * rail under its caption, and the health row sits fixed below it. Clicking a row sets the model's
 * section and emits sectionChosen. The model's sectionChanged signal then drives syncSelection, so
 * the highlighted row follows the model, not the click itself. setSnapshot hands the project to
 * the row badges, the gate rail and the health row.
 */
#include "shell/workspace/StudioSidebar.h"

#include "components/GateRail.h"
#include "components/StudioPanel.h"
#include "shell/workspace/SidebarHealthRow.h"
#include "shell/workspace/SidebarRow.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using reelyard::StudioSection;

int StudioSidebar::badge(StudioSection section, const reelbase::ZuzaProject& project) {
    // Only the Review row counts anything: its number of review requests. Every other section
    // shows no badge.
    return section == StudioSection::review ? int(project.reviewRequests.size()) : 0;
}

StudioSidebar::StudioSidebar(reelyard::StudioModel& studio, QWidget* parent)
    : QWidget(parent), m_studio(studio), m_gates(new GateRail), m_health(new SidebarHealthRow) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus); // its rows take the keyboard
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(22);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(2);
    for (StudioSection section : reelyard::allStudioSections) {
        auto* row = new SidebarRow(section);
        // Rows are stored by the section's integer value. The array has six slots, so each
        // section's value must be below 6.
        m_rows[int(section)] = row;
        rows->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, section] {
            m_studio.setSection(section);
            emit sectionChosen();
        });
    }
    column->addLayout(rows);
    auto* gates = new QVBoxLayout;
    gates->setSpacing(10);
    auto* caption = Studio::makeFieldLabel(tr("Gates"));
    caption->setContentsMargins(10, 0, 10, 0);
    gates->addWidget(caption);
    m_gates->setContentsMargins(10, 0, 10, 0);
    gates->addWidget(m_gates);
    column->addLayout(gates);
    // The stretch keeps the rows and gates at the top when they are shorter than the viewport.
    column->addStretch(1);
    scroll->setWidget(content);
    // setWidget() turns the fill on; the column's own tint must show through.
    content->setAutoFillBackground(false);
    // Stretch 1 gives the scroll area all spare height, while the health row keeps its fixed
    // height at the bottom, outside the scrolling.
    outer->addWidget(scroll, 1);
    outer->addWidget(m_health);

    connect(&m_studio, &reelyard::StudioModel::sectionChanged, this, &StudioSidebar::syncSelection);
    // Marks the model's current section now, because the connected signal fires only on later
    // changes.
    syncSelection();
    // Built inside an open workspace: show the project at once.
    if (const auto& snapshot = m_studio.snapshot()) {
        setSnapshot(*snapshot);
    }
}

void StudioSidebar::setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) {
    // The constructor filled each slot, one per section.
    for (SidebarRow* row : m_rows) {
        row->setBadge(badge(row->section(), snapshot.project));
    }
    m_gates->setApprovals(snapshot.project.approvals);
    m_health->setProject(snapshot.project);
}

void StudioSidebar::syncSelection() {
    for (SidebarRow* row : m_rows) {
        row->setSelected(row->section() == m_studio.section());
    }
}

void StudioSidebar::paintEvent(QPaintEvent*) {
    // This fill is the tint that the scroll viewport and its content let show through, since both
    // have their own fill turned off.
    QPainter(this).fillRect(rect(), Studio::color(Studio::Role::Recessed));
}
