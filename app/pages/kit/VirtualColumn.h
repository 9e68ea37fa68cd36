#pragma once

// A column of rows of varying height inside a page's scroll area, where only the rows in or
// next to the visible band exist as widgets. Each row's height comes from its values (the
// page's `height`), kept with prefix sums, so a list of thousands costs what a screenful
// costs. Widgets leaving the band go back to a pool and are refilled for the rows that come
// in; the row holding the keyboard focus stays until the focus leaves it.
//
//   column->setRows({height, make, fill, focusTarget});
//   column->setCount(int(values.size()), &changed);

#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

class QScrollArea;

class VirtualColumn : public QWidget {
    Q_OBJECT
public:
    struct Rows {
        // The height of row `index` at `width`, from its values alone.
        std::function<int(int index, int width)> height;
        // An empty row widget, child of `parent`.
        std::function<QWidget*(QWidget* parent)> make;
        // Shows row `index` on `row`; a row showing the same values already changes nothing.
        std::function<void(QWidget* row, int index)> fill;
        // The row's widget that takes Tab focus, or none; kept in row order.
        std::function<QWidget*(QWidget* row)> focusTarget;
    };

    // No page gives a list less room. Layouts also ask a list's height at the few pixels their
    // wrapped labels would shrink to, to work out hints that no page uses; there, every row
    // would be laid out a word a line.
    static constexpr int narrowestWidth = 360;

    explicit VirtualColumn(int spacing, QWidget* parent = nullptr);

    void setRows(Rows rows);
    // A new list of `count` rows. With `changed` (one flag a row), only the flagged rows get
    // their height measured again and their widget refilled; without it, every row.
    void setCount(int count, const std::vector<bool>* changed = nullptr);
    // Every height measured again, as after a change of fonts.
    void remeasure();

    int count() const { return int(m_heights.size()); }
    // The row's place in the column, from the prefix sums.
    QRect rowRect(int index) const;
    // The built widget of row `index`, or none.
    QWidget* row(int index) const;
    int builtCount() const { return int(m_built.size()); }
    // How often a built row's own height differed from the measured one (should stay 0).
    int corrections() const { return m_corrections; }
    // How many times a row widget was filled with values, for seeing what an update touched.
    int fillCount() const { return m_fills; }
    // Lays out the page around the column now and builds the rows in view, as a frame would.
    void settle();

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {narrowestWidth, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width rows are measured at for `width`: a column not laid out yet has a widget's
    // default width, and is measured as at its narrowest.
    static int measurable(int width) { return std::max(width, narrowestWidth); }
    void watchScrollArea();
    void measure(int width, const std::vector<bool>* changed);
    void sync();
    void correct(int index, QWidget* widget);
    void place(int index, QWidget* widget);
    void orderFocus();

    int m_spacing;
    Rows m_rows;
    int m_width = -1; // the width the heights were measured at
    std::vector<int> m_heights;
    std::vector<int> m_tops; // prefix sums: the top of each row
    int m_total = 0;
    struct Asked {
        std::vector<int> heights;
        int total = 0;
    };
    mutable std::map<int, Asked> m_asked; // by width, for the other widths layouts ask about
    std::map<int, QWidget*> m_built;
    std::vector<QWidget*> m_pool;
    QScrollArea* m_area = nullptr;
    QWidget* m_viewport = nullptr; // the area's, kept so its events need no call on the area
    bool m_syncPosted = false;
    int m_corrections = 0;
    int m_fills = 0;
    void fill(QWidget* widget, int index);
};
