#pragma once

// The main window's content: the welcome screen while no project is open, the workspace while
// one is, both over the studio backdrop; above them the new-film sheet (bound to
// showCreateZuza) and the one error alert (bound to errorMessage). The switch is immediate.

#include "components/StudioBackdrop.h"
#include "shell/StudioSlots.h"

#include <QPointer>

class QStackedLayout;
class StudioAlert;
class StudioSheetHost;
class StudioWorkspaceView;

class StudioRootView : public StudioBackdrop {
    Q_OBJECT
public:
    StudioRootView(reelyard::StudioModel& studio, StudioSlots screens, QWidget* parent = nullptr);

    bool isShowingWorkspace() const;
    QWidget* welcome() const { return m_welcome.data(); }
    StudioWorkspaceView* workspace() const { return m_workspace; }
    StudioSheetHost* sheet() const { return m_sheet; }
    StudioAlert* alert() const { return m_alert; }

private:
    void buildWelcome();
    void syncContent();
    void syncSheet();
    void syncAlert();

    reelyard::StudioModel& m_studio;
    StudioSlots m_slots;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_welcome;
    StudioWorkspaceView* m_workspace;
    StudioSheetHost* m_sheet;
    StudioAlert* m_alert;
};
