#pragma once

// The height a wrapped label takes for a text at a width, and the width an unwrapped one
// takes, asked of one hidden label styled like the real ones, so a virtual list knows its
// rows' heights without building them. Answers are kept per text for the last few widths.
// The prototype is a QLabel or a WrappingLabel (which also breaks a word wider than a line).

#include <QHash>
#include <QString>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class QFont;
class QLabel;
class QWidget;
class WrappingLabel;

class LabelMeasure {
public:
    // Takes `prototype` (unparented), styled as the labels it stands for.
    explicit LabelMeasure(QLabel* prototype);
    explicit LabelMeasure(WrappingLabel* prototype);
    ~LabelMeasure();

    int height(const QString& text, int width);
    int width(const QString& text);

    // A text's width on one line, found once so a row can keep it with its values: at a width
    // wider than that, `height(text, fit, width)` is one line without a look-up, so a layout
    // pass over thousands of rows costs a compare each. `anyWidth` for a text that stays on
    // one line however narrow, `wraps` for one that may take more lines at any width.
    static constexpr int anyWidth = -1;
    static constexpr int wraps = std::numeric_limits<int>::max();
    int oneLineWidth(const QString& text);
    // The same for a UTF-8 text, without making a QString of printable ASCII.
    int oneLineWidth(std::string_view utf8);
    // The same for a word's display label (StudioText::displayLabel), an id's made as bytes.
    int displayLabelWidth(const std::string& word);
    int height(const QString& text, int fit, int width);
    // The same, making the text (`text()`, a QString) only when the fit is not enough.
    template <typename MakeText> int height(int fit, int width, MakeText&& text) {
        return fitsOneLine(fit, width) ? lineHeight() : height(text(), width);
    }
    static bool fitsOneLine(int fit, int width) { return fit == anyWidth || fit < width; }
    // The height of one line of the label's text.
    int lineHeight();

private:
    int labelHeight(const QString& text, int width);
    const int* asciiAdvances();
    QFont font() const;
    // Whether the label may take more lines than one; a WrappingLabel always may.
    bool wordWrapped() const;
    // A one-line text's own width as the label lays it out.
    int naturalWidth(const QString& text);

    std::unique_ptr<QLabel> m_label;
    std::unique_ptr<WrappingLabel> m_wrapping; // one of the two is set
    int m_lineHeight = -1;
    std::map<int, QHash<QString, int>> m_heights; // by width
    QHash<QString, int> m_widths;
    QHash<QString, int> m_natural; // a one-line text's width unwrapped
    const int* m_ascii = nullptr;  // each printable ASCII character's own advance, in 1/64 px
};
