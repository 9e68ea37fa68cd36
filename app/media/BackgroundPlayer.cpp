#include "media/BackgroundPlayer.h"

#include "media/MediaBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The newest frame on its way from the player's thread through the conversion thread to the
// GUI thread: frames that arrive while the next step is busy replace each other rather than
// queue up. The conversion runs on neither end: on the player's thread it holds the video sink
// past its wait (the stream stops), on the GUI thread its first frame stalls the window.
struct BackgroundPlayer::Shared {
    std::mutex mutex;
    QVideoFrame frame;                 // not converted yet
    bool converting = false;           // a conversion job is queued or running
    QImage image;                      // converted, not taken by the GUI thread yet
    bool delivering = false;           // a delivery to the GUI thread is queued
    BackgroundPlayer* owner = nullptr; // GUI thread only; none once the player is dropped

    // On the GUI thread: the image converted last, to the player if it is still there.
    static void deliver(const std::shared_ptr<Shared>& shared) {
        if (shared->owner) {
            shared->owner->takeFrame();
        }
    }
};

namespace {

// Threads of players not yet ended; the exit waits for them. `live` is the GUI thread's.
struct Teardowns {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::set<BackgroundPlayer*> live;
};

Teardowns& teardowns() {
    static auto* instance = new Teardowns;
    return *instance;
}

void shutDownAtExit() {
    // Bounded, but long enough for a backend still loading from a cold cache.
    BackgroundPlayer::shutDownAll(10000);
}

// Opened without blocking and checked through the descriptor: the path may have been
// replaced by a FIFO since the GUI thread looked at it.
bool opensAsRegularFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

// Lives on the player's thread and owns everything of Qt Multimedia.
class PlayerWorker : public QObject {
    Q_OBJECT
public:
    explicit PlayerWorker(std::shared_ptr<BackgroundPlayer::Shared> shared)
        : m_shared(std::move(shared)) {}

    ~PlayerWorker() override {
        if (m_player) {
            m_player->stop();
            // The player lets go of the sink and the output before they go.
            m_player->setVideoSink(nullptr);
            m_player->setAudioOutput(nullptr);
        }
        delete m_player;
        delete m_audio;
        delete m_sink;
    }

    void open(const QString& path, BackgroundPlayer::Options options) {
        if (!opensAsRegularFile(path)) {
            emit failed(tr("Not a regular file: %1").arg(path));
            return;
        }
        MediaBackend::waitUntilReady();
        m_sink = new QVideoSink;
        m_player = new QMediaPlayer;
        if (options.sound) {
            // Without an audio device the film still plays, silently.
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (!device.isNull()) {
                m_audio = new QAudioOutput(device);
                m_player->setAudioOutput(m_audio);
            }
        }
        m_player->setVideoSink(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &PlayerWorker::takeFrame);
        connect(m_player, &QMediaPlayer::positionChanged, this, &PlayerWorker::positionChanged);
        connect(m_player, &QMediaPlayer::durationChanged, this, &PlayerWorker::durationChanged);
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) {
                    emit playingChanged(state == QMediaPlayer::PlayingState);
                });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString& message) { emit failed(message); });
        if (options.loop) {
            m_player->setLoops(QMediaPlayer::Infinite);
            // A backend that ignores the loop count still ends up here.
            connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                    [this](QMediaPlayer::MediaStatus status) {
                        if (status == QMediaPlayer::EndOfMedia) {
                            m_player->setPosition(0);
                            m_player->play();
                        }
                    });
        }
        m_player->setSource(QUrl::fromLocalFile(path));
        if (options.play) {
            m_player->play();
        } else {
            // Paused, the pipeline prerolls and hands over its first frame.
            m_player->pause();
        }
    }

    void play() {
        if (m_player) {
            m_player->play();
        }
    }
    void pause() {
        if (m_player) {
            m_player->pause();
        }
    }
    void setPosition(qint64 ms) {
        if (m_player) {
            m_player->setPosition(ms);
        }
    }

signals:
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void playingChanged(bool playing);
    void failed(const QString& message);

private:
    void takeFrame(const QVideoFrame& frame) {
        if (!frame.isValid()) {
            return;
        }
        bool start = false;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->frame = frame;
            start = !std::exchange(m_shared->converting, true);
        }
        if (start) {
            MediaBackend::convertFrames([shared = m_shared] { convert(shared); });
        }
    }

    // On the conversion thread: the newest frame until none is left, each handed on as an
    // image to the GUI thread.
    static void convert(const std::shared_ptr<BackgroundPlayer::Shared>& shared) {
        while (true) {
            QVideoFrame frame;
            {
                std::lock_guard lock(shared->mutex);
                frame = std::exchange(shared->frame, QVideoFrame());
                if (!frame.isValid()) {
                    shared->converting = false;
                    return;
                }
            }
            QImage image = frame.toImage();
            if (image.isNull()) {
                continue;
            }
            bool deliver = false;
            {
                std::lock_guard lock(shared->mutex);
                shared->image = std::move(image);
                deliver = !std::exchange(shared->delivering, true);
            }
            if (deliver) {
                // The application object outlives every player; the owner is looked at on
                // the GUI thread, where it is cleared.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [shared] { BackgroundPlayer::Shared::deliver(shared); }, Qt::QueuedConnection);
            }
        }
    }

    std::shared_ptr<BackgroundPlayer::Shared> m_shared;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoSink* m_sink = nullptr;
};

} // namespace

