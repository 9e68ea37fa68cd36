/*
 * Watches application-wide focus changes and the model's busy flag. While busy, when a control in
 * this window loses focus because it was disabled, the keeper records that control and its button
 * text, and clears focus from whatever in the window (outside the alert) picked it up. Once the
 * model is idle, giveBack hands the keyboard back to that control, or passes it to the alert as
 * its return focus. If the control's text has changed meanwhile, it calls rest instead.
 */
#include "shell/window/ActionFocusKeeper.h"

#include "shell/window/StudioAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace {
QString textOf(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    // For non-buttons this is empty, so their text check in giveBack always matches.
    return button ? button->text() : QString();
}
} // namespace

using reelyard::StudioModel;

ActionFocusKeeper::ActionFocusKeeper(StudioModel& studio, QWidget* window, StudioAlert* alert,
                                     std::function<void()> rest)
    : QObject(window), m_studio(studio), m_window(window), m_alert(alert), m_rest(std::move(rest)) {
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
        m_ownerText = textOf(old);
        if (now && now->window() == m_window && !inAlert(now)) {
            now->clearFocus();
        }
        return;
    }
    // If the user moves focus outside the alert, the waiting control is forgotten; moves into the
    // alert do not count.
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
    if (textOf(owner) != m_ownerText) {
        // Its next press would start something else than the one the user pressed it for.
        if (m_alert->isPresented()) {
            m_alert->setReturnFocus(nullptr);
        } else if (!QApplication::focusWidget() && m_rest) {
            m_rest();
        }
        return;
    }
    if (m_alert->isPresented()) {
        // A return focus the alert already holds is kept.
        if (!m_alert->returnFocus()) {
            m_alert->setReturnFocus(owner);
        }
    } else if (!QApplication::focusWidget() && owner->isVisible() && owner->isEnabled()) {
        owner->setFocus(Qt::OtherFocusReason);
    }
}
