/*
 * Measures and paints text in which every digit takes the width of the widest digit, and rolls the
 * characters that change. RollingText keeps the shown text, the text it is leaving and a roll
 * value from 0 to 1. setText starts the roll, and paint draws the old line sliding out and the new
 * one sliding in, matching characters from the right. RollingNumberLabel wraps one RollingText in
 * a left-aligned widget and asks for new geometry only when the text's length changes.
 */
#include "components/RollingNumber.h"
#include "theme/StudioText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// The cell is the widest of the ten digits in this font.
qreal digitCell(const QFontMetricsF& fm) {
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c) {
        widest = std::max(widest, fm.horizontalAdvance(QLatin1Char(c)));
    }
    return widest;
}

// Digits take the cell; any other character keeps its own advance.
qreal advance(const QFontMetricsF& fm, QChar c, qreal cell) {
    return c.isDigit() ? cell : fm.horizontalAdvance(c);
}

qreal width(const QFontMetricsF& fm, const QString& text, qreal cell) {
    qreal w = 0;
    for (QChar c : text) {
        w += advance(fm, c, cell);
    }
    return w;
}

// Leading numeric value, for the roll's direction.
double leadingNumber(const QString& text) {
    // Collects the first run of digits and dots: "12 of 40" gives 12, while "1.2.3" fails to parse
    // and gives 0, as does text with no digits.
    QString digits;
    for (QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('.')) {
            digits += c;
        } else if (!digits.isEmpty()) {
            break;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

RollingText::RollingText(QWidget* owner, Studio::Motion motion)
    : QObject(owner), m_motion(std::move(motion)), m_roll(owner, 1.0) {}

void RollingText::setText(const QString& text, bool animated) {
    if (text == m_text) {
        return;
    }
    // The first text, or a change made without animation, jumps straight to rest and forgets any
    // previous text.
    if (animated && !m_text.isEmpty()) {
        // During a roll the outgoing text stays the one the roll began from, so a quick second
        // change doesn't start from a half-drawn figure.
        m_previous = m_roll.isRunning() ? m_previous : m_text;
        // The roll goes up when the new number is at least the old one: 9 to 10 goes up, 10 to 9
        // goes down.
        m_upwards = leadingNumber(text) >= leadingNumber(m_previous);
        m_roll.jumpTo(0);
        m_roll.animateTo(1, m_motion);
    } else {
        m_previous.clear();
        m_roll.jumpTo(1);
    }
    m_text = text;
}

QSizeF RollingText::size(const QFont& font) const {
    const QFontMetricsF fm(font);
    return {std::ceil(width(fm, m_text, digitCell(fm))), std::ceil(fm.height())};
}

void RollingText::paint(QPainter& painter, const QRectF& rect, const QFont& font,
                        const QColor& color, Qt::Alignment alignment) const {
    const QFontMetricsF fm(font);
    const qreal cell = digitCell(fm);
    const qreal t = m_roll.value();
    // A roll is drawn only while the value is below 1 and there is an outgoing text.
    const bool rolling = t < 1 && !m_previous.isEmpty();
    const qreal lineHeight = fm.height();
    // The baseline centres one line's height vertically in rect.
    const qreal baseline = rect.center().y() - lineHeight / 2 + fm.ascent();

    auto startX = [&](const QString& text) {
        const qreal w = width(fm, text, cell);
        if (alignment & Qt::AlignHCenter) {
            return rect.center().x() - w / 2;
        }
        if (alignment & Qt::AlignRight) {
            return rect.right() - w;
        }
        return rect.left();
    };

    painter.save();
    painter.setFont(font);
    // The clip is one cell wider on each side but keeps rect's height, so sliding characters are
    // cut off at its top and bottom.
    painter.setClipRect(rect.adjusted(-cell, 0, cell, 0));
    // Characters are matched from the right, where the units stand.
    auto charAtFromRight = [](const QString& text, int fromRight) {
        const int i = int(text.size()) - 1 - fromRight;
        return i >= 0 ? text.at(i) : QChar();
    };
    auto drawLine = [&](const QString& text, const QString& other, qreal shift, qreal opacity,
                        bool onlyChanged, bool drawSame) {
        qreal x = startX(text);
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const int fromRight = int(text.size()) - 1 - i;
            // A position past the other text's start yields a null QChar, which counts as changed.
            const bool same = charAtFromRight(other, fromRight) == c;
            const qreal w = advance(fm, c, cell);
            if ((same && drawSame) || (!same && onlyChanged)) {
                QColor ink = color;
                // Changed characters fade by opacity; unchanged ones keep the full colour alpha.
                ink.setAlphaF(float(color.alphaF() * (same ? 1.0 : opacity)));
                painter.setPen(ink);
                // A digit is centred in its cell, so narrow digits don't lean left.
                const qreal cx = c.isDigit() ? x + (cell - fm.horizontalAdvance(c)) / 2 : x;
                painter.drawText(QPointF(cx, baseline + (same ? 0 : shift)), QString(c));
            }
            x += w;
        }
    };
    if (!rolling) {
        drawLine(m_text, m_text, 0, 1, false, true);
    } else {
        // The travel is 60% of the line height: with a 20 px line, counting up moves the old digit
        // 12 px up and brings the new one from 12 px below.
        const qreal travel = lineHeight * 0.6 * (m_upwards ? 1 : -1);
        const bool sameWidth = m_text.size() == m_previous.size();
        // Unchanged characters stay put only when the figure keeps its length.
        drawLine(m_previous, sameWidth ? m_text : QString(), -travel * t, 1 - t, true, false);
        drawLine(m_text, sameWidth ? m_previous : QString(), travel * (1 - t), t, true, sameWidth);
    }
    painter.restore();
}

RollingNumberLabel::RollingNumberLabel(const QFont& font, const QColor& color,
                                       Studio::Motion motion, QWidget* parent)
    : QWidget(parent), m_font(font), m_color(color), m_text(this, std::move(motion)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void RollingNumberLabel::setText(const QString& text, bool animated) {
    const QString old = m_text.text();
    // The roll runs only when the label is visible.
    m_text.setText(text, animated && isVisible());
    if (old.size() != text.size()) {
        updateGeometry();
    }
    update();
}

void RollingNumberLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

QSize RollingNumberLabel::sizeHint() const {
    const QSizeF s = m_text.size(m_font);
    // Two spare pixels are added to the text's width.
    return {Studio::saturatingInt(s.width()) + 2, Studio::saturatingInt(s.height())};
}

void RollingNumberLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    m_text.paint(p, QRectF(rect()), m_font, m_color, Qt::AlignLeft);
}
