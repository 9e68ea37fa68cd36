#pragma once

// Keeps the keyboard on what the user can see inside an area of the window. Whatever gives a
// control there the focus, other than a click (Tab, an area key, a control handed the keyboard
// back), brings it into view in every scroll area around it; and Space or Return on a control
// out of view (the page scrolled or squeezed since) only brings it into view, acting on nothing.

#include <QObject>

class QWidget;

class KeyboardInView : public QObject {
    Q_OBJECT
public:
    explicit KeyboardInView(QWidget* area);

    // Whether `widget` is shown whole by every widget around it up to its window; one larger
    // than what clips it counts as shown where it fills that.
    static bool isInView(const QWidget* widget);
    static void bringIntoView(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_area;
};
