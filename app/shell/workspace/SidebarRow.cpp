/*
 * A button for one section. It paints a rounded fill, the section's symbol and title, and a
 * capsule with the badge count when the count is 1 or more. The setters store their value and only
 * schedule a repaint. Entering and leaving animate m_hover between 0 and 1, and paintEvent reads
 * its current value on each frame, so the hover tint fades in and out.
 */
#include "shell/workspace/SidebarRow.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QPainter>

SidebarRow::SidebarRow(reelyard::StudioSection section, QWidget* parent)
    : QAbstractButton(parent), m_section(section), m_hover(this, 0.0) {
    setText(reelyard::title(section));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // a click hands the keyboard to the page it opens
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void SidebarRow::setBadge(int badge) {
    m_badge = badge;
    update();
}

QSize SidebarRow::sizeHint() const {
    return {180, QFontMetrics(Studio::font(Studio::TextStyle::Body)).height() + 14};
}

void SidebarRow::enterEvent(QEnterEvent* event) {
    m_hover.animateTo(1, Studio::easeOut(Studio::Durations::hover));
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent* event) {
    m_hover.animateTo(0, Studio::easeOut(Studio::Durations::hover));
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // Selection wins over hover: a selected row always fills at 0.09, while an unselected one
    // fades between 0 and 0.05 as the pointer comes and goes.
    const qreal fill = m_selected ? 0.09 : 0.05 * m_hover.value();
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::color(Studio::Role::Glass, fill));
    p.drawRoundedRect(r, 8, 8);
    if (Studio::showsFocusRing(this)) {
        Studio::paintFocusRing(p, r, 8);
    }

    const QRectF symbol(10, (height() - 15) / 2.0, 20, 15);
    Studio::paintSymbol(p, symbol, reelyard::symbol(m_section),
                        Studio::color(m_selected ? Studio::Role::Accent : Studio::Role::Secondary));
    QFont font =
        Studio::font(Studio::TextStyle::Body, m_selected ? QFont::DemiBold : QFont::Normal);
    p.setFont(font);
    p.setPen(Studio::color(m_selected ? Studio::Role::Primary : Studio::Role::Secondary));
    qreal right = width() - 10;
    // A badge of 0 or less draws nothing, and the title keeps the full width.
    if (m_badge >= 1) {
        QFont badgeFont = Studio::font(Studio::TextStyle::Caption2, QFont::DemiBold);
        const QString count = QString::number(m_badge);
        const QFontMetricsF metrics(badgeFont);
        // The capsule hugs the count with 6 pixels on each side and 2 above and below, ending 10
        // pixels from the right edge. At width 180 with a text advance of 14: left = 170 - 14 - 12
        // = 144, and its width is 26.
        const QRectF capsule(right - metrics.horizontalAdvance(count) - 12,
                             (height() - metrics.height() - 4) / 2.0,
                             metrics.horizontalAdvance(count) + 12, metrics.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Studio::color(Studio::Role::Accent, 0.22));
        p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        p.setFont(badgeFont);
        p.setPen(Studio::color(Studio::Role::Accent));
        p.drawText(capsule, Qt::AlignCenter, count);
        // The title's box ends 6 pixels short of the capsule.
        right = capsule.left() - 6;
        // The badge changed the font and pen; the row's own font and pen must be restored before
        // the title is drawn.
        p.setFont(font);
        p.setPen(Studio::color(m_selected ? Studio::Role::Primary : Studio::Role::Secondary));
    }
    // The title starts at x 40, clear of the symbol drawn at x 10..30.
    p.drawText(QRectF(40, 0, right - 40, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
