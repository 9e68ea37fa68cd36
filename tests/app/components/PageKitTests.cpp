// The pieces every page is built from: the adaptive grid.
#include "components/AdaptiveGridLayout.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One row of the table: the layout's width, how many items it holds, the columns expected and the
// width each column should get.
struct GridCase {
    int width;
    int items;
    int columns;
    int columnWidth;
};

TEST(AdaptiveGridLayout, MakesAsManyEqualColumnsAsTheWidthAllows) {
    // The grid is built with a 185 px minimum column and 14 px spacing. Two columns need 185 + 14
    // + 185 = 384 px, so 383 px gives one column. At 800 px, four columns share 800 - 3 * 14 = 758
    // px, giving 189 px each; at 1000 px, five columns share 944 px, giving 188 px each.
    const GridCase cases[] = {
        {100, 4, 1, 100}, // narrower than one column still gives one
        {185, 4, 1, 185}, {383, 4, 1, 383},  {384, 4, 2, 185},
        {800, 4, 4, 189}, {1000, 4, 5, 188}, // more columns than items: the rest stay empty
    };
    for (const auto& c : cases) {
        QWidget host;
        auto* grid = new AdaptiveGridLayout(185, 14, &host);
        QList<QWidget*> cells;
        for (int i = 0; i < c.items; ++i) {
            auto* cell = new QWidget(&host);
            cell->setMinimumHeight(40 + i * 10); // rows take their tallest item
            grid->addWidget(cell);
            cells.append(cell);
        }
        EXPECT_EQ(grid->columnCount(c.width), c.columns) << c.width;
        grid->setGeometry(QRect(0, 0, c.width, 1000));
        EXPECT_EQ(cells[0]->width(), c.columnWidth) << c.width;
        // Rows by ceiling division. Heights grow with the index, so a row's height is that of its
        // last item, plus 14 px before every row but the first. For example, four items in two
        // columns give 50 + (70 + 14) = 134.
        const int rows = (c.items + c.columns - 1) / c.columns;
        int expectedHeight = 0;
        for (int r = 0; r < rows; ++r) {
            const int last = std::min(c.items, (r + 1) * c.columns) - 1;
            expectedHeight += 40 + last * 10 + (r > 0 ? 14 : 0);
        }
        EXPECT_EQ(grid->heightForWidth(c.width), expectedHeight) << c.width;
        if (c.columns >= 2) {
            // The second cell starts one column and one gap to the right, still on the first row.
            EXPECT_EQ(cells[1]->x(), c.columnWidth + 14);
            EXPECT_EQ(cells[1]->y(), 0);
        }
    }
}

TEST(AdaptiveGridLayout, HiddenItemsTakeNoCellAndAnEmptyGridHasNoHeight) {
    QWidget host;
    auto* grid = new AdaptiveGridLayout(100, 10, &host);
    // An empty grid reports no height at all.
    EXPECT_EQ(grid->heightForWidth(500), 0);
    auto* hidden = new QWidget(&host);
    auto* shown = new QWidget(&host);
    shown->setMinimumHeight(30);
    grid->addWidget(hidden);
    grid->addWidget(shown);
    // The item is hidden after it was added, yet the shown item must take the first cell at x = 0,
    // and the height must be its 30 px alone.
    hidden->hide();
    grid->setGeometry(QRect(0, 0, 210, 100));
    EXPECT_EQ(shown->x(), 0);
    EXPECT_EQ(grid->heightForWidth(210), 30);
}

} // namespace
