#include "pages/kit/LabelMeasure.h"

#include <QLabel>

#include <cmath>

namespace {
// A plain text the label lays out as one line whatever it says.
bool isOneLine(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return false;
        }
    }
    return true;
}
// A text with no break opportunity (letters, digits and a few marks only, as shot ids are)
// stays on one line however narrow the label.
bool isUnbreakable(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u':';
        if (!plain) {
            return false;
        }
    }
    return !text.isEmpty();
}
} // namespace

LabelMeasure::LabelMeasure(QLabel* prototype) : m_label(prototype) {}

LabelMeasure::~LabelMeasure() = default;

int LabelMeasure::labelHeight(const QString& text, int width) {
    m_label->setText(text);
    return m_label->wordWrap() ? m_label->heightForWidth(width) : m_label->sizeHint().height();
}

int LabelMeasure::lineHeight() {
    if (m_lineHeight < 0) {
        m_label->setText(QStringLiteral("X"));
        m_lineHeight = m_label->sizeHint().height();
    }
    return m_lineHeight;
}

int LabelMeasure::oneLineWidth(const QString& text) {
    if (!m_label->wordWrap()) {
        return isOneLine(text) ? anyWidth : wraps;
    }
    // An id never wraps. Printable ASCII holds no line break, which the pass summing its
    // advances finds out on the way.
    if (isUnbreakable(text)) {
        return anyWidth;
    }
    const int bound = text.isEmpty() ? -1 : asciiWidthBound(text);
    if (bound >= 0) {
        return bound;
    }
    if (!isOneLine(text)) {
        return wraps;
    }
    auto natural = m_natural.constFind(text);
    if (natural == m_natural.constEnd()) {
        natural = m_natural.insert(text, m_label->fontMetrics().horizontalAdvance(text));
    }
    return *natural;
}

int LabelMeasure::asciiWidthBound(const QString& text) {
    // Shaping a text costs tens of microseconds, too much for thousands of rows; the sum of
    // its characters' own advances, with room for kerning, is never narrower. A width
    // between the two is measured exactly by the height look-up.
    constexpr int unit = 64; // advances in 1/64 px, summed as integers
    if (m_ascii.empty()) {
        const QFontMetricsF metrics(m_label->font());
        m_ascii.resize(0x7f - 0x20);
        for (char16_t c = 0x20; c < 0x7f; ++c) {
            m_ascii[c - 0x20] = int(std::ceil(metrics.horizontalAdvance(QString(QChar(c))) * unit));
        }
    }
    const int* advances = m_ascii.data();
    qint64 sum = 0;
    for (const QChar c : text) {
        const unsigned index = unsigned(c.unicode()) - 0x20u;
        if (index >= 0x7f - 0x20) {
            return -1; // tabs, controls and the rest of Unicode are shaped
        }
        sum += advances[index];
    }
    return int(std::ceil(double(sum) / unit * 1.05)) + 2;
}

int LabelMeasure::height(const QString& text, int fit, int width) {
    return fitsOneLine(fit, width) ? lineHeight() : height(text, width);
}

int LabelMeasure::height(const QString& text, int width) {
    if (!m_label->wordWrap() && !isOneLine(text)) {
        return labelHeight(text, width);
    }
    // A text narrower than the width stays on one line at any width; its natural width is
    // kept whatever the width, so most texts cost one look-up per layout pass.
    if (fitsOneLine(oneLineWidth(text), width)) {
        return lineHeight();
    }
    auto at = m_heights.find(width);
    if (at == m_heights.end()) {
        // A layout asks at two or three widths (with and without the scroll bar); a window
        // resize brings new ones.
        if (m_heights.size() >= 4) {
            m_heights.clear();
        }
        at = m_heights.emplace(width, QHash<QString, int>()).first;
    }
    QHash<QString, int>& heights = at->second;
    const auto found = heights.constFind(text);
    if (found != heights.constEnd()) {
        return *found;
    }
    int height = 0;
    if (text.isEmpty() || m_label->minimumWidth() > 0) {
        height = labelHeight(text, width);
    } else {
        // What a plain-text QLabel without margins or indent does for its height, without
        // the cost of setting its text.
        height = m_label->fontMetrics()
                     .boundingRect(0, 0, width, 2000,
                                   Qt::AlignLeft | Qt::TextExpandTabs | Qt::TextWordWrap, text)
                     .height();
    }
    heights.insert(text, height);
    return height;
}

int LabelMeasure::width(const QString& text) {
    const auto found = m_widths.constFind(text);
    if (found != m_widths.constEnd()) {
        return *found;
    }
    m_label->setText(text);
    const int width = m_label->sizeHint().width();
    m_widths.insert(text, width);
    return width;
}
