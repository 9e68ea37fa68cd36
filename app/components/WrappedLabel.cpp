/*
 * Lays out plain text as wrapped lines that break after runs of spaces and after slashes, and
 * paints them in one colour. Only wrap makes lines. lines() runs it at the widget's width for
 * painting, heightForWidth runs it at any width asked by the layout, and sizeHint takes that
 * height at a fixed preferred width. setText updates the geometry and repaints, while colour and
 * alignment changes only repaint. The context menu copies the whole stored text, not the wrapped
 * lines.
 */
#include "components/WrappedLabel.h"

#include "theme/StudioTheme.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int preferredWidth = 320;

// Pieces that may end a line: each ends after a run of spaces or after a slash.
QStringList pieces(const QString& paragraph) {
    // Example: "a  b/c" gives "a  ", "b/" and "c", because a space followed by another space does
    // not end a piece.
    QStringList out;
    QString piece;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph.at(i);
        piece += c;
        const bool nextIsSpace = i + 1 < paragraph.size() && paragraph.at(i + 1) == u' ';
        if (c == u'/' || (c == u' ' && !nextIsSpace)) {
            out << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) {
        out << piece;
    }
    return out;
}

QString trimmedEnd(QString line) {
    while (line.endsWith(u' ')) {
        line.chop(1);
    }
    return line;
}

} // namespace

WrappedLabel::WrappedLabel(QWidget* parent)
    : QWidget(parent), m_color(Studio::color(Studio::Role::Secondary)) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList WrappedLabel::wrap(const QString& text, const QFontMetricsF& metrics, qreal width) {
    QStringList lines;
    // With a width of at least 1 the fit test never compares against zero or a negative width.
    width = std::max<qreal>(width, 1);
    const auto fits = [&](const QString& s) {
        // Trailing spaces are not measured, so a line may run past the width with spaces that are
        // dropped when it is emitted.
        return metrics.horizontalAdvance(trimmedEnd(s)) <= width;
    };
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        for (QString piece : pieces(paragraph)) {
            if (fits(line + piece)) {
                line += piece;
                continue;
            }
            if (!line.isEmpty()) {
                lines << trimmedEnd(line);
                line.clear();
            }
            // A piece wider than a whole line is cut where the line is full.
            while (!piece.isEmpty() && !fits(piece)) {
                // n starts at 1, so each pass takes at least one character even when that
                // character alone does not fit, and the loop always ends.
                qsizetype n = 1;
                while (n < piece.size() && fits(piece.left(n + 1))) {
                    ++n;
                }
                lines << piece.left(n);
                piece = piece.mid(n);
            }
            line = piece;
        }
        // Each paragraph adds at least one line, so an empty paragraph between two line breaks
        // still takes a row.
        lines << trimmedEnd(line);
    }
    return lines;
}

void WrappedLabel::setText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void WrappedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void WrappedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QStringList WrappedLabel::lines() const {
    return wrap(m_text, QFontMetricsF(font()), width());
}

int WrappedLabel::heightForWidth(int width) const {
    const QFontMetricsF metrics(font());
    // An empty text would still wrap to one empty line, so it is tested first to give a height of
    // 0.
    const qsizetype count = m_text.isEmpty() ? 0 : wrap(m_text, metrics, width).size();
    return int(std::ceil(count * metrics.lineSpacing()));
}

QSize WrappedLabel::sizeHint() const {
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize WrappedLabel::minimumSizeHint() const {
    return {QFontMetrics(font()).averageCharWidth() * 4, QFontMetrics(font()).height()};
}

void WrappedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    const QFontMetricsF metrics(font());
    qreal y = 0;
    for (const QString& line : lines()) {
        const QRectF row(0, y, width(), metrics.lineSpacing());
        // Only the horizontal alignment is used, and each row is as tall as lineSpacing, which
        // matches heightForWidth.
        painter.drawText(row, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}

void WrappedLabel::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("Copy"), this, [this] { QGuiApplication::clipboard()->setText(m_text); });
    menu.exec(event->globalPos());
}
