/*
 * Keeps a boolean property on each top-level window. An application-wide event filter sets it on
 * non-modifier key presses and clears it on mouse presses. Each change repaints the focused widget
 * and emits changed.
 */
#include "theme/FocusRingTracker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
constexpr const char* inUseProperty = "reelyardKeyboardInUse";

bool isModifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}
} // namespace

FocusRingTracker& FocusRingTracker::instance() {
    // Created on the first call and parented to the application, so qApp must already exist by
    // then.
    static FocusRingTracker* tracker = new FocusRingTracker(qApp);
    return *tracker;
}

FocusRingTracker::FocusRingTracker(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

bool FocusRingTracker::keyboardInUse(const QWidget* window) const {
    return window && window->property(inUseProperty).toBool();
}

bool FocusRingTracker::eventFilter(QObject* watched, QEvent* event) {
    // Objects that are not widgets are skipped, since the casts below need a QWidget.
    if (!watched->isWidgetType()) {
        return false;
    }
    switch (event->type()) {
    // A key that a shortcut takes reaches the widgets only as its override.
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (!isModifier(static_cast<QKeyEvent*>(event)->key())) {
            set(static_cast<QWidget*>(watched)->window(), true);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        set(static_cast<QWidget*>(watched)->window(), false);
        break;
    default:
        break;
    }
    // The filter only observes and never consumes an event.
    return false;
}

void FocusRingTracker::set(QWidget* window, bool inUse) {
    // An unchanged state returns early, so repeated key presses neither repaint nor emit.
    if (keyboardInUse(window) == inUse) {
        return;
    }
    window->setProperty(inUseProperty, inUse);
    if (QWidget* focus = window->focusWidget()) {
        focus->update(); // a control that paints its own ring
    }
    emit changed(window);
}
