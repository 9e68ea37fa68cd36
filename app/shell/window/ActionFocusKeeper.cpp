#include "shell/window/ActionFocusKeeper.h"

#include "shell/window/StudioAlert.h"

#include <QApplication>
#include <QWidget>

using reelyard::StudioModel;

ActionFocusKeeper::ActionFocusKeeper(StudioModel& studio, QWidget* window, StudioAlert* alert)
    : QObject(window), m_studio(studio), m_window(window), m_alert(alert) {
    connect(qApp, &QApplication::focusChanged, this, &ActionFocusKeeper::focusChanged);
    // Queued: the controls enable themselves on the same change, and only then take focus.
    connect(&studio, &StudioModel::isBusyChanged, this, &ActionFocusKeeper::giveBack,
            Qt::QueuedConnection);
}

void ActionFocusKeeper::focusChanged(QWidget* old, QWidget* now) {
    const auto inAlert = [this](QWidget* w) { return w == m_alert || m_alert->isAncestorOf(w); };
    if (m_studio.isBusy() && old && !old->isEnabled() && old->window() == m_window) {
        // The focus left because its control was just disabled.
        m_owner = old;
        if (now && now->window() == m_window && !inAlert(now)) {
            now->clearFocus();
        }
        return;
    }
    if (m_owner && now && !inAlert(now)) {
        m_owner = nullptr;
    }
}

void ActionFocusKeeper::giveBack() {
    if (m_studio.isBusy() || !m_owner) {
        return;
    }
    QWidget* owner = m_owner;
    m_owner = nullptr;
    if (m_alert->isPresented()) {
        if (!m_alert->returnFocus()) {
            m_alert->setReturnFocus(owner);
        }
    } else if (!QApplication::focusWidget() && owner->isVisible() && owner->isEnabled()) {
        owner->setFocus(Qt::OtherFocusReason);
    }
}
