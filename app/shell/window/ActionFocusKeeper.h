#pragma once

// Keeps the keyboard where it was while the studio is busy. Qt hands the focus of a control
// that is disabled to the next stop (often the toolbar's Refresh), where a later Space or Return
// would act: while busy, nobody holds the keyboard instead, and the control has it back once the
// studio is idle again (after the alert, when one shows then). Moving the keyboard meanwhile is
// the user's choice and is kept. A control that now says something else (the next move's
// button, "Approve" become "Advance") would act anew on a repeated key: the keyboard rests
// where no key acts instead.

#include "model/StudioModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class StudioAlert;
class QWidget;

class ActionFocusKeeper : public QObject {
    Q_OBJECT
public:
    // `rest` gives the keyboard to where no key acts (the page itself).
    ActionFocusKeeper(reelyard::StudioModel& studio, QWidget* window, StudioAlert* alert,
                      std::function<void()> rest);

    // The control waiting to have the keyboard back; none while nothing waits.
    QWidget* waiting() const { return m_owner; }

private:
    void focusChanged(QWidget* old, QWidget* now);
    void giveBack();

    reelyard::StudioModel& m_studio;
    QWidget* m_window;
    StudioAlert* m_alert;
    std::function<void()> m_rest;
    QPointer<QWidget> m_owner;
    QString m_ownerText; // what the control said as it started the action
};
