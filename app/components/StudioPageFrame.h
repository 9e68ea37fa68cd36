#pragma once

// The frame of a scrolling page: a vertical scroll area (indicators shown while it scrolls)
// holding one column, spacing 20, padded 24 on every edge, children at the leading edge.
//
//   auto* frame = new StudioPageFrame(this);
//   frame->column()->addWidget(header);

#include <QScrollArea>

class QVBoxLayout;

class StudioPageFrame : public QScrollArea {
    Q_OBJECT
public:
    explicit StudioPageFrame(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    // Adds a widget stretched across the column's width.
    void addRow(QWidget* row);

private:
    QVBoxLayout* m_column;
};
