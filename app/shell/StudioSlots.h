#pragma once

// The places of the main window that other screens fill. A slot is a factory; an empty slot
// leaves its place empty. StudioSlots::standard() wires the application's own screens (see
// StudioSlots.cpp); tests pass their own.
//
// A hosted view of the open project also derives from StudioSnapshotView: the workspace calls
// setSnapshot() right after building it and again with every new snapshot, so the view
// updates in place (hover, a typed note, a playing cut survive a reload). The workspace
// rebuilds a view only when its identity changes: the page with the section, the Pi room
// with the terminal session, the Pi room and the inspector when they are shown again.

#include "model/StudioModel.h"
#include "model/StudioSection.h"

#include <functional>

class QWidget;

namespace reelbase {
struct ZuzaWorkspaceSnapshot;
}

class StudioSnapshotView {
public:
    virtual ~StudioSnapshotView() = default;
    virtual void setSnapshot(const reelbase::ZuzaWorkspaceSnapshot& snapshot) = 0;
};

struct StudioSlots {
    using View = std::function<QWidget*(reelyard::StudioModel& studio, QWidget* parent)>;
    // `dismiss` closes the sheet (it sets showCreateZuza to false).
    using Sheet = std::function<QWidget*(reelyard::StudioModel& studio,
                                         std::function<void()> dismiss, QWidget* parent)>;
    using Page = std::function<QWidget*(reelyard::StudioModel& studio,
                                        reelyard::StudioSection section, QWidget* parent)>;

    View welcome;     // shown while no project is open
    Sheet createZuza; // the new-film sheet, while showCreateZuza is true
    View settings;    // the settings window's content
    View sidebar;     // workspace, left column
    View toolbar;     // workspace, across the top; shows the window subtitle
    Page page;        // workspace, middle column: the section's page
    View piRoom;      // workspace, under the page while terminalVisible
    View inspector;   // workspace, right column while inspectorVisible

    // The application's screens, as far as they are built.
    static StudioSlots standard();
};
