#pragma once

// A notice of something that ended away from the user's eyes (a Storyreel verify or push of any
// film), drawn at the top of the window over whatever it shows, welcome screen or workspace. It
// takes no keyboard and leaves the window usable; it stays until the user closes it or the
// next notice replaces it.

#include <QWidget>

class QToolButton;
class WrappingLabel;

class StudioNotice : public QWidget {
    Q_OBJECT
public:
    explicit StudioNotice(QWidget* parent = nullptr);

    // Shows `text`, or hides the notice when it is empty.
    void present(const QString& text);
    bool isPresented() const { return !isHidden(); }
    WrappingLabel* messageLabel() const { return m_message; }
    QToolButton* closeButton() const { return m_close; }

signals:
    // The close button: the owner dismisses the notice.
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParent();

    WrappingLabel* m_message;
    QToolButton* m_close;
};
