/*
 * Builds one fixed-size metric tile: an accent symbol, vertically centred, beside a column of the
 * value over its caption, with 11-pixel padding on every side. paintEvent fills the whole rect as
 * a rounded rectangle of the Raised colour with no pen. setMetric stores the metric and updates
 * the three children only when the metric differs.
 */
#include "pages/sound/SoundMetricTile.h"

#include "components/StudioPanel.h"
#include "components/SymbolTransition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int padding = 11;
constexpr qreal radius = 10;
constexpr int symbolSize = 18;
} // namespace

SoundMetricTile::SoundMetricTile(QWidget* parent)
    : QWidget(parent),
      m_symbol(new StudioSymbol({}, Studio::color(Studio::Role::Accent), symbolSize, this)),
      m_value(Studio::makeLabel({},
                                Studio::monospacedDigits(Studio::font(Studio::TextStyle::Headline)),
                                Studio::Role::Primary, this)),
      m_label(Studio::makeLabel({}, Studio::TextStyle::Caption2, Studio::Role::Secondary, this)) {
    // Only the rounded fill is painted, so the corners outside the rounding are left unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_value);
    text->addWidget(m_label);
    row->addLayout(text);
    // The fixed policy keeps each tile at its size hint. In the score panel's row, a trailing
    // stretch takes the remaining room.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SoundMetricTile::setMetric(const pages::SoundMetric& metric) {
    // A default metric and freshly built labels both start empty. So, unlike the cue rows, no
    // extra check is needed for the first call.
    if (metric == m_metric) {
        return;
    }
    m_metric = metric;
    m_symbol->setSymbol(metric.symbol, Studio::color(Studio::Role::Accent), false);
    m_value->setText(metric.value);
    m_label->setText(metric.label);
}

void SoundMetricTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Studio::color(Studio::Role::Raised));
    // The rect is converted to QRectF so the antialiased rounded corners use the radius of 10
    // exactly.
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
