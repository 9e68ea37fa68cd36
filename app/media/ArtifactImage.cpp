/*
 * Shows a picture loaded from a path through the loader, fading it in over a translucent rounded
 * base while a placeholder symbol fades out, and the reverse when the picture goes away. setPath
 * and showEvent call request, which takes a new ticket so only the newest callback reaches
 * setImage. setImage starts the presence animation only when the widget goes from no picture to a
 * picture or back. paintEvent blits one cached pixmap once the picture is at rest, and otherwise
 * layers the shared base, the symbol and the picture by presence.
 */
#include "media/ArtifactImage.h"

#include "media/ArtifactImageLoader.h"
#include "media/MediaPainting.h"
#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace {
// Length of each fade, in seconds, given to Studio::easeOut.
constexpr double presenceSeconds = 0.22;
// Alpha of the Glass colour that fills the base shape.
constexpr qreal baseOpacity = 0.03;
} // namespace

ArtifactImage::ArtifactImage(QWidget* parent, ArtifactImageLoader* loader)
    : QWidget(parent), m_loader(loader ? loader : &ArtifactImageLoader::shared()),
      m_presence(this, 0.0) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // After a fade that ends with no picture, the faded-out image and its rendered pixmap are
    // released; after a fade in, m_image is set and both are kept.
    connect(&m_presence, &AnimatedValue::finished, this, [this] {
        if (m_image.isNull()) {
            m_fading = QImage();
            m_rendered = QPixmap();
        }
    });
}

void ArtifactImage::setPath(const std::optional<std::filesystem::path>& path) {
    setPath(path ? QString::fromStdString(path->string()) : QString());
}

void ArtifactImage::setPath(const QString& path) {
    m_path = path;
    // A hidden widget leaves the load to showEvent, so thumbnails that are not shown decode
    // nothing; an empty path clears at once either way.
    if (path.isEmpty() || isVisible()) {
        request();
    }
}

void ArtifactImage::setCornerRadius(qreal radius, MediaPainting::Corners corners) {
    m_cornerRadius = radius;
    m_corners = corners;
    update();
}

void ArtifactImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After setPath on a hidden widget, m_pendingPath still holds the older path, so showing it
    // loads the new one. A finished load clears m_pendingPath, so each later show asks the loader
    // again.
    if (m_pendingPath != m_path || m_path.isEmpty()) {
        request();
    }
}

void ArtifactImage::request() {
    // The ticket grows on every request, an empty path included, so a callback from any earlier
    // load finds a different value and is dropped.
    const quint64 ticket = ++m_ticket;
    if (m_path.isEmpty()) {
        m_pendingPath.clear();
        setImage({});
        return;
    }
    m_pendingPath = m_path;
    // On a cache hit the loader calls back before returning, so setImage can run inside this call.
    const bool hit = m_loader->load(m_path, ArtifactImageLoader::thumbnailPixels, this,
                                    [this, ticket](const QImage& image) {
                                        if (ticket != m_ticket) {
                                            return; // superseded by a newer request
                                        }
                                        m_pendingPath.clear();
                                        setImage(image);
                                    });
    Q_UNUSED(hit);
}

void ArtifactImage::setImage(const QImage& image) {
    if (image.cacheKey() == m_image.cacheKey()) {
        return; // the cached picture again: a reload that changed nothing paints nothing
    }
    // Picture to none keeps the old one in m_fading and fades to 0. None to picture fades to 1.
    // One picture to another swaps with no fade.
    const bool had = !m_image.isNull();
    const bool has = !image.isNull();
    if (!has && had) {
        m_fading = m_image;
    }
    m_image = image;
    if (had != has) {
        m_presence.animateTo(has ? 1.0 : 0.0, Studio::easeOut(presenceSeconds));
    }
    update();
}

void ArtifactImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const qreal presence = m_presence.value();
    // During a fade out m_image is null, so m_fading is drawn at falling presence.
    const QImage& shown = m_image.isNull() ? m_fading : m_image;
    if (!shown.isNull() && presence >= 1.0) {
        // The picture at rest: its pixmap holds the base under it, one blit (a translucent
        // fill of the shape costs the raster engine many times that, on every scroll step).
        painter.drawPixmap(0, 0, rendered(shown));
        return;
    }
    painter.drawPixmap(0, 0, base());

    // Halfway through a fade in, at presence 0.5, the symbol and the picture are each drawn at
    // opacity 0.5.
    if (presence < 1.0) {
        const int side = Studio::pixelSize(Studio::TextStyle::Title2);
        const QRectF symbol(bounds.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
        painter.setOpacity(1.0 - presence);
        Studio::paintSymbol(painter, symbol, QStringLiteral("photo"),
                            Studio::color(Studio::Role::Quaternary));
        painter.setOpacity(1.0);
    }
    if (!shown.isNull() && presence > 0.0) {
        painter.setOpacity(presence);
        painter.drawPixmap(0, 0, rendered(shown));
    }
}

void ArtifactImage::paintBase(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Studio::color(Studio::Role::Glass, baseOpacity));
    painter.drawPath(MediaPainting::roundedPath(QRectF(rect()), m_cornerRadius, m_corners));
    painter.restore();
}

QPixmap ArtifactImage::base() const {
    const qreal dpr = devicePixelRatioF();
    // A 160×90 widget at a device pixel ratio of 2 gives a 320×180 pixmap.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const QColor fill = Studio::color(Studio::Role::Glass, baseOpacity);
    // The key holds everything that changes the pixels, so widgets of the same size and shape
    // share one cached pixmap, and a new Glass colour gives a new key.
    const QString key = QStringLiteral("artifact-base:%1x%2:%3:%4:%5:%6")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(m_cornerRadius)
                            .arg(int(m_corners))
                            .arg(dpr)
                            .arg(fill.rgba());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(pixels);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintBase(painter);
        painter.end();
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

const QPixmap& ArtifactImage::rendered(const QImage& image) {
    // Scaling into a rounded shape costs far more than a copy, and a page of thumbnails is
    // repainted on every scroll step and every frame of a fade: done once per size.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The pixmap is rebuilt only when the image, the pixel size, the radius or the corners differ
    // from those it was drawn with.
    if (m_rendered.isNull() || m_renderedKey != image.cacheKey() || m_rendered.size() != pixels ||
        m_renderedRadius != m_cornerRadius || m_renderedCorners != m_corners) {
        m_rendered = QPixmap(pixels);
        m_rendered.setDevicePixelRatio(dpr);
        m_rendered.fill(Qt::transparent);
        QPainter painter(&m_rendered);
        paintBase(painter);
        // Drawn at full opacity; paintEvent applies the presence opacity when it blits the result.
        MediaPainting::fillRounded(painter, QRectF(rect()), m_cornerRadius, image, 1.0, m_corners);
        m_renderedKey = image.cacheKey();
        m_renderedRadius = m_cornerRadius;
        m_renderedCorners = m_corners;
    }
    return m_rendered;
}
