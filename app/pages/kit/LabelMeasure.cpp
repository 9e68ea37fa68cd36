#include "pages/kit/LabelMeasure.h"

#include "components/WrappingLabel.h"
#include "theme/StudioText.h"

#include <QHash>
#include <QLabel>
#include <QTextLayout>

#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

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
unsigned unit(QChar c) {
    return c.unicode();
}
unsigned unit(char c) {
    return static_cast<unsigned char>(c);
}
// A text with no break opportunity (letters, digits and a few marks only, as shot ids are)
// stays on one line however narrow the label.
template <typename Text> bool isUnbreakable(const Text& text) {
    for (const auto c : text) {
        const unsigned u = unit(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '.' || u == '_' || u == ':';
        if (!plain) {
            return false;
        }
    }
    return std::size(text) != 0;
}
// The sum of a printable-ASCII text's own advances (in 1/64 px, from `advances`, indexed from
// the space), with room for kerning, or -1 for a text with any other character. Shaping a
// text costs tens of microseconds, too much for thousands of rows; this bound is never
// narrower, and a width between the two is measured exactly by the height look-up.
template <typename Text> int asciiBound(const Text& text, const int* advances) {
    constexpr int unit64 = 64;
    qint64 sum = 0;
    for (const auto c : text) {
        const unsigned index = unit(c) - 0x20u;
        if (index >= 0x7f - 0x20) {
            return -1; // tabs, controls and the rest of Unicode are shaped
        }
        sum += advances[index];
    }
    return int(std::ceil(double(sum) / unit64 * 1.05)) + 2;
}
} // namespace

LabelMeasure::LabelMeasure(QLabel* prototype) : m_label(prototype) {}

LabelMeasure::LabelMeasure(WrappingLabel* prototype) : m_wrapping(prototype) {}

LabelMeasure::~LabelMeasure() = default;

QFont LabelMeasure::font() const {
    return m_wrapping ? m_wrapping->font() : m_label->font();
}

bool LabelMeasure::wordWrapped() const {
    return m_wrapping || m_label->wordWrap();
}

int LabelMeasure::labelHeight(const QString& text, int width) {
    if (m_wrapping) {
        return m_wrapping->heightOf(text, width);
    }
    m_label->setText(text);
    return m_label->wordWrap() ? m_label->heightForWidth(width) : m_label->sizeHint().height();
}

int LabelMeasure::lineHeight() {
    if (m_lineHeight < 0) {
        if (m_wrapping) {
            m_lineHeight = m_wrapping->heightOf(QStringLiteral("X"), 1000);
        } else {
            m_label->setText(QStringLiteral("X"));
            m_lineHeight = m_label->sizeHint().height();
        }
    }
    return m_lineHeight;
}

int LabelMeasure::naturalWidth(const QString& text) {
    auto natural = m_natural.constFind(text);
    if (natural != m_natural.constEnd()) {
        return *natural;
    }
    int width = 0;
    if (m_wrapping) {
        // As the label's own layout shapes it, tabs and all; a line that wide holds it.
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        width = int(std::ceil(line.isValid() ? line.naturalTextWidth() : 0)) + 1;
    } else {
        width = m_label->fontMetrics().horizontalAdvance(text);
    }
    return *m_natural.insert(text, width);
}

int LabelMeasure::oneLineWidth(const QString& text) {
    if (!wordWrapped()) {
        return isOneLine(text) ? anyWidth : wraps;
    }
    // An id never wraps in a QLabel; a WrappingLabel breaks it where the line ends. Printable
    // ASCII holds no line break, which the pass summing its advances finds out on the way.
    if (m_label && isUnbreakable(text)) {
        return anyWidth;
    }
    const int bound = text.isEmpty() ? -1 : asciiBound(text, asciiAdvances());
    if (bound >= 0) {
        return bound;
    }
    // A QLabel's tab stops are its own: a text with a tab is measured whole.
    const bool labelTab = m_label && text.contains(u'\t');
    return isOneLine(text) && !labelTab ? naturalWidth(text) : wraps;
}

int LabelMeasure::oneLineWidth(std::string_view utf8) {
    // Printable ASCII, as ids and most notes are, is measured from its bytes; anything else
    // is made a QString first.
    if (!utf8.empty()) {
        if (!wordWrapped()) {
            if (utf8.find_first_of("\n\r\xe2") == std::string_view::npos) {
                return anyWidth; // no line break, nor U+2028 or U+2029
            }
        } else if (m_label && isUnbreakable(utf8)) {
            return anyWidth;
        } else if (const int bound = asciiBound(utf8, asciiAdvances()); bound >= 0) {
            return bound;
        }
    }
    return oneLineWidth(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

int LabelMeasure::displayLabelWidth(const std::string& word) {
    const std::optional<std::string> label = StudioText::asciiDisplayLabel(word);
    return label ? oneLineWidth(std::string_view(*label))
                 : oneLineWidth(StudioText::displayLabel(word));
}

const int* LabelMeasure::asciiAdvances() {
    if (!m_ascii) {
        // Shaping 95 characters costs a page build a third of a millisecond per label style;
        // the table depends on the font alone, so every measure of one font shares it.
        static QHash<QString, std::vector<int>> byFont;
        const QFont font = this->font();
        std::vector<int>& advances = byFont[font.key()];
        if (advances.empty()) {
            const QFontMetricsF metrics(font);
            advances.resize(0x7f - 0x20);
            for (char16_t c = 0x20; c < 0x7f; ++c) {
                advances[c - 0x20] =
                    int(std::ceil(metrics.horizontalAdvance(QString(QChar(c))) * 64));
            }
        }
        m_ascii = advances.data();
    }
    return m_ascii;
}

int LabelMeasure::height(const QString& text, int fit, int width) {
    return fitsOneLine(fit, width) ? lineHeight() : height(text, width);
}

int LabelMeasure::height(const QString& text, int width) {
    if (!wordWrapped() && !isOneLine(text)) {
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
    if (m_wrapping || text.isEmpty() || m_label->minimumWidth() > 0) {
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
    QWidget* label = m_label ? static_cast<QWidget*>(m_label.get()) : m_wrapping.get();
    if (m_label) {
        m_label->setText(text);
    } else {
        m_wrapping->setText(text);
    }
    const int width = label->sizeHint().width();
    m_widths.insert(text, width);
    return width;
}
