#include "components/MetricCard.h"

#include "components/RollingNumber.h"

#include <QLabel>
#include <QVBoxLayout>

MetricCard::MetricCard(const QString& label, const QString& value, const QString& detail,
                       QWidget* parent)
    : StudioPanel(parent, 5), m_label(Studio::makePanelTitle(label, this)),
      m_value(new RollingNumberLabel(Studio::monospacedDigits(Studio::systemFont(
                                         Studio::Metrics::metricValuePixelSize, QFont::DemiBold)),
                                     Studio::color(Studio::Role::Primary),
                                     Studio::spring(Studio::Durations::metricSpring), this)),
      m_detail(
          Studio::makeLabel(detail, Studio::TextStyle::Caption, Studio::Role::Secondary, this)) {
    m_value->setText(value, false);
    m_detail->setWordWrap(true);
    body()->addWidget(m_label);
    body()->addWidget(m_value);
    body()->addWidget(m_detail);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
