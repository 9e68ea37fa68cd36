/*
 * Works out the rectangles behind aspect-fill and aspect-fit, and draws an image cut to a rounded
 * rectangle. fillSource picks the part of the image that covers a target. fillRounded maps that
 * part onto the target, either with drawImage or with a textured brush that fills roundedPath. The
 * painter's state is saved and restored around each draw.
 */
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
    // The larger ratio covers the target. For a 200x100 image in a 100x100 target, the scale is
    // max(0.5, 1) = 1, so the shown part is 100x100 at (50, 0), the middle square.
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
    // The smaller ratio fits the image whole. For a 200x100 image in a 100x100 target at the
    // origin, the scale is 0.5, giving 100x50 placed at y 25.
    const qreal scale =
        std::min(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF shown(imageSize.width() * scale, imageSize.height() * scale);
    return QRectF(QPointF(target.x() + (target.width() - shown.width()) / 2,
                          target.y() + (target.height() - shown.height()) / 2),
                  shown);
}

QPainterPath roundedPath(const QRectF& rect, qreal radius, Corners corners) {
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    if (corners == Corners::all) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    // Only the top corners are arcs, so the radius is capped at half the width and the full
    // height.
    const qreal r = std::min({radius, rect.width() / 2, rect.height()});
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.left(), rect.top() + r);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(rect.right() - r, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

void fillRounded(QPainter& painter, const QRectF& target, qreal radius, const QImage& image,
                 qreal opacity, Corners corners) {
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
        painter.drawPath(roundedPath(target, radius, corners));
    }
    painter.restore();
}

} // namespace MediaPainting
