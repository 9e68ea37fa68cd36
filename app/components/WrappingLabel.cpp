#include "components/WrappingLabel.h"

#include "components/ElidedLabel.h"
#include "theme/StudioTheme.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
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
    std::vector<qsizetype> starts; // where each line starts in the text
    bool clamped = false;
};

// One drawn line shaped as the painter shapes it, for the x of a cursor position and back.
class LineShape {
public:
    LineShape(const QString& text, const QFont& font) : m_layout(text, font) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_layout.endLayout();
    }
    qreal width() const { return m_line.isValid() ? m_line.naturalTextWidth() : 0; }
    qreal x(qsizetype column) const { return m_line.isValid() ? m_line.cursorToX(int(column)) : 0; }
    qsizetype column(qreal x) const { return m_line.isValid() ? m_line.xToCursor(x) : 0; }

private:
    QTextLayout m_layout;
    QTextLine m_line;
};

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

QString withoutTrailingSpace(QString line, bool anySpace) {
    while (!line.isEmpty() && (anySpace ? line.back().isSpace() : line.back() == u' ')) {
        line.chop(1);
    }
    return line;
}

// Lines past `most` (when not 0) are not laid out: a cut text needs only to know there are more.
std::vector<Span> spansAnywhere(const QString& text, const QFont& font, qreal width,
                                std::size_t most) {
    if (most > 0) {
        // A cut text needs only its first lines, laid out from a prefix that holds them
        // (hardly a character is narrower than a pixel); should the last line reach the
        // prefix's end, the prefix was short, and the whole text is laid out.
        const qsizetype prefix = qsizetype(most) * (qsizetype(width) + 2) + 16;
        if (prefix < text.size()) {
            std::vector<Span> spans = spansAnywhere(text.left(prefix), font, width, most);
            if (spans.size() >= most && spans.back().end + 8 < prefix) {
                return spans;
            }
        }
    }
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
        if (most > 0 && spans.size() >= most) {
            break;
        }
    }
    layout.endLayout();
    return spans;
}

