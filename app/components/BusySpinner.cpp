/*
 * Draws a faint full ring with a rounded 100-degree arc on top, turned by an endless animation
 * that runs only while the widget is shown.
 */
#include "components/BusySpinner.h"

#include "theme/StudioTheme.h"

#include <QPainter>
#include <QVariantAnimation>

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent), m_turn(new QVariantAnimation(this)) {
    setFixedSize(14, 14);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
    });
}

void BusySpinner::showEvent(QShowEvent*) {
    m_turn->start();
}
void BusySpinner::hideEvent(QHideEvent*) {
    m_turn->stop();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(Studio::color(Studio::Role::Track), 2));
    p.drawEllipse(r);
    p.setPen(QPen(Studio::color(Studio::Role::Secondary), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree and run counter-clockwise, so the negated angle
    // turns the arc clockwise.
    p.drawArc(r, int(-m_angle * 16), 100 * 16);
}
