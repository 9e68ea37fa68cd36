/*
 * Paints one line of text, optionally led by a symbol, shortened with the current elide mode to
 * the width left after the symbol. shownText is worked out from the current width on each paint,
 * so a resize needs no extra state. Setters that change the text or symbol also refresh the size
 * hint.
 */
#include "components/ElidedLabel.h"

#include "theme/StudioIcons.h"
#include "theme/StudioTheme.h"

#include <QPainter>
#include <QTextDocument>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QWidget(parent), m_color(Studio::color(Studio::Role::Secondary)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString ElidedLabel::toolTipFor(const QString& text) {
    // A tooltip is read as rich text only when it looks like markup; such a text is escaped and
    // kept with its spaces and breaks, any other is shown as it stands.
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void ElidedLabel::setText(const QString& text) {
    m_text = text;
    setToolTip(toolTipFor(text));
    updateGeometry();
    update();
}

void ElidedLabel::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    m_mode = mode;
    update();
}

int ElidedLabel::symbolSpace() const {
    // The symbol takes a square one font height wide plus a 5 px gap. With no symbol the text
    // starts at x 0.
    return m_symbol.isEmpty() ? 0 : fontMetrics().height() + 5;
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(m_text, m_mode, std::max(0, width() - symbolSpace()));
}

QSize ElidedLabel::sizeHint() const {
    return {symbolSpace() + fontMetrics().horizontalAdvance(m_text) + 2, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    // Leaves room for three ellipsis characters, so a squeezed label still shows that something is
    // cut.
    return {symbolSpace() + fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3,
            fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (!m_symbol.isEmpty()) {
        // The symbol is two pixels smaller than the line height and centred vertically.
        const int side = fontMetrics().height() - 2;
        Studio::paintSymbol(painter, QRectF(0, (height() - side) / 2.0, side, side), m_symbol,
                            m_color);
        x = symbolSpace();
    }
    painter.setPen(m_color);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownText());
}
