/*
 * Draws a rounded track split into equal segments and keeps one segment's value selected. Clicks
 * and the Left and Right keys all go through setValue, which ignores values that no segment has
 * and emits valueChanged only when the value really changes. segmentRect supplies the geometry
 * that both painting and hit-testing use.
 */
#include "components/SegmentedControl.h"

#include "theme/StudioTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal radius = 7;
constexpr int inset = 2;
} // namespace

SegmentedControl::SegmentedControl(QList<Segment> segments, QWidget* parent)
    : QWidget(parent), m_segments(std::move(segments)) {
    if (!m_segments.isEmpty()) {
        // The first segment starts selected; an empty list leaves the value at 0 with nothing
        // selected.
        m_value = m_segments.first().value;
    }
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(Studio::font(Studio::TextStyle::Callout, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int SegmentedControl::indexOf(int value) const {
    // On duplicate values the first matching segment wins.
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i].value == value) {
            return i;
        }
    }
    return -1;
}

void SegmentedControl::setValue(int value) {
    if (indexOf(value) < 0 || value == m_value) {
        return;
    }
    m_value = value;
    update();
    emit valueChanged(value);
}

QRect SegmentedControl::segmentRect(int index) const {
    if (m_segments.isEmpty()) {
        return {};
    }
    const int n = int(m_segments.size());
    // Integer division spreads the leftover pixels: a 104 px control with 3 segments has 100 px
    // inside, split at 2, 35, 68 and 102, giving widths of 33, 33 and 34.
    const int x0 = inset + (width() - 2 * inset) * index / n;
    const int x1 = inset + (width() - 2 * inset) * (index + 1) / n;
    return {x0, inset, x1 - x0, height() - 2 * inset};
}

QSize SegmentedControl::sizeHint() const {
    int widest = 0;
    for (const Segment& s : m_segments) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(s.label));
    }
    // Each segment gets the widest label plus 16 px, so the equal-width segments fit every label.
    return {int(m_segments.size()) * (widest + 16) + 2 * inset, fontMetrics().height() + 14};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Studio::color(Studio::Role::Raised));
    // The outer radius is the inner radius plus the inset, so the selected pill's corners follow
    // the track's.
    p.drawRoundedRect(all, radius + inset, radius + inset);
    Studio::strokeInside(
        p, all, radius + inset,
        Studio::color(Studio::showsFocusRing(this) ? Studio::Role::Accent : Studio::Role::Stroke));
    const int selected = indexOf(m_value);
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRect r = segmentRect(i);
        if (i == selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(Studio::color(Studio::Role::Glass, 0.14));
            p.drawRoundedRect(QRectF(r), radius, radius);
        } else if (i > 0 && i - 1 != selected) {
            p.setPen(Studio::color(Studio::Role::Separator));
            p.drawLine(r.left(), r.top() + 6, r.left(), r.bottom() - 6);
        }
        p.setPen(Studio::color(i == selected ? Studio::Role::Primary : Studio::Role::Secondary));
        p.drawText(r, Qt::AlignCenter, m_segments[i].label);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < m_segments.size(); ++i) {
        // A click in the inset border, outside every segment, changes nothing.
        if (segmentRect(i).contains(event->position().toPoint())) {
            setValue(m_segments[i].value);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    const int index = indexOf(m_value);
    // Left on the first segment and Right on the last go to QWidget, as do all other keys.
    if (event->key() == Qt::Key_Left && index > 0) {
        setValue(m_segments[index - 1].value);
    } else if (event->key() == Qt::Key_Right && index + 1 < m_segments.size()) {
        setValue(m_segments[index + 1].value);
    } else {
        QWidget::keyPressEvent(event);
    }
}
