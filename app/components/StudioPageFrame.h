#pragma once

// The frame of a scrolling page: a vertical scroll area (indicators shown while it scrolls)
// holding one top-aligned column, spacing 20, padded 24 on every edge, children at the leading
// edge. Every row keeps its natural height: spare height below the last row stays empty, so a
// short page never stretches a panel or an empty state to the window's height. The frame is
// no Tab stop; given the focus, it shows the focus ring.
//
//   auto* frame = new StudioPageFrame(this);
//   frame->column()->addWidget(header);
//   auto* side = new StudioPageFrame(this, {16, 16});   // the inspector's column

#include <QScrollArea>

class QVBoxLayout;

class StudioPageFrame : public QScrollArea {
    Q_OBJECT
public:
    struct Spacing {
        int padding = 24; // around the column, on all four edges
        int rows = 20;    // between two rows
    };

    explicit StudioPageFrame(QWidget* parent = nullptr);
    StudioPageFrame(QWidget* parent, Spacing spacing);

    QVBoxLayout* column() const { return m_column; }
    // The widget that holds the rows; give rows this parent.
    QWidget* columnWidget() const { return m_columnWidget; }
    // Adds a widget stretched across the column's width.
    void addRow(QWidget* row);

private:
    QWidget* m_columnWidget;
    QVBoxLayout* m_column;
};
