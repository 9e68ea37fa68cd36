#pragma once

// The height a wrapped label takes for a text at a width, and the width an unwrapped one
// takes, asked of one hidden label styled like the real ones, so a virtual list knows its
// rows' heights without building them. Answers are kept per text for the last few widths.

#include <QHash>
#include <QString>

#include <map>
#include <memory>

class QLabel;

class LabelMeasure {
public:
    // Takes `prototype` (unparented), styled as the labels it stands for.
    explicit LabelMeasure(QLabel* prototype);
    ~LabelMeasure();

    int height(const QString& text, int width);
    int width(const QString& text);

private:
    int labelHeight(const QString& text, int width);
    int lineHeight();

    std::unique_ptr<QLabel> m_label;
    int m_lineHeight = -1;
    std::map<int, QHash<QString, int>> m_heights; // by width
    QHash<QString, int> m_widths;
    QHash<QString, int> m_natural; // a one-line text's width unwrapped
};