std::vector<Span> spansAtSpacesAndSlashes(const QString& text, const QFont& font, qreal width,
                                          std::size_t most) {
    std::vector<Span> spans;
    const QFontMetricsF metrics(font);
    const auto fits = [&](qsizetype from, qsizetype to) {
        while (to > from && text.at(to - 1) == u' ') {
            --to;
        }
        // Hardly a character is narrower than a pixel: a run longer than the width in pixels
        // does not fit, and is not shaped to learn it.
        if (to - from > qsizetype(width) + 1) {
            return false;
        }
        return metrics.horizontalAdvance(text.mid(from, to - from)) <= width;
    };
    qsizetype paragraph = 0;
    while (true) {
        const qsizetype breakAt = text.indexOf(u'\n', paragraph);
        const qsizetype end = breakAt < 0 ? text.size() : breakAt;
        // A paragraph that fits is its one line: measured once, not once for each piece.
        if (fits(paragraph, end)) {
            spans.push_back({paragraph, end});
            if (breakAt < 0 || (most > 0 && spans.size() >= most)) {
                break;
            }
            paragraph = breakAt + 1;
            continue;
        }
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
            if (most > 0 && spans.size() >= most) {
                return spans;
            }
            // A piece wider than a whole line is cut where the line is full.
            while (i < j && !fits(i, j)) {
                qsizetype n = 1;
                while (i + n < j && fits(i, i + n + 1)) {
                    ++n;
                }
                spans.push_back({i, i + n});
                i += n;
                if (most > 0 && spans.size() >= most) {
                    return spans;
                }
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
    // One line past the limit tells that the text is cut.
    const std::size_t most = maximumLines > 0 ? std::size_t(maximumLines) + 1 : 0;
    const std::vector<Span> spans = anywhere ? spansAnywhere(text, font, width, most)
                                             : spansAtSpacesAndSlashes(text, font, width, most);
    const bool cut = maximumLines > 0 && spans.size() > std::size_t(maximumLines);
    const std::size_t shown = cut ? std::size_t(maximumLines) - 1 : spans.size();
    for (std::size_t i = 0; i < shown; ++i) {
        out.lines << withoutTrailingSpace(text.mid(spans[i].start, spans[i].end - spans[i].start),
                                          anywhere);
        out.starts.push_back(spans[i].start);
    }
    if (cut) {
        // The last line holds the rest of the text on one line, cut at its end. Hardly a
        // character is narrower than a pixel, so a line holds fewer characters than its width
        // in pixels; a longer rest is cut there first (a long text costs what a line costs).
        const qsizetype lineChars = qsizetype(width) + 1;
        const qsizetype from = spans[shown].start;
        // The rest simplified as QString::simplified does, up to one character past a line.
        QString rest;
        bool space = false;
        qsizetype i = from;
        for (; i < text.size() && rest.size() <= lineChars; ++i) {
            const QChar c = text.at(i);
            if (c.isSpace()) {
                space = !rest.isEmpty();
                continue;
            }
            if (space) {
                rest += u' ';
                space = false;
            }
            rest += c;
        }
        if (i < text.size()) {
            rest += QChar(0x2026); // what follows is not shown, even where this much fits
        }
        const QString last = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        out.lines << last;
        out.starts.push_back(from);
        out.clamped = last != rest || i < text.size();
    }
    return out;
}

} // namespace

struct WrappingLabel::Cache {
    std::vector<std::pair<int, Layout>> widths; // the newest first
    // The text's width on one line, or -1 for a text that is not one plain line (or too long
    // to be worth shaping whole); not known yet while unset.
    std::optional<qreal> natural;

    void clear() {
        widths.clear();
        natural.reset();
    }
    qreal naturalWidth(const WrappingLabel& label) {
        if (!natural) {
            const QString& text = label.m_text;
            const bool plain = !text.isEmpty() && text.size() <= 2 * widestHint &&
                               std::none_of(text.begin(), text.end(), [](QChar c) {
                                   return c == u'\n' || c == u'\r' || c == u'\t' ||
                                          c == QChar::LineSeparator ||
                                          c == QChar::ParagraphSeparator;
                               });
            natural = plain ? QFontMetricsF(label.font()).horizontalAdvance(text) : -1;
        }
        return *natural;
    }

    // Valid until the next call.
    const Layout& at(const WrappingLabel& label, int width) {
        const auto found = std::find_if(widths.begin(), widths.end(), [width](const auto& entry) {
            return entry.first == width;
        });
        if (found != widths.end()) {
            return found->second;
        }
        if (widths.size() >= 4) {
            widths.pop_back();
        }
        // A plain line with room to spare is that one line: a row of a list lays its labels out
        // at a few widths, and most of its texts fit.
        const qreal oneLine = naturalWidth(label);
        Layout layout;
        if (oneLine >= 0 && oneLine + 1 <= width) {
            layout.lines << withoutTrailingSpace(
                label.m_text, label.m_rule == WrappingLabel::BreakRule::Anywhere);
            layout.starts.push_back(0);
        } else {
            layout = layOut(label.m_text, label.font(), width, label.m_rule, label.m_maximumLines);
        }
        widths.emplace(widths.begin(), width, std::move(layout));
        return widths.front().second;
    }
};

// The drawn lines as one text, which the selection indexes: each line followed by what the
// text holds between it and the next line (the spaces or the line break a line ended on), so a
// copied selection is the text as stored, and only a cut last line differs from it.
struct WrappingLabel::Shown {
    QStringList lines;
    std::vector<qsizetype> offsets;
    QString text;
};

WrappingLabel::WrappingLabel(QWidget* parent)
    : WrappingLabel(BreakRule::Anywhere, unlimited, parent) {}

WrappingLabel::WrappingLabel(BreakRule rule, int maximumLines, QWidget* parent)
    : QWidget(parent), m_color(Studio::color(Studio::Role::Secondary)), m_rule(rule),
      m_maximumLines(std::max(0, maximumLines)), m_cache(std::make_unique<Cache>()) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappingLabel::~WrappingLabel() = default;

WrappingLabel* WrappingLabel::styled(const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setFont(font);
    label->setColor(color);
    return label;
}

QStringList WrappingLabel::layoutLines(const QString& text, const QFont& font, qreal width,
                                       BreakRule rule, int maximumLines) {
    return layOut(text, font, width, rule, maximumLines).lines;
}

bool WrappingLabel::cutsText(const QString& text, const QFont& font, qreal width, BreakRule rule,
                             int maximumLines) {
    return layOut(text, font, width, rule, maximumLines).clamped;
}

void WrappingLabel::setText(const QString& text) {
    m_copyText = QString();
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_anchor = m_cursor = 0;
    m_dragging = false;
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
    return m_cache->at(*this, width).lines;
}

bool WrappingLabel::isClamped() const {
    return m_cache->at(*this, width()).clamped;
}

int WrappingLabel::heightForWidth(int width) const {
    return heightOfLines(m_cache->at(*this, width).lines.size());
}

int WrappingLabel::heightOf(const QString& text, int width) const {
    return heightOfLines(layOut(text, font(), width, m_rule, m_maximumLines).lines.size());
}

int WrappingLabel::heightOfLines(qsizetype count) const {
    if (count == 0) {
        return 0;
    }
    return int(
        std::ceil(count * QFontMetricsF(font()).lineSpacing() + (count - 1) * m_lineSpacing));
}

QSize WrappingLabel::sizeHint() const {
    // No more than the widest hint's worth of characters is measured (hardly a character is
    // narrower than a pixel), so a long text costs what a line costs.
    const qreal natural = m_cache->naturalWidth(*this);
    const QString head = m_text.size() > widestHint ? m_text.left(widestHint + 1) : m_text;
    const int width = std::min(natural >= 0 ? int(std::ceil(natural)) + 1
                                            : QFontMetrics(font()).horizontalAdvance(head) + 1,
                               widestHint);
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
    m_cache->clear();
    updateToolTip();
    updateGeometry();
    update();
}

WrappingLabel::Shown WrappingLabel::shown() const {
    const Layout& layout = m_cache->at(*this, width());
    Shown out;
    out.lines = layout.lines;
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        out.offsets.push_back(out.text.size());
        out.text += layout.lines[i];
        if (i + 1 < layout.lines.size()) {
            const qsizetype end = layout.starts[i] + layout.lines[i].size();
            out.text += m_text.mid(end, layout.starts[i + 1] - end);
        }
    }
    return out;
}

