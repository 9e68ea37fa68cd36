/*
 * Paints the window backdrop colour with a radial accent glow over it, centred on the widget's
 * origin. colorAt repeats the same two fills on a 1×1 image and reads back the blended colour at
 * one point.
 */
#include "components/StudioBackdrop.h"

#include "theme/StudioTheme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {
QRadialGradient glow() {
    const qreal outer = Studio::Metrics::backdropGlowOuter;
    QRadialGradient gradient(QPointF(0, 0), outer);
    const QColor inner = Studio::color(Studio::Role::Accent, Studio::backdropGlowOpacity);
    QColor clear = inner;
    clear.setAlphaF(0);
    gradient.setColorAt(0, inner);
    // Repeating the inner colour at inner ÷ outer keeps the glow solid out to the inner radius; it
    // then fades to clear at the outer radius.
    gradient.setColorAt(Studio::Metrics::backdropGlowInner / outer, inner);
    gradient.setColorAt(1, clear);
    return gradient;
}
} // namespace

StudioBackdrop::StudioBackdrop(QWidget* parent) : QWidget(parent) {
    // Every paint fills its whole exposed rect with the opaque backdrop colour first, so Qt need
    // not clear it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

QColor StudioBackdrop::colorAt(const QPointF& point) {
    QImage pixel(1, 1, QImage::Format_ARGB32);
    QPainter p(&pixel);
    // Translating by −point samples the gradient, which is fixed at the origin, as it falls at
    // point, and lands that sample on pixel (0, 0).
    p.translate(-point);
    p.fillRect(QRectF(point, QSizeF(1, 1)), Studio::color(Studio::Role::Backdrop));
    p.fillRect(QRectF(point, QSizeF(1, 1)), glow());
    p.end();
    return pixel.pixelColor(0, 0);
}

void StudioBackdrop::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Studio::color(Studio::Role::Backdrop));
    p.fillRect(event->rect(), glow());
}
