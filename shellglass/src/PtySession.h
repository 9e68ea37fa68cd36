#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace shellglass {

// One program on a pseudo-terminal: started once, read without blocking, hung up on
// destruction (the reaper finishes the job off the GUI thread).
class PtySession {
public:
    struct Launch {
        QString commandLine;
        QString workingDirectory;
        QMap<QString, QString> environment;
        int rows = 24;
        int columns = 80;
    };

    PtySession();
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Called with the program's output on the GUI thread: all that was waiting, in batches of
    // up to 256 KiB.
    std::function<void(const char*, size_t)> onOutput;
    // Running -> Exited: the child was reaped and its last output delivered.
    std::function<void(int waitStatus)> onExited;

    // Returns an empty string when the program runs, else a one-line reason.
    QString start(const Launch& launch);

    void write(const char* data, size_t size);
    void resize(int rows, int columns);

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !exited_; }

private:
    bool readAvailable();
    void flushPending();
    void checkExited();

    int master_ = -1;
    int pidfd_ = -1;
    pid_t pid_ = 0;
    bool exited_ = false;
    QByteArray pendingInput_;
    std::vector<char> batch_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::unique_ptr<QSocketNotifier> exitNotifier_;
    std::unique_ptr<QTimer> exitPoll_;
};

// The environment a session's program gets: the application's own, overlaid.
QStringList sessionEnvironment(const QMap<QString, QString>& overlay);

} // namespace shellglass
