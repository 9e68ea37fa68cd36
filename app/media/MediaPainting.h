#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// Painting shared by the artifact picture, the looping clip and the cut player.
namespace MediaPainting {

// Which corners of a picture are rounded: all four, or only the top two (the picture heads a
// card whose lower part is text).
enum class Corners { all, top };

QPainterPath roundedPath(const QRectF& rect, qreal radius, Corners corners = Corners::all);

// Draws `image` scaled to cover `target` with its aspect ratio kept, centred,
// the overflow cut off by a rounded rectangle of `radius`.
void fillRounded(QPainter& painter, const QRectF& target, qreal radius, const QImage& image,
                 qreal opacity, Corners corners = Corners::all);

// The source rectangle of `imageSize` that aspect-fill shows in `target`.
QRectF fillSource(const QSizeF& imageSize, const QSizeF& target);

// The rectangle of `target` that an image of `imageSize` covers under aspect-fit: as large as
// fits whole, centred, the rest of `target` left bare.
QRectF fitRect(const QSizeF& imageSize, const QRectF& target);

} // namespace MediaPainting
