#include "pages/kit/LabelMeasure.h"

#include <QLabel>

LabelMeasure::LabelMeasure(QLabel* prototype) : m_label(prototype) {}

LabelMeasure::~LabelMeasure() = default;

int LabelMeasure::height(const QString& text, int width) {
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
    m_label->setText(text);
    const int height =
        m_label->wordWrap() ? m_label->heightForWidth(width) : m_label->sizeHint().height();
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
