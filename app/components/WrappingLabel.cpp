#include "components/WrappingLabel.h"

#include "components/ElidedLabel.h"
#include "theme/StudioTheme.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int widestHint = 480;

// One line as a range of the text.
struct Span {
    qsizetype start;
    qsizetype end;
};

struct Layout {
    QStringList lines;
    bool clamped = false;
};

QString withoutTrailingSpace(QString line, bool anySpace) {
    while (!line.isEmpty() && (anySpace ? line.back().isSpace() : line.back() == u' ')) {
        line.chop(1);
    }
    return line;
}

std::vector<Span> spansAnywhere(const QString& text, const QFont& font, qreal width) {
    std::vector<Span> spans;
    // Hard line breaks in the text start new lines, as they would in a label.
    QString flat = text;
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.push_back({line.textStart(), line.textStart() + line.textLength()});
    }
    layout.endLayout();
    return spans;
}

std::vector<Span> spansAtSpacesAndSlashes(const QString& text, const QFont& font, qreal width) {
    std::vector<Span> spans;
    const QFontMetricsF metrics(font);
    const auto fits = [&](qsizetype from, qsizetype to) {
        return metrics.horizontalAdvance(withoutTrailingSpace(text.mid(from, to - from), false)) <=
               width;
    };
    qsizetype paragraph = 0;
    while (true) {
        const qsizetype breakAt = text.indexOf(u'\n', paragraph);
        const qsizetype end = breakAt < 0 ? text.size() : breakAt;
        qsizetype lineStart = paragraph;
        qsizetype i = paragraph;
        while (i < end) {
            // The next piece that may end a line: it ends after a run of spaces or a slash.
            qsizetype j = i;
            while (j < end) {
                const QChar c = text.at(j++);
                if (c == u'/' || (c == u' ' && (j == end || text.at(j) != u' '))) {
                    break;
                }
            }
            if (fits(lineStart, j)) {
                i = j;
                continue;
            }
            if (i > lineStart) {
                spans.push_back({lineStart, i});
            }
            // A piece wider than a whole line is cut where the line is full.
            while (i < j && !fits(i, j)) {
                qsizetype n = 1;
                while (i + n < j && fits(i, i + n + 1)) {
                    ++n;
                }
                spans.push_back({i, i + n});
                i += n;
            }
            lineStart = i;
            i = j;
        }
        spans.push_back({lineStart, end});
        if (breakAt < 0) {
            break;
        }
        paragraph = breakAt + 1;
    }
    return spans;
}

Layout layOut(const QString& text, const QFont& font, qreal width, WrappingLabel::BreakRule rule,
              int maximumLines) {
    Layout out;
    if (text.isEmpty() || width <= 0) {
        return out;
    }
    const bool anywhere = rule == WrappingLabel::BreakRule::Anywhere;
    const std::vector<Span> spans =
        anywhere ? spansAnywhere(text, font, width) : spansAtSpacesAndSlashes(text, font, width);
    const bool cut = maximumLines > 0 && spans.size() > std::size_t(maximumLines);
    const std::size_t shown = cut ? std::size_t(maximumLines) - 1 : spans.size();
    for (std::size_t i = 0; i < shown; ++i) {
        out.lines << withoutTrailingSpace(text.mid(spans[i].start, spans[i].end - spans[i].start),
                                          anywhere);
    }
    if (cut) {
        // The last line holds the rest of the text on one line, cut at its end.
        const QString rest = text.mid(spans[shown].start).simplified();
        const QString last = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        out.lines << last;
        out.clamped = last != rest;
    }
    return out;
}

} // namespace

WrappingLabel::WrappingLabel(QWidget* parent)
    : WrappingLabel(BreakRule::Anywhere, unlimited, parent) {}

WrappingLabel::WrappingLabel(BreakRule rule, int maximumLines, QWidget* parent)
    : QWidget(parent), m_color(Studio::color(Studio::Role::Secondary)), m_rule(rule),
      m_maximumLines(std::max(0, maximumLines)) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList WrappingLabel::layoutLines(const QString& text, const QFont& font, qreal width,
                                       BreakRule rule, int maximumLines) {
    return layOut(text, font, width, rule, maximumLines).lines;
}

void WrappingLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    textLayoutChanged();
}

void WrappingLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void WrappingLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void WrappingLabel::setBreakRule(BreakRule rule) {
    m_rule = rule;
    textLayoutChanged();
}

void WrappingLabel::setMaximumLines(int lines) {
    m_maximumLines = std::max(0, lines);
    textLayoutChanged();
}

void WrappingLabel::setLineSpacing(qreal extra) {
    m_lineSpacing = extra;
    textLayoutChanged();
}

QStringList WrappingLabel::linesForWidth(int width) const {
    return layoutLines(m_text, font(), width, m_rule, m_maximumLines);
}

bool WrappingLabel::isClamped() const {
    return layOut(m_text, font(), width(), m_rule, m_maximumLines).clamped;
}

int WrappingLabel::heightForWidth(int width) const {
    const qsizetype count = linesForWidth(width).size();
    if (count == 0) {
        return 0;
    }
    return int(
        std::ceil(count * QFontMetricsF(font()).lineSpacing() + (count - 1) * m_lineSpacing));
}

QSize WrappingLabel::sizeHint() const {
    const int width = std::min(QFontMetrics(font()).horizontalAdvance(m_text) + 1, widestHint);
    return {width, heightForWidth(std::max(width, 1))};
}

QSize WrappingLabel::minimumSizeHint() const {
    return {QFontMetrics(font()).averageCharWidth() * 4, 0};
}

void WrappingLabel::updateToolTip() {
    // Only a cut text needs the tooltip; a label with no limit leaves its tooltip alone.
    if (m_maximumLines != unlimited) {
        setToolTip(isClamped() ? ElidedLabel::toolTipFor(m_text) : QString());
    }
}

void WrappingLabel::textLayoutChanged() {
    updateToolTip();
    updateGeometry();
    update();
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    qreal y = 0;
    for (const QString& line : lines()) {
        painter.drawText(QRectF(0, y, width(), lineHeight), int(m_alignment) | Qt::AlignTop, line);
        y += lineHeight + m_lineSpacing;
    }
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
    updateToolTip();
    QWidget::resizeEvent(event);
}

bool WrappingLabel::event(QEvent* event) {
    // A label laid out while hidden had no resize event: judge the cut when the tip is asked for.
    if (event->type() == QEvent::ToolTip) {
        updateToolTip();
    }
    return QWidget::event(event);
}

void WrappingLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        textLayoutChanged();
    }
    QWidget::changeEvent(event);
}

void WrappingLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_offersCopy) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("Copy"), this, [this] { QGuiApplication::clipboard()->setText(m_text); });
    menu.exec(event->globalPos());
}