BackgroundPlayer::BackgroundPlayer(const QString& path, Options options, QObject* parent)
    : QObject(parent), m_path(path), m_options(options), m_thread(new QThread),
      m_shared(std::make_shared<Shared>()) {
    static const bool exitHook = [] {
        qAddPostRoutine(shutDownAtExit);
        return true;
    }();
    (void)exitHook;
    MediaBackend::warmUp();
    auto* worker = new PlayerWorker(m_shared);
    m_worker = worker;
    teardowns().live.insert(this);
    m_shared->owner = this;
    worker->moveToThread(m_thread);
    // Queued across the threads; dropped with this object, so nothing arrives after it.
    connect(worker, &PlayerWorker::positionChanged, this, [this](qint64 ms) {
        m_position = ms;
        emit positionChanged(ms);
    });
    connect(worker, &PlayerWorker::durationChanged, this, [this](qint64 ms) {
        m_duration = ms;
        emit durationChanged(ms);
    });
    connect(worker, &PlayerWorker::playingChanged, this, &BackgroundPlayer::workerPlayingChanged);
    connect(worker, &PlayerWorker::failed, this, &BackgroundPlayer::workerFailed);
    {
        std::lock_guard lock(teardowns().mutex);
        ++teardowns().running;
    }
    connect(
        m_thread, &QThread::finished, m_thread,
        [] {
            {
                std::lock_guard lock(teardowns().mutex);
                --teardowns().running;
            }
            teardowns().ended.notify_all();
        },
        Qt::DirectConnection);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("media player"));
    m_thread->start();
    QMetaObject::invokeMethod(worker, [worker, path, options] { worker->open(path, options); });
}

// A player that failed plays no more: some backends go on "playing" a source they cannot
// decode, at 0:00, and a report of playing may cross the failure on its way here.
void BackgroundPlayer::workerPlayingChanged(bool playing) {
    if (!m_failed) {
        m_playing = playing;
        emit playingChanged(playing);
    }
}

void BackgroundPlayer::workerFailed(const QString& message) {
    m_failed = true; // the backend's message may be empty
    m_error = message;
    const bool wasPlaying = std::exchange(m_playing, false);
    emit errorOccurred(message);
    if (wasPlaying) {
        emit playingChanged(false);
    }
}

BackgroundPlayer::~BackgroundPlayer() {
    detach();
}

void BackgroundPlayer::detach() {
    if (!m_worker) {
        return;
    }
    teardowns().live.erase(this);
    m_shared->owner = nullptr;
    disconnect(m_worker, nullptr, this, nullptr);
    // Stopping a pipeline waits for its streaming threads: that stays on the player's thread.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, thread = m_thread] {
        delete worker;
        thread->quit();
    });
    m_worker = nullptr;
    m_playing = false;
}

void BackgroundPlayer::play() {
    if (!m_worker || m_failed) {
        return;
    }
    ++m_commands;
    QMetaObject::invokeMethod(m_worker,
                              [worker = static_cast<PlayerWorker*>(m_worker)] { worker->play(); });
}

void BackgroundPlayer::pause() {
    if (!m_worker || m_failed) {
        return;
    }
    ++m_commands;
    QMetaObject::invokeMethod(m_worker,
                              [worker = static_cast<PlayerWorker*>(m_worker)] { worker->pause(); });
}

void BackgroundPlayer::setPosition(qint64 ms) {
    if (!m_worker || m_failed) {
        return;
    }
    m_position = ms;
    ++m_commands;
    QMetaObject::invokeMethod(
        m_worker, [worker = static_cast<PlayerWorker*>(m_worker), ms] { worker->setPosition(ms); });
}

void BackgroundPlayer::takeFrame() {
    QImage image;
    {
        std::lock_guard lock(m_shared->mutex);
        image = std::exchange(m_shared->image, QImage());
        m_shared->delivering = false;
    }
    if (!image.isNull()) {
        m_frame = std::move(image);
        emit frameChanged();
    }
}

bool BackgroundPlayer::shutDownAll(int ms) {
    Teardowns& t = teardowns();
    for (BackgroundPlayer* player : std::set<BackgroundPlayer*>(t.live)) {
        player->detach();
    }
    // A player waiting for the backend to load ends once it has.
    bool ended = false;
    {
        std::unique_lock lock(t.mutex);
        ended =
            t.ended.wait_for(lock, std::chrono::milliseconds(ms), [&t] { return t.running == 0; });
    }
    MediaBackend::shutDown(ms);
    return ended;
}

int BackgroundPlayer::runningThreads() {
    Teardowns& t = teardowns();
    std::lock_guard lock(t.mutex);
    return t.running;
}

#include "BackgroundPlayer.moc"
