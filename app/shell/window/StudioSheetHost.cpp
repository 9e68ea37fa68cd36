/*
 * A full-size overlay that hosts one content widget as a sheet over a scrim. present takes the
 * content, replays a slide-in, remembers who had focus the first time it shows, and moves the
 * keyboard to the first field. close deletes the content, hides the overlay and restores that
 * focus. While it is shown, the overlay swallows keys other than Escape (which emits
 * dismissRequested), swallows clicks, and keeps Tab inside the content. Layout follows the
 * parent's resizes, the content's layout requests and each step of the arrival animation.
 */
#include "shell/window/StudioSheetHost.h"
#include "shell/window/OverlayHover.h"
#include "theme/StudioText.h"

#include "theme/StudioTheme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {
// The sheet starts this many pixels above its resting place and slides down as the arrival
// animation goes from 0 to 1.
constexpr int slide = 18;
constexpr double arrivalSeconds = 0.22;
} // namespace

// Arrival starts at 1, so nothing is offset or faded before the first present.
StudioSheetHost::StudioSheetHost(QWidget* parent) : QWidget(parent), m_arrival(this, 1.0) {
    setAttribute(Qt::WA_TranslucentBackground);
    // StrongFocus lets the overlay itself hold the keyboard, so its keyPressEvent can catch
    // Escape.
    setFocusPolicy(Qt::StrongFocus);
    hide();
    if (parent) {
        parent->installEventFilter(this);
    }
    connect(&m_arrival, &AnimatedValue::valueChanged, this, [this] { layoutContent(); });
}

void StudioSheetHost::present(QWidget* content) {
    // Replacing content deletes the previous widget later, not at once.
    if (m_content) {
        m_content->deleteLater();
    }
    m_content = content;
    // A null content works like close.
    if (!content) {
        close();
        return;
    }
    content->setParent(this);
    // The filter lets the content's layout requests resize it.
    content->installEventFilter(this);
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    // Jumping to 0 first replays the entrance on every present, even when the sheet is already
    // shown.
    m_arrival.jumpTo(0);
    m_arrival.animateTo(1, Studio::easeOut(arrivalSeconds));
    layoutContent();
    content->show();
    // The return focus is recorded only when the overlay was hidden, so swapping content while it
    // shows keeps the original widget.
    if (isHidden()) {
        m_returnFocus = QApplication::focusWidget();
        show();
        shell::endHoverBehind(this);
    }
    raise();
    focusFirstField();
}

QWidget* StudioSheetHost::firstField() const {
    if (!m_content) {
        return nullptr;
    }
    // The first control that Tab would reach: labels and frames take no keyboard.
    for (QWidget* w = m_content->nextInFocusChain(); w && w != m_content;
         w = w->nextInFocusChain()) {
        if (m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            w->isVisibleTo(m_content) && w->isEnabled() && !w->focusProxy()) {
            return w;
        }
    }
    return nullptr;
}

void StudioSheetHost::focusFirstField() {
    if (QWidget* first = firstField()) {
        first->setFocus(Qt::TabFocusReason);
    } else if (m_content) {
        m_content->setFocus(Qt::OtherFocusReason);
    }
}

void StudioSheetHost::close() {
    if (m_content) {
        // The content is hidden now because deleteLater removes it only later.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (!isHidden()) {
        hide();
        // Focus goes back to the widget recorded when present last showed the overlay.
        if (m_returnFocus) {
            m_returnFocus->setFocus(Qt::OtherFocusReason);
        }
    }
}

QRect StudioSheetHost::contentRect() const {
    if (!m_content) {
        return {};
    }
    // The preferred size is raised to both minimums and capped at the maximum.
    QSize size = m_content->sizeHint()
                     .expandedTo(m_content->minimumSizeHint())
                     .expandedTo(m_content->minimumSize())
                     .boundedTo(m_content->maximumSize());
    if (m_content->hasHeightForWidth()) {
        size.setHeight(m_content->heightForWidth(size.width()));
    }
    // A 12-pixel margin is kept on each side of the window.
    size = size.boundedTo(this->size() - QSize(24, 24));
    const int x = (width() - size.width()) / 2;
    // For example, a 900-tall overlay and a 300-tall sheet give a resting y of 200; at arrival 0
    // the sheet sits 18 higher, at 182.
    const int restingY = std::max(12, (height() - size.height()) / 3);
    const int y = restingY - Studio::saturatingInt(std::round(slide * (1 - m_arrival.value())));
    return {QPoint(x, y), size};
}

void StudioSheetHost::layoutContent() {
    if (m_content) {
        m_content->setGeometry(contentRect());
    }
    update();
}

bool StudioSheetHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) {
        setGeometry(parentWidget()->rect());
        layoutContent();
    }
    // When the content asks for a new layout, the sheet is resized to match.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        layoutContent();
    }
    return QWidget::eventFilter(watched, event);
}

void StudioSheetHost::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit dismissRequested();
        return;
    }
    // Accepted keys go no further, so no key reaches the widgets behind the sheet.
    event->accept();
}

void StudioSheetHost::mousePressEvent(QMouseEvent* event) {
    // Clicks outside the sheet go nowhere, as under a modal sheet.
    event->accept();
}

// Tab and Backtab walk the sheet's own controls round and round, never the workspace behind.
bool StudioSheetHost::focusNextPrevChild(bool next) {
    // Without content, Tab is swallowed, not passed to the window.
    if (!m_content) {
        return true;
    }
    QWidget* start = QApplication::focusWidget();
    if (!start || !m_content->isAncestorOf(start)) {
        start = m_content;
    }
    for (QWidget* w = start;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        // Going round the chain without a match leaves focus where it is.
        if (!w || w == start) {
            return true;
        }
        if (m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void StudioSheetHost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The scrim's opacity follows the arrival animation, so it fades in as the sheet slides down.
    p.fillRect(rect(), Studio::color(Studio::Role::Scrim, m_arrival.value()));
    if (!m_content) {
        return;
    }
    const QRectF r = QRectF(m_content->geometry());
    // Ten shadow rings grow wider sideways and lower down, and fade in with the arrival.
    for (int i = 1; i <= 10; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(Studio::color(Studio::Role::Shadow, 0.06 * m_arrival.value() / i));
        p.drawRoundedRect(r.adjusted(-i * 1.5, -i + 4, i * 1.5, i * 2 + 4), 12 + i, 12 + i);
    }
    p.setBrush(Studio::color(Studio::Role::Overlay));
    p.drawRect(r);
    Studio::strokeInside(p, r.adjusted(-1, -1, 1, 1), 1, Studio::color(Studio::Role::StrokeStrong));
}
