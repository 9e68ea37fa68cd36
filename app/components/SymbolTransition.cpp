#include "components/SymbolTransition.h"

#include "theme/StudioIcons.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal replaceFloor = 0.45; // the scale a glyph leaves at and arrives from
constexpr qreal pulseFloor = 0.35;   // the dimmest opacity of a pulse
// A frame is drawn only once the dimming has moved this far since the one shown: finer
// steps than this cannot be told apart on a glyph this small.
constexpr qreal pulseStep = 1.0 / 32;

qreal easeOutCubic(qreal t) {
    const qreal u = 1 - std::clamp<qreal>(t, 0, 1);
    return 1 - u * u * u;
}
} // namespace

SymbolTransition::SymbolTransition(QWidget* owner)
    : QObject(owner), m_owner(owner), m_replace(owner, 1.0) {}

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

qreal SymbolTransition::pulseLevelAt(double seconds) {
    // One smooth beat a period, down to the dimmest and back: even steps between frames, so
    // a few frames a second read as a steady breath.
    constexpr double twoPi = 6.283185307179586;
    const double phase = std::fmod(std::max(0.0, seconds), Studio::Durations::pulse);
    return (1 - std::cos(twoPi * phase / Studio::Durations::pulse)) / 2;
}

qreal SymbolTransition::fadingLevelAt(double seconds, qreal from) {
    return from * (1 - easeOutCubic(seconds / (Studio::Durations::pulse / 4)));
}

void SymbolTransition::setPulsing(bool pulsing) {
    if (pulsing == m_pulsing) {
        return;
    }
    m_pulsing = pulsing;
    if (!pulsing) {
        m_fadeFrom = m_pulseLevel;
    }
    m_pulseClock.start();
    if (pulsing || m_pulseLevel > 0) {
        m_pulseTimer.start(1000 / pulseFramesPerSecond, Qt::PreciseTimer, this);
    }
}

void SymbolTransition::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_pulseTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const double seconds = double(m_pulseClock.nsecsElapsed()) / 1e9;
    qreal level = m_pulsing ? pulseLevelAt(seconds) : fadingLevelAt(seconds, m_fadeFrom);
    const bool faded = !m_pulsing && level <= 0;
    if (faded) {
        level = 0;
        m_pulseTimer.stop();
    }
    if (!faded && std::abs(level - m_pulseLevel) < pulseStep) {
        return;
    }
    m_pulseLevel = level;
    if (!m_owner) {
        return;
    }
    if (m_painted.isEmpty()) {
        m_owner->update();
    } else {
        // The glyph's spot and its antialiased rim, nothing around it.
        m_owner->update(m_painted.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void SymbolTransition::drawGlyph(QPainter& painter, const QRectF& rect, const QString& symbol,
                                 const QColor& color, qreal scale, qreal opacity) const {
    if (symbol.isEmpty() || opacity <= 0) {
        return;
    }
    const QPointF c = rect.center();
    const QSizeF s = rect.size() * scale;
    const QRectF at(c - QPointF(s.width() / 2, s.height() / 2), s);
    const QTransform device = painter.deviceTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF onDevice = device.mapRect(at);
    const bool whole = device.type() <= QTransform::TxTranslate && qFuzzyCompare(ratio, 1.0) &&
                       onDevice.width() == onDevice.height() &&
                       onDevice.topLeft() == onDevice.topLeft().toPoint();
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    if (whole && m_pulseLevel > 0) {
        // A pulse frame: the glyph from its pixmap, the same pixels as drawing it here.
        const int side = int(onDevice.width());
        const QString key = symbol + QLatin1Char('|') + color.name(QColor::HexArgb) +
                            QLatin1Char('|') + QString::number(side);
        if (key != m_pulseFrameKey) {
            m_pulseFrame = Studio::symbolPixmap(symbol, color, side);
            m_pulseFrameKey = key;
        }
        painter.drawPixmap(at.topLeft(), m_pulseFrame);
    } else {
        Studio::paintSymbol(painter, at, symbol, color);
    }
    painter.restore();
}

void SymbolTransition::paint(QPainter& painter, const QRectF& rect) const {
    m_painted = painter.worldTransform().mapRect(rect);
    const qreal t = m_replace.value();
    const qreal pulseOpacity = 1.0 - (1.0 - pulseFloor) * m_pulseLevel;
    if (t < 1 && !m_previous.isEmpty()) {
        // The old glyph leaves in the first half, the new one arrives over the whole run.
        const qreal out = std::min<qreal>(1, t * 2);
        drawGlyph(painter, rect, m_previous, m_previousColor, 1 - (1 - replaceFloor) * out,
                  (1 - out) * pulseOpacity);
        drawGlyph(painter, rect, m_symbol, m_color, replaceFloor + (1 - replaceFloor) * t,
                  t * pulseOpacity);
    } else {
        drawGlyph(painter, rect, m_symbol, m_color, 1, pulseOpacity);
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
