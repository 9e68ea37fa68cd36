#pragma once

// Whether each window's keyboard is in use: from a key press in the window (a lone modifier
// apart) until the next mouse press there. Focus rings show only while it is, as on other
// desktops: never at start-up, never after a click alone. One filter on the application
// serves every window; a new window starts without rings.

#include <QObject>

class QWidget;

class FocusRingTracker : public QObject {
    Q_OBJECT
public:
    static FocusRingTracker& instance();

    bool keyboardInUse(const QWidget* window) const;

signals:
    // The window's keyboard came into use or went out of it.
    void changed(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRingTracker(QObject* parent);
    void set(QWidget* window, bool inUse);
};
