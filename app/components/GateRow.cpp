/*
 * Paints one gate: a tinted circle with a symbol, the gate's name and a state label, all chosen by
 * look from the status. A status change is animated by m_spring running from 0 to 1, and
 * paintEvent blends from the m_from values toward the new look at the spring's current value.
 * setStatus first folds the on-screen blend into the m_from values, so a change that arrives
 * mid-animation starts from what is shown instead of jumping.
 */
#include "components/GateRow.h"

#include <QPainter>

namespace {
// Pixel sizes for the badge circle's diameter, the glyph box side, the gap before the text, the
// vertical padding and the gap between name and state lines.
constexpr int badge = 24;
constexpr int glyph = 11;
constexpr int gap = 10;
constexpr int padV = 3;
constexpr int lineGap = 1;

QFont nameFont() {
    return Studio::font(Studio::TextStyle::Caption, QFont::DemiBold);
}
QFont stateFont() {
    return Studio::font(Studio::TextStyle::Caption2);
}
} // namespace

GateRow::GateRow(const QString& name, QWidget* parent)
    : QWidget(parent), m_name(name), m_symbol(this), m_spring(this, 1.0) {
    // The from values start at the no-status look, which is also what look returns while m_status
    // is empty.
    const Look initial = look(std::nullopt);
    m_fromTint = Studio::color(initial.tint);
    m_fromLabel = initial.statusLabel;
    m_symbol.set(initial.symbol, m_fromTint, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

GateRow::Look GateRow::look(const std::optional<QString>& status) {
    if (status && *status == u"approved") {
        return {Studio::Role::Pass, QStringLiteral("checkmark"), QStringLiteral("Approved")};
    }
    if (status && *status == u"pending") {
        return {Studio::Role::Accent, QStringLiteral("hand.raised.fill"),
                QStringLiteral("Awaiting you")};
    }
    return {Studio::Role::Secondary, QStringLiteral("lock.fill"), QStringLiteral("Upcoming")};
}

void GateRow::setStatus(const std::optional<QString>& status, bool animated) {
    const Look before = look(m_status);
    const qreal t = m_spring.value();
    // Captures the tint shown at the current spring value t, computed the same way paintEvent
    // does, so an interrupted change carries on from there.
    m_fromTint = Studio::mix(m_fromTint, Studio::color(before.tint), t);
    // circleOpacity still reflects the old status here. From 0.10 toward 0.16 at t 0.5 this gives
    // 0.13.
    m_fromCircle = m_fromCircle + (circleOpacity() - m_fromCircle) * t;
    m_fromLabel = before.statusLabel;
    m_status = status;
    const Look after = look(status);
    m_symbol.set(after.symbol, Studio::color(after.tint), animated);
    if (animated) {
        // Restarting at 0 makes the blend run from the captured values to the new look.
        m_spring.jumpTo(0);
        m_spring.animateTo(1, Studio::spring(Studio::Durations::gateRailSpring));
    } else {
        m_spring.jumpTo(1);
    }
    update();
}

QSize GateRow::sizeHint() const {
    const QFontMetrics name(nameFont());
    const QFontMetrics state(stateFont());
    const int text = std::max(name.horizontalAdvance(m_name),
                              state.horizontalAdvance(QStringLiteral("Awaiting you")));
    // Tall enough for the badge or for the two text lines, whichever is larger. The width reserves
    // room for "Awaiting you" as the state label.
    const int height = std::max(badge, name.height() + lineGap + state.height());
    return {badge + gap + text, height + 2 * padV};
}

QSize GateRow::minimumSizeHint() const {
    return {badge + gap, sizeHint().height()};
}

void GateRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_spring.value();
    const Look now = look(m_status);
    const QColor tint = Studio::mix(m_fromTint, Studio::color(now.tint), t);
    const qreal circle = m_fromCircle + (circleOpacity() - m_fromCircle) * t;

    const QRectF badgeRect(0, (height() - badge) / 2.0, badge, badge);
    QColor fill = tint;
    // The circle's opacity scales the tint's own alpha, so a translucent role colour stays
    // proportionally faint.
    fill.setAlphaF(float(tint.alphaF() * circle));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(badgeRect);
    const QRectF glyphRect(badgeRect.center() - QPointF(glyph / 2.0, glyph / 2.0),
                           QSizeF(glyph, glyph));
    m_symbol.paint(p, glyphRect);

    const QFontMetricsF name(nameFont());
    const QFontMetricsF state(stateFont());
    const qreal x = badge + gap;
    const qreal block = name.height() + lineGap + state.height();
    const qreal top = (height() - block) / 2;
    const qreal w = width() - x;
    p.setFont(nameFont());
    p.setPen(Studio::color(Studio::Role::Primary));
    p.drawText(QRectF(x, top, w, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
               name.elidedText(m_name, Qt::ElideRight, w));
    p.setFont(stateFont());
    const QRectF stateRect(x, top + name.height() + lineGap, w, state.height());
    const QColor ink = Studio::color(Studio::Role::Tertiary);
    // While the spring runs and the label text differs, the old label fades out as the new one
    // fades in. At t 0.25 they draw at 75% and 25% of the ink's alpha.
    if (t < 1 && m_fromLabel != now.statusLabel) {
        QColor old = ink;
        old.setAlphaF(float(ink.alphaF() * (1 - t)));
        p.setPen(old);
        p.drawText(stateRect, Qt::AlignLeft | Qt::AlignVCenter, m_fromLabel);
        QColor fresh = ink;
        fresh.setAlphaF(float(ink.alphaF() * t));
        p.setPen(fresh);
    } else {
        p.setPen(ink);
    }
    p.drawText(stateRect, Qt::AlignLeft | Qt::AlignVCenter, now.statusLabel);
}
