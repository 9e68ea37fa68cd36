#pragma once

#include "model/StudioModel.h"
#include "shell/StudioSlots.h"

#include <reelbase/ZuzaModels.h>

#include <QWidget>

#include <array>

class GateRail;
class SidebarHealthRow;
class SidebarRow;

// The workspace's left column: the six sections (Review counts the project's
// review requests), the gates, and the ledger's health at the bottom.
class StudioSidebar : public QWidget, public StudioSnapshotView {
    Q_OBJECT
public:
    // The review requests on the Review row, 0 on every other.
    static int badge(reelyard::StudioSection section, const reelbase::ZuzaProject& project);

    explicit StudioSidebar(reelyard::StudioModel& studio, QWidget* parent = nullptr);

    void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) override;

    SidebarRow* row(reelyard::StudioSection section) const { return m_rows[int(section)]; }
    GateRail* gateRail() const { return m_gates; }
    SidebarHealthRow* healthRow() const { return m_health; }

signals:
    // A row was clicked; its section is the model's now.
    void sectionChosen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncSelection();

    reelyard::StudioModel& m_studio;
    std::array<SidebarRow*, 6> m_rows{};
    GateRail* m_gates;
    SidebarHealthRow* m_health;
};
