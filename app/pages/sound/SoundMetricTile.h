#pragma once

// One of the score panel's four tiles: an accent symbol beside a figure and its caption, on a
// raised rounded fill without a border.

#include "pages/sound/SoundPlan.h"

#include <QWidget>

class QLabel;
class StudioSymbol;

class SoundMetricTile : public QWidget {
    Q_OBJECT
public:
    explicit SoundMetricTile(QWidget* parent = nullptr);

    void setMetric(const pages::SoundMetric& metric);
    const pages::SoundMetric& metric() const { return m_metric; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    pages::SoundMetric m_metric;
    StudioSymbol* m_symbol;
    QLabel* m_value;
    QLabel* m_label;
};
