#pragma once

// The main window's content: the welcome screen while no project is open, the workspace while
// one is, both over the studio backdrop; above them the new-film sheet (bound to
// showCreateZuza) and the one error alert (bound to errorMessage, naming the failure's film when
// it is another than the one shown), and under them the notice of a Storyreel handoff's end.
// The switch is immediate.

#include "components/StudioBackdrop.h"
#include "shell/StudioSlots.h"

#include <QPointer>

class QStackedLayout;
class StudioAlert;
class StudioNotice;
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
    StudioNotice* notice() const { return m_notice; }

private:
    void buildWelcome();
    void syncContent();
    void syncSheet();
    void syncAlert();
    void syncNotice();

    reelyard::StudioModel& m_studio;
    StudioSlots m_slots;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_welcome;
    StudioWorkspaceView* m_workspace;
    StudioSheetHost* m_sheet;
    StudioNotice* m_notice;
    StudioAlert* m_alert;
};
