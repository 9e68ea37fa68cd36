#pragma once

// The keyboard focus ring laid over a control that the style draws (a tool button, a scroll
// area), shown while Studio::showsFocusRing says so; controls that paint themselves ask it and
// call Studio::paintFocusRing instead.
//
//   FocusRing::attach(toolButton, 6);

#include <QWidget>

class FocusRing : public QWidget {
public:
    // Lays a ring over `target`; the ring goes with the target.
    static FocusRing* attach(QWidget* target, qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRing(QWidget* target, qreal radius);
    void sync();
    qreal m_radius;
};
