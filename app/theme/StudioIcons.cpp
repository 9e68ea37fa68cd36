/*
 * Resolves symbol names to SVG resources and draws them in a given colour, either as cached
 * pixmaps or straight onto a painter. The path runs through symbolResource (name to path,
 * memoised), then rendererFor (SVG text with currentColor swapped for the colour's RGB, parsed
 * once per resource and colour), then renderInto. renderInto centres the glyph and applies the
 * colour's alpha as painter opacity. Each cache is a function-local static shared by every call.
 */
#include "theme/StudioIcons.h"
#include "theme/StudioText.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

// Resources of a static library register only when asked.
static void initStudioResources() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(icons);
}

namespace Studio {

namespace {

void ensureResources() {
    // The lambda runs once per process, so resources are registered on the first symbol lookup
    // only.
    static const bool done = [] {
        initStudioResources();
        return true;
    }();
    (void)done;
}

QByteArray svgSource(const QString& resource) {
    // Read failures are cached too, as an empty array, so a missing file is not reopened.
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(resource);
    if (it == cache.end()) {
        QFile file(resource);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
        it = cache.insert(resource, bytes);
    }
    return *it;
}

// The glyph with currentColor replaced; alpha is applied when painting.
QByteArray recoloured(const QString& resource, const QColor& color) {
    QByteArray svg = svgSource(resource);
    const QByteArray rgb = color.name(QColor::HexRgb).toLatin1();
    svg.replace("currentColor", rgb);
    return svg;
}

// Parsing a glyph costs more than drawing it, and a page of cards draws the same few glyphs
// many times on every paint: each recoloured glyph is parsed once.
QSvgRenderer& rendererFor(const QString& resource, const QColor& color) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const QString key = resource + QLatin1Char('|') + color.name(QColor::HexRgb);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        // Once more than 500 resource-and-colour pairs are stored, the whole cache is dropped
        // rather than evicting one entry.
        if (cache.size() > 500) {
            cache.clear();
        }
        it = cache.insert(key, std::make_shared<QSvgRenderer>(recoloured(resource, color)));
    }
    return **it;
}

void renderInto(QPainter& painter, const QRectF& rect, const QString& resource,
                const QColor& color) {
    QSvgRenderer& renderer = rendererFor(resource, color);
    if (!renderer.isValid()) {
        return;
    }
    // A glyph with no intrinsic size falls back to 16×16, which only supplies an aspect ratio;
    // scale then fits it into rect.
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty()) {
        size = QSizeF(16, 16);
    }
    size.scale(rect.size(), Qt::KeepAspectRatio);
    // Centres the scaled size. For example, a 24×16 glyph in a 32×32 rect becomes 32×21.33, placed
    // at y 5.33.
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    renderer.render(&painter, target);
    painter.restore();
}

} // namespace

QString symbolResource(const QString& symbol) {
    ensureResources();
    if (symbol.isEmpty()) {
        return {};
    }
    static QHash<QString, QString> known; // symbol to resource, empty when there is none
    if (auto it = known.constFind(symbol); it != known.constEnd()) {
        return *it;
    }
    const QString path = QStringLiteral(":/icons/") + symbol + QStringLiteral(".svg");
    // The empty string is stored for an unknown name, so misses are also answered from the cache.
    return *known.insert(symbol, QFile::exists(path) ? path : QString());
}

bool hasSymbol(const QString& symbol) {
    return !symbolResource(symbol).isEmpty();
}

QPixmap symbolPixmap(const QString& symbol, const QColor& color, int pixelSize,
                     qreal devicePixelRatio) {
    const QString resource = symbolResource(symbol);
    // Unknown names and sizes outside 1…1024 give a null pixmap; a ratio outside (0, 8] is treated
    // as 1.
    if (resource.isEmpty() || pixelSize <= 0 || pixelSize > 1024) {
        return {};
    }
    const qreal dpr = devicePixelRatio > 0 && devicePixelRatio <= 8 ? devicePixelRatio : 1.0;
    static QHash<QString, QPixmap> cache;
    // This key uses the ARGB name because alpha changes these pixels, while rendererFor keys by
    // RGB only.
    const QString key = symbol + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(pixelSize) + QLatin1Char('|') + QString::number(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }
    // Device pixels are rounded up: 16 at ratio 1.5 gives 24, and 15 at 1.25 gives ceil(18.75) =
    // 19.
    const int device = std::max(1, Studio::saturatingInt(std::ceil(pixelSize * dpr)));
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderInto(painter, QRectF(0, 0, device, device), resource, color);
    }
    pixmap.setDevicePixelRatio(dpr);
    if (cache.size() > 2000) {
        cache.clear();
    }
    cache.insert(key, pixmap);
    return pixmap;
}

bool paintSymbol(QPainter& painter, const QRectF& rect, const QString& symbol,
                 const QColor& color) {
    const QString resource = symbolResource(symbol);
    if (resource.isEmpty()) {
        return false;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    renderInto(painter, rect, resource, color);
    painter.restore();
    return true;
}

QIcon symbolIcon(const QString& symbol, const QColor& color) {
    QIcon icon;
    // Three sizes let QIcon pick the nearest one; an unknown symbol gives an empty icon.
    for (int size : {16, 24, 32}) {
        const QPixmap pm = symbolPixmap(symbol, color, size);
        if (!pm.isNull()) {
            icon.addPixmap(pm);
        }
    }
    return icon;
}

} // namespace Studio
