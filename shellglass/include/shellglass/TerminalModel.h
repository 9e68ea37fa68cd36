#pragma once

#include <QObject>
#include <QString>

namespace shellglass {

// What a terminal session reports to the panel that hosts it. A view writes it; the host
// only reads it. Each notify signal fires only when the value really changes.
class TerminalModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool processExited READ processExited NOTIFY processExitedChanged)
    Q_PROPERTY(bool rendererHealthy READ rendererHealthy NOTIFY rendererHealthyChanged)

public:
    explicit TerminalModel(QObject* parent = nullptr);

    QString title() const { return title_; }
    bool processExited() const { return processExited_; }
    bool rendererHealthy() const { return rendererHealthy_; }

    void setTitle(const QString& title);
    void setProcessExited(bool exited);
    void setRendererHealthy(bool healthy);

signals:
    void titleChanged(const QString& title);
    void processExitedChanged(bool exited);
    void rendererHealthyChanged(bool healthy);
    // The program asked for a desktop notification (OSC 9, OSC 777), at most one a second; the
    // host decides whether and how to show it.
    void notificationRequested(const QString& title, const QString& body);
    // The user Ctrl+clicked a link the program printed (OSC 8); the host decides how to open
    // it, if at all.
    void linkActivated(const QString& url);

private:
    QString title_;
    bool processExited_ = false;
    bool rendererHealthy_ = true;
};

} // namespace shellglass
