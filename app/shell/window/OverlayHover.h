#pragma once

// A sheet or an alert that comes up over the window ends every hover behind it, as a modal
// window would: the pointer is over the overlay now, whether or not the platform reports a
// move (a key or a model change can bring the overlay up under a resting pointer).

#include <QCoreApplication>
#include <QEvent>
#include <QHoverEvent>
#include <QWidget>

namespace shell {

inline void endHoverBehind(QWidget* overlay) {
    QWidget* top = overlay->window();
    QList<QWidget*> hovered;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->testAttribute(Qt::WA_UnderMouse) && w != overlay && !overlay->isAncestorOf(w)) {
            hovered.append(w);
        }
    }
    // Innermost first, as the platform sends its leaves.
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
        QWidget* w = *it;
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        if (w->testAttribute(Qt::WA_Hover)) {
            QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1),
                                   QPointF(-1, -1));
            QCoreApplication::sendEvent(w, &hoverLeave);
        }
    }
}

} // namespace shell
