#pragma once

// A media player on a thread of its own, driven from the GUI thread by queued calls and
// mirrored back as plain values, so that nothing on the GUI thread ever waits on the player:
// not its opening, not its frames, not its teardown. Frames arrive as images, converted on the
// media backend's conversion thread.
// Dropping the object hands the player's teardown to its thread, which then ends.

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

class BackgroundPlayer : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool loop = false;  // from the start again at the end, endlessly
        bool sound = false; // to the default audio device, when there is one
        bool play = false;  // at once; otherwise paused on the first frame
    };

    // `path` must name a regular file; anything else (a FIFO would block the opening thread
    // for good) is refused on the player's thread with an error, without opening it.
    BackgroundPlayer(const QString& path, Options options, QObject* parent = nullptr);
    ~BackgroundPlayer() override;

    // Once the player has failed, play(), pause() and setPosition() do nothing (a source that
    // decodes on a retry would show frames under the failure) and it reports no playing.
    void play();
    void pause();
    void setPosition(qint64 ms);

    const QString& path() const { return m_path; }
    const Options& options() const { return m_options; }
    bool isPlaying() const { return m_playing; }
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    // Whether the player failed, and its message (which the backend may leave empty).
    bool hasFailed() const { return m_failed; }
    const QString& error() const { return m_error; }
    // How many of play(), pause() and setPosition() went on to the player's thread.
    int commandsSent() const { return m_commands; }
    // The latest frame; null before the first.
    const QImage& frame() const { return m_frame; }

    // Tears every player down and waits (at most `ms`) for their threads to end; run when the
    // application object goes, so that no player outlives it.
    static bool shutDownAll(int ms);
    // Player threads not yet ended, those of dropped players included.
    static int runningThreads();

    struct Shared;

signals:
    void frameChanged();
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void playingChanged(bool playing);
    void errorOccurred(const QString& message);

private slots:
    // The worker's reports, queued from its thread; a test may deliver one by name.
    void workerPlayingChanged(bool playing);
    void workerFailed(const QString& message);

private:
    void takeFrame();
    // Hands the player's teardown to its thread; the object is inert afterwards.
    void detach();

    QString m_path;
    Options m_options;
    QThread* m_thread;
    QObject* m_worker;
    std::shared_ptr<Shared> m_shared;
    bool m_playing = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    bool m_failed = false;
    int m_commands = 0;
    QString m_error;
    QImage m_frame;
};
