#pragma once

// A 104 px progress ring with the completed count in its centre above "of <total>". A change of
// the count springs the arc, the tint and the figure; the first values a dial is given (a page
// just built) show at rest, as does a change of the total alone.

#include "components/RollingNumber.h"
#include "theme/StudioMotion.h"
#include "theme/StudioTheme.h"

#include <QWidget>

class ProofDial : public QWidget {
    Q_OBJECT
public:
    // A dial without values yet: it shows 0 of 0 until setValues, which then takes them at rest.
    explicit ProofDial(QWidget* parent = nullptr);
    ProofDial(int completed, int total, QWidget* parent = nullptr);

    // completed ÷ total, 0 when total is 0; not clamped (drawing clamps the arc).
    static double progress(int completed, int total);
    // Pass once total ≥ 1 and completed ≥ total; accent otherwise.
    static Studio::Role tint(int completed, int total);
    // The arc's sweep in degrees for a progress: between 0 and 360.
    static double sweepDegrees(double progress);

    void setValues(int completed, int total);
    int completed() const { return m_completed; }
    // Whether the arc, tint or figure is still moving towards the values.
    bool isAnimating() const;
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
    bool m_hasValues;
    QColor m_fromTint;
    AnimatedValue m_progress;
    AnimatedValue m_tint;
    RollingText m_figure;
};
