/*
 * Wraps plain text to a width and caps it at a line count, eliding the last line when text
 * remains. The static clampLines does the breaking, and linesForWidth, heightForWidth and
 * paintEvent all go through it, so the measured height and the drawn lines come from the same
 * break. Text and font changes call updateGeometry so an owning layout asks for a new height.
 */
#include "components/ClampedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

ClampedLabel::ClampedLabel(int maximumLines, QWidget* parent)
    : QWidget(parent), m_color(palette().color(QPalette::WindowText)),
      m_maximumLines(std::max(1, maximumLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

void ClampedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

QStringList ClampedLabel::linesForWidth(int width) const {
    return clampLines(m_text, font(), width, m_maximumLines);
}

QStringList ClampedLabel::clampLines(const QString& text, const QFont& font, int width,
                                     int maximumLines) {
    QStringList lines;
    // Empty text or a width of zero or less gives no lines, which heightForWidth turns into a
    // height of 0.
    if (text.isEmpty() || width <= 0) {
        return lines;
    }
    maximumLines = std::max(1, maximumLines);
    const QFontMetricsF metrics(font);
    // Hard line breaks in the text start new lines, as they would in a label.
    QString flat = text;
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // On the last allowed line the whole remaining text is taken, not just this line's share,
        // so a cut can end in an ellipsis.
        if (lines.size() + 1 == maximumLines) {
            const QString rest = flat.mid(line.textStart());
            const bool more = line.textStart() + line.textLength() < flat.size();
            if (more) {
                QString tail = rest;
                // The remainder is folded to one line and its whitespace collapsed before eliding,
                // so breaks and runs of spaces do not end up inside the elided line.
                tail.replace(QChar::LineSeparator, u' ');
                lines.append(metrics.elidedText(tail.simplified(), Qt::ElideRight, width));
            } else {
                lines.append(rest.trimmed());
            }
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightForWidth(int width) const {
    const int count = int(linesForWidth(width).size());
    // Rounded up so a fractional line spacing never clips the last line. For example, 3 lines at
    // 15.4 px give 46.2, which becomes 47.
    return count == 0 ? 0 : int(std::ceil(QFontMetricsF(font()).lineSpacing() * count));
}

QSize ClampedLabel::sizeHint() const {
    // Prefers the single-line width of the text, capped at 480 px, and the height the text wraps
    // to at that width.
    const int width = std::min(QFontMetrics(font()).horizontalAdvance(m_text) + 1, 480);
    return {width, heightForWidth(std::max(width, 1))};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {QFontMetrics(font()).averageCharWidth() * 4, QFontMetrics(font()).lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    qreal y = metrics.ascent();
    for (const QString& line : linesForWidth(width())) {
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
}

void ClampedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
