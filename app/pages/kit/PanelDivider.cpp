/*
 * Paints a one-pixel rule across its row, filled with the separator colour at the
 * construction-time opacity.
 */
#include "pages/kit/PanelDivider.h"

#include "theme/StudioTheme.h"

#include <QPainter>

PanelDivider::PanelDivider(qreal opacity, QWidget* parent) : QWidget(parent), m_opacity(opacity) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets a partial opacity show what is painted beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PanelDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::color(Studio::Role::Separator, m_opacity));
}
