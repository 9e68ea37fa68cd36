/*
 * Shows one page widget filling the stack and cross-fades page changes. setPage takes a picture of
 * the outgoing page, swaps in the new page, and lays the picture over it in a FadeCover. The
 * cover's opacity follows the m_fade animated value from 1 down to 0: each change repaints the
 * cover, and the finish hides it and drops the picture. The cover ignores the mouse, so the new
 * page takes clicks while the fade runs. resizeEvent keeps page and cover at the stack's full
 * size.
 */
#include "shell/StudioPageStack.h"

#include <QPainter>
#include <QResizeEvent>

class StudioPageStack::FadeCover : public QWidget {
public:
    explicit FadeCover(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }
    QPixmap picture;
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        // Nothing to draw outside a fade; the cover is translucent, so the page beneath shows
        // through wherever nothing is painted.
        if (picture.isNull() || opacity <= 0) {
            return;
        }
        QPainter p(this);
        p.setOpacity(opacity);
        p.drawPixmap(0, 0, picture);
    }
};

StudioPageStack::StudioPageStack(QWidget* parent)
    : QWidget(parent), m_cover(new FadeCover(this)), m_fade(this, 0.0) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_fade, &AnimatedValue::valueChanged, this, [this](qreal v) {
        m_cover->opacity = v;
        m_cover->update();
    });
    connect(&m_fade, &AnimatedValue::finished, this, [this] {
        m_cover->hide();
        m_cover->picture = QPixmap();
    });
}

void StudioPageStack::setPage(QWidget* page, bool animated) {
    QPixmap last;
    // A picture is taken only when it could be seen. With a hidden stack, no old page or an old
    // page of empty size, the swap happens at once, without a fade.
    if (animated && m_page && isVisible() && !m_page->size().isEmpty()) {
        last = m_page->grab();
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
    if (!last.isNull()) {
        m_cover->picture = last;
        m_cover->opacity = 1;
        m_cover->setGeometry(rect());
        m_cover->show();
        m_cover->raise();
        // jumpTo(1) restarts from a fully shown picture even when an earlier fade was still part
        // way down.
        m_fade.jumpTo(1);
        m_fade.animateTo(0, Studio::easeOut(Studio::Durations::sectionFade));
    } else {
        m_fade.jumpTo(0);
        m_cover->hide();
    }
}

void StudioPageStack::resizeEvent(QResizeEvent* event) {
    if (m_page) {
        m_page->setGeometry(rect());
    }
    m_cover->setGeometry(rect());
    QWidget::resizeEvent(event);
}