qreal WrappingLabel::lineLeft(qreal lineWidth) const {
    if (m_alignment & Qt::AlignHCenter) {
        return (width() - lineWidth) / 2;
    }
    if (m_alignment & Qt::AlignRight) {
        return width() - lineWidth;
    }
    return 0;
}

qsizetype WrappingLabel::positionAt(const QPointF& point) const {
    const Shown s = shown();
    if (s.lines.isEmpty()) {
        return 0;
    }
    // The space between two lines belongs to the line above it.
    const qreal pitch = QFontMetricsF(font()).lineSpacing() + m_lineSpacing;
    const int line = std::clamp(int(std::floor(point.y() / pitch)), 0, int(s.lines.size()) - 1);
    const LineShape shape(s.lines[line], font());
    return s.offsets[line] + shape.column(point.x() - lineLeft(shape.width()));
}

void WrappingLabel::setSelectable(bool selectable) {
    if (selectable == m_selectable) {
        return;
    }
    m_selectable = selectable;
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    if (selectable) {
        setCursor(Qt::IBeamCursor);
    } else {
        unsetCursor();
        clearSelection();
    }
}

bool WrappingLabel::hasSelectedText() const {
    // A narrower cut last line can leave the ends of a selection past the drawn text.
    return m_anchor != m_cursor && !selectedText().isEmpty();
}

QString WrappingLabel::selectedText() const {
    const QString text = shown().text;
    const qsizetype from = std::min(std::min(m_anchor, m_cursor), text.size());
    const qsizetype to = std::min(std::max(m_anchor, m_cursor), text.size());
    return text.mid(from, to - from);
}

