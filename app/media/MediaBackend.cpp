#include "media/MediaBackend.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/stat.h>

namespace {

struct Backend {
    QThread thread;
    std::atomic<bool> started{false};
    std::mutex mutex;
    std::condition_variable loaded;
    bool ready = false;
    // The conversion thread and the object its jobs are queued on, leaked as the backend is:
    // a job asked for as the process ends finds it still there, and is dropped.
    QThread frames;
    std::atomic<QObject*> converter{nullptr};
    std::once_flag framesStarted;
    std::atomic<bool> ended{false};
};

Backend& backend() {
    // Deliberately leaked with its thread: the backend lives until the process ends.
    static auto* instance = new Backend;
    return *instance;
}

QObject* converter() {
    Backend& b = backend();
    std::call_once(b.framesStarted, [&b] {
        b.frames.setObjectName(QStringLiteral("media frames"));
        b.frames.start();
        auto* object = new QObject;
        object->moveToThread(&b.frames);
        b.converter = object;
    });
    return b.converter;
}

} // namespace

void MediaBackend::warmUp() {
    Backend& b = backend();
    if (b.started.exchange(true)) {
        return;
    }
    b.thread.setObjectName(QStringLiteral("media backend"));
    b.thread.start();
    auto* loader = new QObject;
    loader->moveToThread(&b.thread);
    QMetaObject::invokeMethod(
        loader,
        [loader, &b] {
            // The first use loads the platform integration (gst_init and the plugin registry);
            // listing the devices starts its device monitor on this thread; a player made once
            // loads the plugins every pipeline needs.
            QMediaDevices::audioOutputs();
            { QMediaPlayer probe; }
            delete loader;
            {
                std::lock_guard lock(b.mutex);
                b.ready = true;
            }
            b.loaded.notify_all();
        },
        Qt::QueuedConnection);
    // A tiny frame converted now sets the conversion up, so the first real frame is quick.
    convertFrames([] {
        QVideoFrame frame(QVideoFrameFormat(QSize(16, 16), QVideoFrameFormat::Format_YUV420P));
        if (frame.map(QVideoFrame::WriteOnly)) {
            for (int plane = 0; plane < frame.planeCount(); ++plane) {
                std::fill_n(frame.bits(plane), frame.mappedBytes(plane), uchar(128));
            }
            frame.unmap();
            (void)frame.toImage();
        }
    });
}

void MediaBackend::convertFrames(std::function<void()> job) {
    Backend& b = backend();
    if (b.ended) {
        return;
    }
    QMetaObject::invokeMethod(converter(), std::move(job), Qt::QueuedConnection);
}

bool MediaBackend::isReady() {
    Backend& b = backend();
    std::lock_guard lock(b.mutex);
    return b.ready;
}

void MediaBackend::waitUntilReady() {
    Q_ASSERT(QThread::currentThread() != QCoreApplication::instance()->thread());
    warmUp();
    Backend& b = backend();
    std::unique_lock lock(b.mutex);
    b.loaded.wait(lock, [&b] { return b.ready; });
}

void MediaBackend::shutDown(int ms) {
    Backend& b = backend();
    if (!b.started) {
        return;
    }
    QDeadlineTimer deadline(ms);
    {
        std::unique_lock lock(b.mutex);
        b.loaded.wait_for(lock, std::chrono::milliseconds(ms), [&b] { return b.ready; });
    }
    b.thread.quit();
    b.thread.wait(deadline);
    b.ended = true;
    if (b.converter.load()) {
        b.frames.quit();
        b.frames.wait(deadline);
    }
}

bool MediaBackend::isRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}
