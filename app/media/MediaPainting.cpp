#include "media/MediaPainting.h"

#include <QBrush>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

namespace MediaPainting {

QRectF fillSource(const QSizeF& imageSize, const QSizeF& target) {
    if (imageSize.isEmpty() || target.isEmpty()) {
        return {};
    }
    const qreal scale =
        std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(
        QPointF((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2),
        shown);
}

QRectF fitRect(const QSizeF& imageSize, const QRectF& target) {
    if (imageSize.isEmpty() || target.isEmpty()) {
        return {};
    }
    const qreal scale =
        std::min(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF shown(imageSize.width() * scale, imageSize.height() * scale);
    return QRectF(QPointF(target.x() + (target.width() - shown.width()) / 2,
                          target.y() + (target.height() - shown.height()) / 2),
                  shown);
}

void fillRounded(QPainter& painter, const QRectF& target, qreal radius, const QImage& image,
                 qreal opacity) {
    const QRectF source = fillSource(QSizeF(image.size()), target.size());
    if (source.isEmpty() || opacity <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius <= 0) {
        painter.drawImage(target, image, source);
    } else {
        // A textured brush keeps the rounded edge antialiased, which a clip path would not.
        const qreal scale = target.width() / source.width();
        QTransform transform;
        transform.translate(target.x() - source.x() * scale, target.y() - source.y() * scale);
        transform.scale(scale, scale);
        QBrush brush(image);
        brush.setTransform(transform);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawRoundedRect(target, radius, radius);
    }
    painter.restore();
}

} // namespace MediaPainting
