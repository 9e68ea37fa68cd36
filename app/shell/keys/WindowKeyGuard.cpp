#include "shell/keys/WindowKeyGuard.h"

#include "shell/keys/StudioKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

WindowKeyGuard::WindowKeyGuard(QWidget* window, std::function<bool()> overlayUp)
    : QObject(window), m_window(window), m_overlayUp(std::move(overlayUp)) {
    qApp->installEventFilter(this);
}

bool WindowKeyGuard::isWindowKey(const QKeyEvent* key) const {
    QList<QKeySequence> keys = {StudioKeys::nextArea(), StudioKeys::previousArea()};
    for (const QAction* action : m_window->actions()) {
        keys << action->shortcuts();
    }
    return StudioKeys::isOneOf(key, keys);
}

bool WindowKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != m_window) {
        return false; // another window, a menu or a dialog: the window's keys do not reach it
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const StudioKeys::Place place = StudioKeys::placeOf(target, m_overlayUp && m_overlayUp());
    if (StudioKeys::windowKeyActs(place, key) || !isWindowKey(key)) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // a plain key for what has the keyboard, so no shortcut runs
        return true;
    }
    // Under the sheet or the alert the key reaches no control of theirs either, whose own keys
    // (Return, Escape) would take it for theirs once the modifiers are set aside.
    return place == StudioKeys::Place::held;
}
