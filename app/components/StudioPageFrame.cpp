#include "components/StudioPageFrame.h"

#include <QVBoxLayout>

StudioPageFrame::StudioPageFrame(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(20);
    m_column->setAlignment(Qt::AlignTop);
    // The column is as tall as its rows at the page's width: a grid's one-column minimum would
    // otherwise stretch the page and open gaps between its rows.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setWidget(content);
    // setWidget() turns background filling on; the page sits on the studio backdrop.
    content->setAutoFillBackground(false);
}

void StudioPageFrame::addRow(QWidget* row) {
    m_column->addWidget(row);
}
