// The pieces every page is built from: the adaptive grid and the clamped label.
#include "components/AdaptiveGridLayout.h"
#include "components/ClampedLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct GridCase {
    int width;
    int items;
    int columns;
    int columnWidth;
};

TEST(AdaptiveGridLayout, MakesAsManyEqualColumnsAsTheWidthAllows) {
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
        const int rows = (c.items + c.columns - 1) / c.columns;
        int expectedHeight = 0;
        for (int r = 0; r < rows; ++r) {
            const int last = std::min(c.items, (r + 1) * c.columns) - 1;
            expectedHeight += 40 + last * 10 + (r > 0 ? 14 : 0);
        }
        EXPECT_EQ(grid->heightForWidth(c.width), expectedHeight) << c.width;
        if (c.columns >= 2) {
            EXPECT_EQ(cells[1]->x(), c.columnWidth + 14);
            EXPECT_EQ(cells[1]->y(), 0);
        }
    }
}

TEST(AdaptiveGridLayout, HiddenItemsTakeNoCellAndAnEmptyGridHasNoHeight) {
    QWidget host;
    auto* grid = new AdaptiveGridLayout(100, 10, &host);
    EXPECT_EQ(grid->heightForWidth(500), 0);
    auto* hidden = new QWidget(&host);
    auto* shown = new QWidget(&host);
    shown->setMinimumHeight(30);
    grid->addWidget(hidden);
    grid->addWidget(shown);
    hidden->hide();
    grid->setGeometry(QRect(0, 0, 210, 100));
    EXPECT_EQ(shown->x(), 0);
    EXPECT_EQ(grid->heightForWidth(210), 30);
}

TEST(ClampedLabel, WrapsToAtMostItsLinesAndElidesTheLast) {
    ClampedLabel label(2);
    const QFontMetrics metrics(label.font());
    const int width = metrics.horizontalAdvance(QStringLiteral("word word word")) + 2;

    label.setText(QStringLiteral("word"));
    EXPECT_EQ(label.linesForWidth(width), QStringList{QStringLiteral("word")});
    EXPECT_EQ(label.heightForWidth(width), metrics.lineSpacing());

    label.setText(QStringLiteral("word word word word word word word word word"));
    const QStringList lines = label.linesForWidth(width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("word word word"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), width);
    EXPECT_EQ(label.heightForWidth(width), 2 * metrics.lineSpacing());

    // Exactly as many lines as allowed: nothing is cut.
    label.setText(QStringLiteral("word word word word word"));
    EXPECT_FALSE(label.linesForWidth(width).join(u' ').contains(QChar(0x2026)));

    // Markup stays text.
    label.setText(QStringLiteral("<b>a & b</b>"));
    EXPECT_EQ(label.linesForWidth(1000), QStringList{QStringLiteral("<b>a & b</b>")});

    label.setText(QString());
    EXPECT_EQ(label.heightForWidth(width), 0);
}

} // namespace
