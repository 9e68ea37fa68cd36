#include "components/StudioPageFrame.h"

#include "components/FocusRing.h"

#include <QVBoxLayout>

StudioPageFrame::StudioPageFrame(QWidget* parent) : StudioPageFrame(parent, Spacing{}) {}

StudioPageFrame::StudioPageFrame(QWidget* parent, Spacing spacing) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Its controls take the keyboard, and scroll it into view as they do; the workspace gives
    // the frame itself the focus only when nothing inside it takes the keyboard.
    setFocusPolicy(Qt::NoFocus);
    FocusRing::attach(this, 8);

    // The scroll area makes its widget at least as tall as the viewport. The rows live one
    // level down, in a column that a trailing stretch holds at its own height for the width:
    // an expanding row (a text column's stretch, an empty state) then has nothing to soak up.
    auto* content = new QWidget(this);
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_columnWidget = new QWidget(content);
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setContentsMargins(spacing.padding, spacing.padding, spacing.padding,
                                 spacing.padding);
    m_column->setSpacing(spacing.rows);
    page->addWidget(m_columnWidget);
    page->addStretch(1);
    // Only the rows' height for the page's width counts: a grid's one-column minimum would
    // otherwise stretch the page and open gaps between its rows.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    page->setSizeConstraint(QLayout::SetNoConstraint);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setWidget(content);
    // setWidget() turns background filling on; the page sits on the studio backdrop.
    content->setAutoFillBackground(false);
}

void StudioPageFrame::addRow(QWidget* row) {
    m_column->addWidget(row);
}
