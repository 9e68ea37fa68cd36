#pragma once

// One labelled figure with a detail line, in a panel. A changed figure rolls its digits on a
// spring.

#include "components/StudioPanel.h"

class QLabel;
class RollingNumberLabel;
class WrappingLabel;

class MetricCard : public StudioPanel {
    Q_OBJECT
public:
    MetricCard(const QString& label = {}, const QString& value = {}, const QString& detail = {},
               QWidget* parent = nullptr);

    void setValues(const QString& label, const QString& value, const QString& detail);
    QString label() const;
    QString value() const;
    QString detail() const;

private:
    QLabel* m_label;
    RollingNumberLabel* m_value;
    WrappingLabel* m_detail;
};
