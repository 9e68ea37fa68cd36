#pragma once

// A grid of equal columns: as many columns of at least `minimumColumnWidth` as the width
// allows (at least one), `spacing` between columns and rows, each row as high as its tallest
// item for the column width. Plans have tens of cards, so every item is a real widget.

#include <QLayout>
#include <QList>

class AdaptiveGridLayout : public QLayout {
public:
    AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    int minimumColumnWidth() const { return m_minimumColumnWidth; }
    int columnCount(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_minimumColumnWidth;
    int m_spacing;
};
