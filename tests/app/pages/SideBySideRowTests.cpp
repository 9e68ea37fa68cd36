/*
 * Checks that SideBySideRow puts two panels next to each other when the row is wide and stacks
 * them when it is narrow, and that a word-wrapped panel gets the height its width needs in both
 * layouts. The page is first made wide and then narrowed. After each resize the test waits for the
 * row to reach the new width before it checks any geometry.
 */
#include "ShellTestHelpers.h"

#include "pages/kit/SideBySideRow.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QWidget* wrappedPanel(int width) {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    // Sixty repeated words wrap, so the label's height depends on the width it is given.
    auto* label = new QLabel(QString(QStringLiteral("word ")).repeated(60), panel);
    label->setWordWrap(true);
    column->addWidget(label);
    // Zero leaves the width free for the row to set.
    if (width > 0) {
        panel->setFixedWidth(width);
    }
    return panel;
}

TEST(SideBySideRow, StacksBelowItsWidthAndGivesWrappedTextItsHeight) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    QWidget* leading = wrappedPanel(0);
    QWidget* trailing = wrappedPanel(200);
    auto* row = new SideBySideRow(leading, trailing, 300);
    layout->addWidget(row);
    layout->setAlignment(Qt::AlignTop); // as the page frame's column: rows sized by their hint
    EXPECT_EQ(row->sideBySideWidth(), 516);

    page.resize(800, 900);
    page.show();
    ASSERT_TRUE(shelltest::waitUntil([&] { return row->width() > 700; }));
    EXPECT_FALSE(row->isStacked());
    EXPECT_EQ(trailing->geometry().right(), row->width() - 1);
    EXPECT_EQ(trailing->y(), 0);
    EXPECT_EQ(trailing->height(), trailing->heightForWidth(200));
    EXPECT_GE(row->height(), trailing->height());

    page.resize(420, 900);
    ASSERT_TRUE(shelltest::waitUntil([&] { return row->width() < 420; }));
    // waitUntil only proves the resize reached the row, so spinFor gives the stacked layout time
    // to settle before it is measured.
    shelltest::spinFor(50);
    EXPECT_TRUE(row->isStacked());
    EXPECT_EQ(leading->width(), row->width());
    EXPECT_EQ(trailing->x(), 0);
    EXPECT_EQ(trailing->width(), 200);
    EXPECT_EQ(trailing->y(), leading->height() + 16);
    EXPECT_EQ(trailing->height(), trailing->heightForWidth(200));
    EXPECT_GE(row->height(), trailing->geometry().bottom() + 1) << "the panel is cut off";
}

} // namespace
