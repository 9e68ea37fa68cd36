/*
 * Watches focus and key events for the whole application but acts only on widgets inside the area.
 * A focus change that is not made by the mouse scrolls every enclosing scroll area to show the
 * focused widget. An activating key on a focused widget that is not fully in view is swallowed
 * after it scrolls the widget into view. isInView compares the widget's rectangle in window
 * coordinates with the intersection of all its ancestors' rectangles.
 */
#include "shell/keys/KeyboardInView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollArea>

namespace {

bool activates(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyboardInView::KeyboardInView(QWidget* area) : QObject(area), m_area(area) {
    qApp->installEventFilter(this);
}

bool KeyboardInView::isInView(const QWidget* widget) {
    if (!widget || !widget->isVisible()) {
        return false;
    }
    const QWidget* top = widget->window();
    const QRect whole(widget->mapTo(top, QPoint(0, 0)), widget->size());
    QRect clip = top->rect();
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        // The clip starts as the window's rect, and each ancestor below the window narrows it.
        clip &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
    }
    const QRect shown = whole & clip;
    // Each axis counts as shown when it is whole or fills the clip. A 600 px tall widget covering
    // all of a 400 px tall viewport is in view. Showing 300 px of a 500 px wide widget in a 1000
    // px wide clip is not.
    return !shown.isEmpty() && (shown.width() == whole.width() || shown.width() == clip.width()) &&
           (shown.height() == whole.height() || shown.height() == clip.height());
}

void KeyboardInView::bringIntoView(QWidget* widget) {
    // Innermost first: an outer area then scrolls to where the inner one shows it.
    for (QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget, 24, 24);
        }
    }
}

bool KeyboardInView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_area->isAncestorOf(widget)) {
        return false;
    }
    if (type == QEvent::FocusIn) {
        // A click is aimed at what it hits: scrolling under the pointer would only move it.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
            bringIntoView(widget);
        }
        return false;
    }
    if (widget == QApplication::focusWidget() && activates(static_cast<QKeyEvent*>(event)) &&
        !isInView(widget)) {
        bringIntoView(widget);
        // Returning true swallows the key, so the control does not act while it is out of sight.
        return true;
    }
    return false;
}
