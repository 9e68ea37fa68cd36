/*
 * Shows plain text wrapped to the widget's width, with m_lineSpacing added between lines. A single
 * layout routine both measures and paints: heightForWidth runs it without a painter, and
 * paintEvent runs it with one at the widget's width, so the measured lines match the drawn ones.
 * Text and font changes call updateGeometry so the parent asks for the height again.
 */
#include "pages/kit/ParagraphLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

ParagraphLabel::ParagraphLabel(qreal lineSpacing, QWidget* parent)
    : QWidget(parent), m_color(palette().color(QPalette::WindowText)), m_lineSpacing(lineSpacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ParagraphLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

void ParagraphLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

qreal ParagraphLabel::layout(int width, QPainter* painter) const {
    if (m_text.isEmpty() || width <= 0) {
        return 0;
    }
    QString flat = m_text;
    // QTextLayout breaks lines at QChar::LineSeparator, so each newline still starts a new line
    // within one layout.
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout text(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(option);
    const qreal leading = QFontMetricsF(font()).lineSpacing();
    qreal y = 0;
    int lines = 0;
    text.beginLayout();
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += leading + m_lineSpacing;
        ++lines;
    }
    text.endLayout();
    if (painter) {
        painter->setPen(m_color);
        text.draw(painter, QPointF(0, 0));
    }
    // Spacing is added after every line, so the last line's is taken back: three lines at 16 px
    // leading with 4 px spacing give 60 − 4 = 56.
    return lines == 0 ? 0 : y - m_lineSpacing;
}

int ParagraphLabel::heightForWidth(int width) const {
    return int(std::ceil(layout(width, nullptr)));
}

QSize ParagraphLabel::sizeHint() const {
    // The preferred width is the text on one line, capped at 480 px so a long paragraph wraps.
    const int width = std::min(QFontMetrics(font()).horizontalAdvance(m_text) + 1, 480);
    return {width, heightForWidth(std::max(width, 1))};
}

QSize ParagraphLabel::minimumSizeHint() const {
    return {QFontMetrics(font()).averageCharWidth() * 4, 0};
}

void ParagraphLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    layout(width(), &painter);
}

void ParagraphLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
