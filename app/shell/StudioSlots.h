#pragma once

// The places of the main window that other screens fill. A slot is a factory; an empty slot
// leaves its place empty. StudioSlots::standard() wires the application's own screens; tests
// pass their own. Hosted views of the open project derive from StudioSnapshotView.

#include "components/StudioSnapshotView.h"
#include "model/StudioModel.h"
#include "model/StudioSection.h"

#include <functional>

class QWidget;

struct StudioSlots {
    using View = std::function<QWidget*(reelyard::StudioModel& studio, QWidget* parent)>;
    // `dismiss` closes the sheet (it sets showCreateZuza to false).
    using Sheet = std::function<QWidget*(reelyard::StudioModel& studio,
                                         std::function<void()> dismiss, QWidget* parent)>;
    using Page = std::function<QWidget*(reelyard::StudioModel& studio,
                                        reelyard::StudioSection section, QWidget* parent)>;
    using Prefetch = std::function<void(const reelbase::ZuzaWorkspaceSnapshot& snapshot)>;

    View welcome;     // shown while no project is open
    Sheet createZuza; // the new-film sheet, while showCreateZuza is true
    View settings;    // the settings window's content
    View sidebar;     // workspace, left column
    View toolbar;     // workspace, across the top; shows the window subtitle
    Page page;        // workspace, middle column: the section's page
    View piRoom;      // workspace, under the page while terminalVisible
    View inspector;   // workspace, right column while inspectorVisible
    Prefetch ahead;   // given each new snapshot: decodes what a page shows on its first frame

    // The application's own screens.
    static StudioSlots standard();
};
