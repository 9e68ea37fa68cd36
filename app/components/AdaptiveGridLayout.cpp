/*
 * Lays items out in rows of equal-width columns, with the column count taken from the available
 * width. One private pass, arrange, serves both measuring and placing. heightForWidth calls it
 * with apply false to get a height, and setGeometry calls it with apply true to also set each
 * item's rectangle. Items keep their insertion order in m_items, and the destructor deletes every
 * item still held.
 */
#include "components/AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget* parent)
    : QLayout(parent), m_minimumColumnWidth(std::max(1, minimumColumnWidth)),
      m_spacing(std::max(0, spacing)) {
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

int AdaptiveGridLayout::columnCount(int width) const {
    // n columns need n minimum widths plus n-1 gaps, so adding one spacing to the width turns the
    // fit into a plain division. Example: width 500, minimum 150 and spacing 10 give 510/160 = 3
    // columns, since 3 take 470 and 4 would take 630.
    return std::max(1, (width + m_spacing) / (m_minimumColumnWidth + m_spacing));
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

int AdaptiveGridLayout::count() const {
    return int(m_items.size());
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations AdaptiveGridLayout::expandingDirections() const {
    return Qt::Horizontal;
}

int AdaptiveGridLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize AdaptiveGridLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    return {m_minimumColumnWidth + m.left() + m.right(), heightForWidth(m_minimumColumnWidth)};
}

QSize AdaptiveGridLayout::sizeHint() const {
    const int width = 2 * m_minimumColumnWidth + m_spacing;
    return {width, heightForWidth(width)};
}

void AdaptiveGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int columns = columnCount(area.width());
    // The width left after the gaps is shared equally and rounded down. Width 500, 3 columns and
    // spacing 10 give (500-20)/3 = 160.
    const int columnWidth = std::max(1, (area.width() - (columns - 1) * m_spacing) / columns);
    int y = area.top();
    int shown = 0;
    QList<QLayoutItem*> row;
    auto placeRow = [&] {
        int height = 0;
        for (QLayoutItem* item : row) {
            const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                    : item->sizeHint().height();
            height = std::max({height, h, item->minimumSize().height()});
        }
        if (apply) {
            for (int i = 0; i < row.size(); ++i) {
                row[i]->setGeometry(
                    QRect(area.left() + i * (columnWidth + m_spacing), y, columnWidth, height));
            }
        }
        y += height + m_spacing;
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        // Items that report empty, such as hidden widgets, take no cell, so the next shown item
        // fills their place.
        if (item->isEmpty()) {
            continue;
        }
        row.append(item);
        ++shown;
        if (row.size() == columns) {
            placeRow();
        }
    }
    if (!row.isEmpty()) {
        placeRow();
    }
    const QMargins m = contentsMargins();
    // Each placed row added a trailing spacing, so one is taken back. With nothing shown the
    // content height is 0 rather than minus the spacing.
    const int content = shown == 0 ? 0 : y - m_spacing - area.top();
    return content + m.top() + m.bottom();
}
