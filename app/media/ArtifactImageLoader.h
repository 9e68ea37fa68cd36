#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QThreadPool;

// What a cached thumbnail was decoded from: a file rewritten in place (a reroll
// writes the same keyframe path again) gets a new key and is decoded again.
struct ArtifactImageKey {
    QString path;
    qint64 modifiedNs = 0;
    qint64 size = 0;
    bool operator==(const ArtifactImageKey&) const = default;
};
size_t qHash(const ArtifactImageKey& key, size_t seed = 0) noexcept;

// Downsampled thumbnails of artifact images, decoded on worker threads and kept
// in one in-memory cache bounded by the bytes of the decoded pixels. Failures
// are never cached, so an unreadable file is tried again on the next request.
// Everything but the decoder runs on the thread that owns the loader (the GUI
// thread for the shared one).
class ArtifactImageLoader : public QObject {
    Q_OBJECT
public:
    // Called on a worker thread; returns a null image when the file is not an image.
    using Decoder = std::function<QImage(const QString& path, int maxPixels)>;
    using Completion = std::function<void(const QImage& image)>;

    static constexpr int thumbnailPixels = 1000;
    static constexpr qsizetype defaultCostLimit = qsizetype(256) * 1024 * 1024;

    // The process-wide loader used by the views; created on first use, never destroyed.
    static ArtifactImageLoader& shared();

    explicit ArtifactImageLoader(Decoder decoder = &ArtifactImageLoader::decode,
                                 qsizetype costLimitBytes = defaultCostLimit,
                                 QObject* parent = nullptr);
    ~ArtifactImageLoader() override;

    // The thumbnail of `path`, longer side at most `maxPixels`. A cache hit calls
    // `done` before returning (and returns true); otherwise the file is decoded on
    // a worker and `done` runs later on this loader's thread, unless `receiver` is
    // gone by then. A path that is not a regular file completes at once with a
    // null image: a FIFO or a device would block a decoding thread for ever.
    bool load(const QString& path, int maxPixels, QObject* receiver, Completion done);

    // The default decoder: image 0 of the file, orientation applied, downsampled
    // while decoding where the format allows it.
    static QImage decode(const QString& path, int maxPixels);

    // The cache key of a regular file, or none (missing, a folder, a FIFO…).
    static std::optional<ArtifactImageKey> keyFor(const QString& path);

    qsizetype cachedBytes() const { return cache_.totalCost(); }
    qsizetype cachedCount() const { return cache_.count(); }
    qsizetype costLimit() const { return cache_.maxCost(); }

    // Blocks until every decode started so far has finished (results are still
    // delivered through the event loop). For tests and shutdown.
    void waitForDecodes();

private:
    void store(const ArtifactImageKey& key, const QImage& image);

    Decoder decoder_;
    QCache<ArtifactImageKey, QImage> cache_;
    QThreadPool* pool_;
};
