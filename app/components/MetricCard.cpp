#include "components/MetricCard.h"

#include "components/RollingNumber.h"
#include "components/WrappingLabel.h"

#include <QLabel>
#include <QVBoxLayout>

MetricCard::MetricCard(const QString& label, const QString& value, const QString& detail,
                       QWidget* parent)
    : StudioPanel(parent, 5), m_label(Studio::makePanelTitle(label, this)),
      m_value(new RollingNumberLabel(Studio::monospacedDigits(Studio::systemFont(
                                         Studio::Metrics::metricValuePixelSize, QFont::DemiBold)),
                                     Studio::color(Studio::Role::Primary),
                                     Studio::spring(Studio::Durations::metricSpring), this)),
      m_detail(WrappingLabel::styled(Studio::font(Studio::TextStyle::Caption),
                                     Studio::color(Studio::Role::Secondary), this)) {
    m_value->setText(value, false);
    m_detail->setText(detail);
    body()->addWidget(m_label);
    body()->addWidget(m_value);
    body()->addWidget(m_detail);
    body()->addStretch(1); // a card made as tall as its row's tallest keeps its texts on top
    // As tall as its texts need at its width: a fixed height would be its hint's, which a
    // detail wrapped onto more lines outgrows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MetricCard::setValues(const QString& label, const QString& value, const QString& detail) {
    m_label->setText(label);
    m_value->setText(value);
    m_detail->setText(detail);
}

QString MetricCard::label() const {
    return m_label->text();
}
QString MetricCard::value() const {
    return m_value->text();
}
QString MetricCard::detail() const {
    return m_detail->text();
}
