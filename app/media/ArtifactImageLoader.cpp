/*
 * Decodes image files into thumbnails on a low-priority thread pool and caches them by path,
 * modification time and size. load looks at the file on the owner's thread and answers at once for
 * a path that is not a regular file or for a cache hit. Otherwise a pool task runs the decoder and
 * queues the result back to the loader's thread, where a non-null image is stored and done runs
 * only if the receiver still exists. decode scales while reading where the reader allows it,
 * scales again when needed, and converts to a 32-bit format.
 */
#include "media/ArtifactImageLoader.h"

#include <QFile>
#include <QHashFunctions>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nanoseconds, so two writes within one second still give different keys where the filesystem
// keeps sub-second times.
qint64 modifiedNs(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Premultiplied ARGB32 or RGB32, the formats QPainter draws without converting each time.
QImage paintable(QImage image) {
    const auto format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

} // namespace

// Hashes the same three fields that operator== compares, so equal keys hash equally.
size_t qHash(const ArtifactImageKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.path, key.modifiedNs, key.size);
}

ArtifactImageLoader& ArtifactImageLoader::shared() {
    // Deliberately leaked: destroying it at exit would wait on running decodes.
    static auto* loader = new ArtifactImageLoader();
    return *loader;
}

ArtifactImageLoader::ArtifactImageLoader(Decoder decoder, qsizetype costLimitBytes, QObject* parent)
    : QObject(parent), decoder_(std::move(decoder)), cache_(costLimitBytes),
      pool_(new QThreadPool(this)) {
    // Half the ideal thread count with a floor of two: eight cores give four workers, two cores
    // give two.
    pool_->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    pool_->setThreadPriority(QThread::LowPriority);
}

ArtifactImageLoader::~ArtifactImageLoader() {
    pool_->waitForDone();
}

std::optional<ArtifactImageKey> ArtifactImageLoader::keyFor(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    struct stat st {};
    // stat follows symbolic links; S_ISREG turns away folders, FIFOs and devices.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return ArtifactImageKey{path, modifiedNs(st), qint64(st.st_size)};
}

bool ArtifactImageLoader::load(const QString& path, int maxPixels, QObject* receiver,
                               Completion done) {
    // The cache is read and written only on the loader's thread, so calls from any other thread
    // are asserted against.
    Q_ASSERT(QThread::currentThread() == thread());
    const auto key = keyFor(path);
    if (!key) {
        done(QImage());
        return true;
    }
    if (const QImage* hit = cache_.object(*key)) {
        done(*hit);
        return true;
    }
    // The QPointer turns null when the receiver is destroyed; it is checked later on the loader's
    // thread.
    QPointer<QObject> guard(receiver);
    pool_->start([this, key = *key, maxPixels, guard, done = std::move(done)] {
        QImage image = decoder_(key.path, maxPixels);
        // Queued to the loader, so store and done run on its thread, never on the worker.
        QMetaObject::invokeMethod(
            this,
            [this, key, image = std::move(image), guard, done] {
                // Failures are not stored, so the next request decodes the file again.
                if (!image.isNull()) {
                    store(key, image);
                }
                if (guard) {
                    done(image);
                }
            },
            Qt::QueuedConnection);
    });
    return false;
}

void ArtifactImageLoader::store(const ArtifactImageKey& key, const QImage& image) {
    // An image dearer than the whole budget is handed out but not kept.
    cache_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
}

void ArtifactImageLoader::waitForDecodes() {
    pool_->waitForDone();
}

QImage ArtifactImageLoader::decode(const QString& path, int maxPixels) {
    // Opened without blocking and checked again through the descriptor: the path
    // may have been replaced by a FIFO since it was looked up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor from here on; only a failed open closes
    // it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Formats that cannot report their size give an invalid size; then only the scaling after the
    // read applies.
    const QSize stored = reader.size();
    const bool tooLarge = [&](QSize s) {
        return maxPixels > 0 && std::max(s.width(), s.height()) > maxPixels;
    }(stored);
    if (stored.isValid() && tooLarge) {
        // 4000×3000 with maxPixels 1000 is read as 1000×750.
        reader.setScaledSize(stored.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    // Catches readers that ignored the scaled size or reported none; a maxPixels of zero or less
    // keeps the full size.
    if (maxPixels > 0 && std::max(image.width(), image.height()) > maxPixels) {
        image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return paintable(std::move(image));
}
