/*
 * A translucent card that reports an outcome, centred at the top of its parent and sized to its
 * text. present shows the card with the given text, or hides it when the text is empty. An event
 * filter on the parent re-places the card on every resize while it shows. The close button only
 * emits dismissed; hiding is left to the owner, through another call to present.
 */
#include "shell/window/StudioNotice.h"

#include "components/SymbolTransition.h"
#include "components/WrappingLabel.h"
#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {
// This is the card's own width; the widget adds a shadow margin on each side, so it is at most 452
// wide.
constexpr int noticeWidth = 440;
constexpr int topGap = 64; // below the workspace's toolbar
// The width, in pixels, of the shadow band around the card; it is also the transparent inset that
// paintEvent leaves.
constexpr int shadow = 6;
} // namespace

StudioNotice::StudioNotice(QWidget* parent)
    : QWidget(parent),
      m_message(new WrappingLabel(WrappingLabel::BreakRule::AtSpacesAndSlashes, 3)),
      m_close(new QToolButton) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The notice starts hidden until present gives it text.
    hide();
    auto* row = new QHBoxLayout(this);
    // The margins include the shadow band, so the content sits inside the card that paintEvent
    // draws.
    row->setContentsMargins(shadow + 14, shadow + 10, shadow + 8, shadow + 10);
    row->setSpacing(10);
    row->addWidget(new StudioSymbol(QStringLiteral("checkmark.seal"),
                                    Studio::color(Studio::Role::Accent), 18, this),
                   0, Qt::AlignTop);
    m_message->setFont(Studio::font(Studio::TextStyle::Callout));
    m_message->setColor(Studio::color(Studio::Role::Primary));
    m_message->setSelectable(true);
    m_message->setOffersCopy(true);
    row->addWidget(m_message, 1);
    m_close->setAutoRaise(true);
    m_close->setIcon(Studio::symbolIcon(QStringLiteral("xmark.circle.fill"),
                                        Studio::color(Studio::Role::Secondary)));
    m_close->setIconSize(QSize(14, 14));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    m_close->setFocusPolicy(Qt::NoFocus); // the notice takes no keyboard
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, &StudioNotice::dismissed);
    if (parent) {
        // The parent's resize events reach eventFilter, which keeps the card centred.
        parent->installEventFilter(this);
    }
}

void StudioNotice::present(const QString& text) {
    if (text.isEmpty()) {
        hide();
        return;
    }
    m_message->setText(text);
    show();
    // Raising keeps the card above any sibling shown after it.
    raise();
    followParent();
}

void StudioNotice::followParent() {
    if (!parentWidget()) {
        return;
    }
    const QRect area = parentWidget()->rect();
    // For example, a 1000-wide parent gives width 452 and x = (1000 − 452) / 2 = 274, while a
    // 400-wide parent gives the full 400.
    const int width = std::min(noticeWidth + 2 * shadow, area.width());
    // heightForWidth is -1 for a layout without height-for-width, and then the size hint's height
    // is used instead.
    const int height =
        layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry(area.left() + (area.width() - width) / 2, area.top() + topGap, width, height);
}

bool StudioNotice::eventFilter(QObject* watched, QEvent* event) {
    // A hidden card is skipped, because present places it again when it next shows.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) {
        followParent();
    }
    return QWidget::eventFilter(watched, event);
}

void StudioNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
    const qreal radius = 12;
    // Six rings, each a pixel wider and shifted 2 pixels down, fade from alpha 0.10 at i = 1 to
    // about 0.017 at i = 6.
    for (int i = 1; i <= shadow; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(Studio::color(Studio::Role::Shadow, 0.10 / i));
        p.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
    p.setBrush(Studio::color(Studio::Role::Overlay));
    p.drawRoundedRect(card, radius, radius);
    Studio::strokeInside(p, card, radius, Studio::color(Studio::Role::StrokeStrong));
}
