#pragma once

// Keeps a window's keys to the rule of StudioKeys: a window key pressed where it may not act is
// handed to what has the keyboard as a plain key (a field takes it, a form may use it), and
// under the sheet or the alert it reaches nothing at all. The window's keys are those of its
// actions (the menus) and its area moves.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class WindowKeyGuard : public QObject {
    Q_OBJECT
public:
    // `overlayUp` says whether the sheet or the alert shows over the window's content.
    WindowKeyGuard(QWidget* window, std::function<bool()> overlayUp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isWindowKey(const QKeyEvent* key) const;

    QWidget* m_window;
    std::function<bool()> m_overlayUp;
};
