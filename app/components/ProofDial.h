#pragma once

// A 104 px progress ring with the completed count in its centre above "of <total>". A change of
// the count springs the arc, the tint and the figure.

#include "components/RollingNumber.h"
#include "theme/StudioMotion.h"
#include "theme/StudioTheme.h"

#include <QWidget>

class ProofDial : public QWidget {
    Q_OBJECT
public:
    ProofDial(int completed = 0, int total = 0, QWidget* parent = nullptr);

    // completed ÷ total, 0 when total is 0; not clamped (drawing clamps the arc).
    static double progress(int completed, int total);
    // Pass once total ≥ 1 and completed ≥ total; accent otherwise.
    static Studio::Role tint(int completed, int total);
    // The arc's sweep in degrees for a progress: between 0 and 360.
    static double sweepDegrees(double progress);

    void setValues(int completed, int total);
    int completed() const { return m_completed; }
    int total() const { return m_total; }
    QString centreText() const;
    QString totalText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_completed;
    int m_total;
    QColor m_fromTint;
    AnimatedValue m_progress;
    AnimatedValue m_tint;
    RollingText m_figure;
};
