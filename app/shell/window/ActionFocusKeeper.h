#pragma once

// Keeps the keyboard where it was while the studio is busy. Qt hands the focus of a control
// that is disabled to the next stop (often the toolbar's Refresh), where a later Space or Return
// would act: while busy, nobody holds the keyboard instead, and the control has it back once the
// studio is idle again (after the alert, when one shows then). Moving the keyboard meanwhile is
// the user's choice and is kept.

#include "model/StudioModel.h"

#include <QObject>
#include <QPointer>

class StudioAlert;
class QWidget;

class ActionFocusKeeper : public QObject {
    Q_OBJECT
public:
    ActionFocusKeeper(reelyard::StudioModel& studio, QWidget* window, StudioAlert* alert);

    // The control waiting to have the keyboard back; none while nothing waits.
    QWidget* waiting() const { return m_owner; }

private:
    void focusChanged(QWidget* old, QWidget* now);
    void giveBack();

    reelyard::StudioModel& m_studio;
    QWidget* m_window;
    StudioAlert* m_alert;
    QPointer<QWidget> m_owner;
};
