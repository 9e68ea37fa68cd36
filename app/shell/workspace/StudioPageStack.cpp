#include "shell/workspace/StudioPageStack.h"

#include "components/FocusRing.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Copies the window's pixels under `widget`, as last painted, into `into`, reusing its memory
// when it has the size already (a fresh buffer of a whole page costs more in page faults than
// the copy). Returns false when the window has none to give (not shown yet, or not painted
// into an image).
// The window's painted image and where `widget` lies in it, in its pixels; none when the
// window has no image (not shown yet, or not painted into one).
const QImage* shownImage(const QWidget* widget, QRect* pixels) {
    const QWidget* top = widget->window();
    QBackingStore* store = top->backingStore();
    QWindow* handle = top->windowHandle();
    if (!store || !handle || !handle->isExposed()) {
        return nullptr;
    }
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        return nullptr;
    }
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = image->devicePixelRatio();
    const QRect logical(widget->mapTo(top, QPoint(0, 0)), widget->size());
    *pixels = QRect((QPointF(logical.topLeft()) * ratio).toPoint(),
                    (QSizeF(logical.size()) * ratio).toSize());
    if (pixels->isEmpty() || !image->rect().contains(*pixels)) {
        return nullptr;
    }
    return image;
}

bool copyShownPixels(const QWidget* widget, QImage& into) {
    QRect pixels;
    const QImage* image = shownImage(widget, &pixels);
    if (!image) {
        return false;
    }
    const qreal ratio = image->devicePixelRatio();
    if (into.size() != pixels.size() || into.format() != image->format()) {
        into = QImage(pixels.size(), image->format());
    }
    if (into.isNull()) {
        return false;
    }
    const int depth = image->depth() / 8;
    const qsizetype row = qsizetype(pixels.width()) * depth;
    for (int y = 0; y < pixels.height(); ++y) {
        std::memcpy(into.scanLine(y),
                    image->constScanLine(pixels.top() + y) + pixels.left() * depth, size_t(row));
    }
    into.setDevicePixelRatio(ratio);
    return true;
}

} // namespace

// Draws the old picture over the new page. Its first frame lets the new page paint beneath
// it, keeps that picture, and turns opaque: the later frames blend two pictures instead of
// painting the whole page and the window's background again each frame. The page shows
// live again as soon as the fade ends. Both pictures keep their memory for the next fade.
class StudioPageStack::FadeCover : public QWidget {
public:
    explicit FadeCover(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }

    void start() {
        hasPicture = true;
        hasUnder = false;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        opacity = 1;
        show();
        raise();
        update();
    }
    void stop() {
        hide();
        hasPicture = false;
        forgetUnder();
    }
    void forgetUnder() {
        hasUnder = false;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    void setOpacity(qreal value) {
        opacity = value;
        if (hasUnder && !testAttribute(Qt::WA_OpaquePaintEvent)) {
            setAttribute(Qt::WA_OpaquePaintEvent);
        }
        update();
    }

    QImage picture;
    bool hasPicture = false;
    QImage under; // the new page as the fade's first frame showed it
    bool hasUnder = false;
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            p.drawImage(0, 0, under);
        } else if (!hasUnder && event->region().contains(rect())) {
            // The window has just painted everything beneath this cover.
            hasUnder = copyShownPixels(this, under);
        }
        if (!hasPicture || opacity <= 0) {
            return;
        }
        p.setOpacity(opacity);
        p.drawImage(0, 0, picture);
    }
};

StudioPageStack::StudioPageStack(QWidget* parent)
    : QWidget(parent), m_cover(new FadeCover(this)), m_fade(this, 0.0) {
    setAttribute(Qt::WA_TranslucentBackground);
    FocusRing::attach(this, 8); // the keyboard's, while the page has nothing to take it
    connect(&m_fade, &AnimatedValue::valueChanged, this,
            [this](qreal v) { m_cover->setOpacity(v); });
    connect(&m_fade, &AnimatedValue::finished, this, [this] {
        m_cover->stop();
        prepareBuffers();
    });
}

QImage StudioPageStack::fadingPicture() const {
    return isFading() && m_cover->hasPicture ? m_cover->picture : QImage();
}

bool StudioPageStack::fadeHoldsNewPicture() const {
    return isFading() && m_cover->testAttribute(Qt::WA_OpaquePaintEvent);
}

void StudioPageStack::prepareBuffers() {
    if (m_buffers.valid()) {
        if (m_buffers.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return; // its end calls here again
        }
        m_spare = m_buffers.get();
    }
    QRect pixels;
    const QImage* image = isVisible() ? shownImage(this, &pixels) : nullptr;
    if (!image || m_cover->picture.size() == pixels.size()) {
        return;
    }
    if (m_spare[0].size() == pixels.size() && m_spare[0].format() == image->format()) {
        if (!m_cover->isVisible()) {
            m_cover->picture = std::move(m_spare[0]);
            m_cover->under = std::move(m_spare[1]);
            m_spare = {};
        }
        return;
    }
    // A fresh buffer the size of a page costs tens of milliseconds in page faults on its
    // first write: the fade's two get theirs written off the GUI thread before they are needed.
    m_buffers =
        std::async(std::launch::async, [this, size = pixels.size(), format = image->format()] {
            std::array<QImage, 2> buffers{QImage(size, format), QImage(size, format)};
            for (QImage& buffer : buffers) {
                buffer.fill(0);
            }
            QMetaObject::invokeMethod(this, &StudioPageStack::prepareBuffers, Qt::QueuedConnection);
            return buffers;
        });
}

void StudioPageStack::setPage(QWidget* page, bool animated) {
    prepareBuffers();
    bool fade = false;
    if (animated && m_page && isVisible() && !m_page->size().isEmpty()) {
        // What the window shows is the old page's last picture; painting the page again
        // into a pixmap would cost as much as a whole frame of it.
        fade = copyShownPixels(this, m_cover->picture);
        if (!fade) {
            m_cover->picture = m_page->grab().toImage();
            fade = !m_cover->picture.isNull();
        }
    }
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    if (page) {
        page->setParent(this);
        page->setGeometry(rect());
        page->show();
    }
    prepareBuffers();
    if (fade) {
        m_cover->setGeometry(rect());
        m_cover->start();
        m_fade.jumpTo(1);
        m_fade.animateTo(0, Studio::easeOut(Studio::Durations::sectionFade));
    } else {
        m_fade.jumpTo(0);
        m_cover->stop();
    }
}

void StudioPageStack::paintEvent(QPaintEvent*) {
    // The window's image exists from its first paint on.
    if (!m_buffers.valid() && !m_cover->isVisible()) {
        QRect pixels;
        if (shownImage(this, &pixels) && m_cover->picture.size() != pixels.size()) {
            prepareBuffers();
        }
    }
}

void StudioPageStack::resizeEvent(QResizeEvent* event) {
    if (m_page) {
        m_page->setGeometry(rect());
    }
    m_cover->setGeometry(rect());
    if (m_cover->isVisible()) {
        // The kept picture of the new page no longer fits: take it again from the next frame.
        m_cover->forgetUnder();
    } else {
        prepareBuffers();
    }
    QWidget::resizeEvent(event);
}
