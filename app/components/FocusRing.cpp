/*
 * Overlays a child widget on a target and paints a focus ring while Studio::showsFocusRing allows
 * it. The overlay matches the target's rectangle, ignores mouse input and takes no focus. sync
 * decides visibility. It runs on construction, on the target's focus changes through an event
 * filter, and when FocusRingTracker reports a change for the target's window.
 */
#include "components/FocusRing.h"

#include "theme/FocusRingTracker.h"
#include "theme/StudioTheme.h"

#include <QEvent>
#include <QPainter>

FocusRing* FocusRing::attach(QWidget* target, qreal radius) {
    return new FocusRing(target, radius);
}

FocusRing::FocusRing(QWidget* target, qreal radius) : QWidget(target), m_radius(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // As a child of the target the ring is deleted with it. The event filter keeps this geometry
    // in step when the target is resized.
    setGeometry(target->rect());
    target->installEventFilter(this);
    connect(&FocusRingTracker::instance(), &FocusRingTracker::changed, this,
            [this](QWidget* window) {
                if (window == parentWidget()->window()) {
                    sync();
                }
            });
    sync();
}

void FocusRing::sync() {
    const bool shown = Studio::showsFocusRing(parentWidget());
    setVisible(shown);
    if (shown) {
        raise(); // above a scroll area's viewport and any child added since
    }
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            sync();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Studio::paintFocusRing(p, QRectF(rect()), m_radius);
}
