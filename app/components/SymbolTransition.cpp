#include "components/SymbolTransition.h"

#include "theme/StudioIcons.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qreal replaceFloor = 0.45; // the scale a glyph leaves at and arrives from
constexpr qreal pulseFloor = 0.35;   // the dimmest opacity of a pulse
} // namespace

SymbolTransition::SymbolTransition(QWidget* owner)
    : QObject(owner), m_owner(owner), m_replace(owner, 1.0), m_pulse(owner, 0.0) {
    connect(&m_pulse, &AnimatedValue::finished, this, [this] {
        if (m_pulsing) {
            m_pulse.animateTo(m_pulse.value() > 0.5 ? 0 : 1,
                              Studio::easeOut(Studio::Durations::pulse / 2));
        }
    });
}

void SymbolTransition::set(const QString& symbol, const QColor& color, bool animated) {
    const bool changed = symbol != m_symbol;
    if (changed && animated && !m_symbol.isEmpty()) {
        m_previous = m_symbol;
        m_previousColor = m_color;
        m_replace.jumpTo(0);
        m_replace.animateTo(1, Studio::easeOut(Studio::Durations::symbolReplace));
    }
    m_symbol = symbol;
    m_color = color;
    if (m_owner) {
        m_owner->update();
    }
}

void SymbolTransition::setPulsing(bool pulsing) {
    if (pulsing == m_pulsing) {
        return;
    }
    m_pulsing = pulsing;
    if (pulsing) {
        m_pulse.animateTo(1, Studio::easeOut(Studio::Durations::pulse / 2));
    } else {
        m_pulse.animateTo(0, Studio::easeOut(Studio::Durations::pulse / 4));
    }
}

void SymbolTransition::paint(QPainter& painter, const QRectF& rect) const {
    const qreal t = m_replace.value();
    const qreal pulseOpacity = 1.0 - (1.0 - pulseFloor) * m_pulse.value();
    auto draw = [&](const QString& symbol, const QColor& color, qreal scale, qreal opacity) {
        if (symbol.isEmpty() || opacity <= 0) {
            return;
        }
        painter.save();
        painter.setOpacity(painter.opacity() * opacity * pulseOpacity);
        const QPointF c = rect.center();
        const QSizeF s = rect.size() * scale;
        Studio::paintSymbol(painter, QRectF(c - QPointF(s.width() / 2, s.height() / 2), s), symbol,
                            color);
        painter.restore();
    };
    if (t < 1 && !m_previous.isEmpty()) {
        // The old glyph leaves in the first half, the new one arrives over the whole run.
        const qreal out = std::min<qreal>(1, t * 2);
        draw(m_previous, m_previousColor, 1 - (1 - replaceFloor) * out, 1 - out);
        draw(m_symbol, m_color, replaceFloor + (1 - replaceFloor) * t, t);
    } else {
        draw(m_symbol, m_color, 1, 1);
    }
}

StudioSymbol::StudioSymbol(const QString& symbol, const QColor& color, int pixelSize,
                           QWidget* parent)
    : QWidget(parent), m_size(pixelSize), m_transition(this) {
    m_transition.set(symbol, color, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StudioSymbol::setSymbol(const QString& symbol, const QColor& color, bool animated) {
    m_transition.set(symbol, color, animated);
}

void StudioSymbol::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    m_transition.paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}