void WrappingLabel::select(qsizetype anchor, qsizetype cursor) {
    if (anchor != m_anchor || cursor != m_cursor) {
        m_anchor = anchor;
        m_cursor = cursor;
        update();
    }
}

void WrappingLabel::selectAll() {
    if (m_selectable) {
        select(0, shown().text.size());
    }
}

void WrappingLabel::clearSelection() {
    select(m_cursor, m_cursor);
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    const int flags = int(m_alignment) | Qt::AlignTop;
    const Shown s = shown();
    const qsizetype from = std::min(m_anchor, m_cursor);
    const qsizetype to = std::max(m_anchor, m_cursor);
    qreal y = 0;
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        const QString& line = s.lines[i];
        const QRectF box(0, y, width(), lineHeight);
        painter.setPen(m_color);
        painter.drawText(box, flags, line);
        const qsizetype start = std::clamp(from - s.offsets[i], qsizetype(0), line.size());
        const qsizetype end = std::clamp(to - s.offsets[i], qsizetype(0), line.size());
        if (start < end) {
            // The selected run on the highlight, in the highlighted text colour.
            const LineShape shape(line, font());
            const qreal left = lineLeft(shape.width());
            const QRectF marked(QPointF(left + shape.x(start), y),
                                QPointF(left + shape.x(end), y + lineHeight));
            painter.save();
            painter.fillRect(marked, palette().color(QPalette::Highlight));
            painter.setClipRect(marked);
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(box, flags, line);
            painter.restore();
        }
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
    if (event->type() == QEvent::ShortcutOverride && m_selectable) {
        // Copying a selection and selecting all are the label's, not a window shortcut's.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Copy) && hasSelectedText()) ||
            key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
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
    if (!m_offersCopy && !m_selectable) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy"), this, [this] {
        QGuiApplication::clipboard()->setText(hasSelectedText()     ? selectedText()
                                              : m_copyText.isNull() ? m_text
                                                                    : m_copyText);
    });
    if (m_selectable) {
        copy->setShortcut(QKeySequence::Copy);
        copy->setEnabled(hasSelectedText() || m_offersCopy);
        QAction* all = menu.addAction(tr("Select All"), this, &WrappingLabel::selectAll);
        all->setShortcut(QKeySequence::SelectAll);
    }
    menu.exec(event->globalPos());
}

void WrappingLabel::mousePressEvent(QMouseEvent* event) {
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position());
    select(event->modifiers() & Qt::ShiftModifier ? m_anchor : at, at);
    m_dragging = true;
    event->accept();
}

void WrappingLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    select(m_anchor, positionAt(event->position()));
    event->accept();
}

void WrappingLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection); // for a middle-click paste
    }
    event->accept();
}

void WrappingLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QString text = shown().text;
    qsizetype at = positionAt(event->position());
    // The word the click fell in; a click just after a word's end takes that word.
    if ((at == text.size() || !isWordCharacter(text.at(at))) && at > 0 &&
        isWordCharacter(text.at(at - 1))) {
        --at;
    }
    if (at >= text.size()) {
        event->accept();
        return;
    }
    qsizetype from = at;
    qsizetype to = at + 1;
    if (isWordCharacter(text.at(at))) {
        while (from > 0 && isWordCharacter(text.at(from - 1))) {
            --from;
        }
        while (to < text.size() && isWordCharacter(text.at(to))) {
            ++to;
        }
    }
    select(from, to);
    m_dragging = true; // the release that follows offers the word for a middle-click paste
    event->accept();
}

void WrappingLabel::keyPressEvent(QKeyEvent* event) {
    if (m_selectable) {
        if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
            QGuiApplication::clipboard()->setText(selectedText());
            return;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            selectAll();
            return;
        }
    }
    // Anything else, Ctrl+C with nothing selected too, is for the widgets around the label.
    QWidget::keyPressEvent(event);
}

void WrappingLabel::focusOutEvent(QFocusEvent* event) {
    // Selecting elsewhere drops this selection; its own context menu or another window keeps it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        clearSelection();
    }
    QWidget::focusOutEvent(event);
}
