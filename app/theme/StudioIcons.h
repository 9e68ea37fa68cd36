#pragma once

// Icons by symbol name ("checkmark.circle.fill"), recoloured to any colour. The table from
// symbol names to glyphs is app/resources/icons.cmake; every glyph is :/icons/<name>.svg.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace Studio {

// The resource path of a symbol's SVG, or an empty string for a name without a glyph.
QString symbolResource(const QString& symbol);
bool hasSymbol(const QString& symbol);

// The symbol drawn in `color` (its alpha included) into a square of `pixelSize`; a null
// pixmap for an unknown name. Cached.
QPixmap symbolPixmap(const QString& symbol, const QColor& color, int pixelSize,
                     qreal devicePixelRatio = 1.0);
// Paints the symbol centred in `rect`, as large as fits. Returns false for an unknown name.
bool paintSymbol(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);
// An icon for actions and menus.
QIcon symbolIcon(const QString& symbol, const QColor& color);

} // namespace Studio
