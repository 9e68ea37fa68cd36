/*
 * Checks that the image loader decodes off the calling thread, caches what it decoded within a
 * byte budget, notices files rewritten in place and delivers results only to live receivers, plus
 * the view built on it. A scripted decoder replaces real decoding, so a test can count decodes,
 * make one fail and hold one mid-flight; loadAndWait turns the loader's callback into a result the
 * test can wait for. The real static decode is tested separately for downsampling and stored
 * orientation. View tests release every held path when they end so no decode stays blocked.
 */
#include "ShellTestHelpers.h"

#include "media/ArtifactImage.h"
#include "media/ArtifactImageLoader.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include <sys/stat.h>

using shelltest::waitUntil;
using shelltest::writeFile;

namespace {

// A decoder that counts its calls, answers with a picture sized by the file's
// first byte (or fails for files that start with "x"), and can hold a path
// until the test lets it go.
class ScriptedDecoder {
public:
    // The returned function captures this, so the script must outlive every loader using it; the
    // loaders here are locals of the test body and end before the fixture's script.
    ArtifactImageLoader::Decoder decoder() {
        return [this](const QString& path, int maxPixels) { return decode(path, maxPixels); };
    }
    // Counts every decode entered, including ones still held or that fail.
    int calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void hold(const QString& path) {
        std::lock_guard lock(m_mutex);
        m_held.insert(path);
    }
    // Wakes every waiting decode; each re-checks its own path, so only those no longer held go on.
    void release(const QString& path) {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(path);
        }
        m_changed.notify_all();
    }
    void releaseAll() {
        {
            std::lock_guard lock(m_mutex);
            m_held.clear();
        }
        m_changed.notify_all();
    }

private:
    // The call is counted before the wait, so calls() rises as soon as a decode starts even while
    // it is held. The lock is dropped before the file is read so the test thread can hold, release
    // and count meanwhile. Width is 10 plus the byte count and the red channel the first byte:
    // "abc" gives a 13 x 10 picture. An empty file or one starting with 'x' gives a null image,
    // the loader's failure.
    QImage decode(const QString& path, int) {
        std::unique_lock lock(m_mutex);
        ++m_calls;
        m_changed.wait(lock, [&] { return !m_held.contains(path); });
        lock.unlock();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty() || bytes.startsWith('x')) {
            return {};
        }
        QImage image(10 + bytes.size(), 10, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(uchar(bytes[0]), 0, 0));
        return image;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<QString> m_held;
    int m_calls = 0;
};

// hit is what load returned, true when the answer came at once from the cache; done is set by the
// callback.
struct LoadResult {
    bool hit = false;
    bool done = false;
    QImage image;
};

// The result is shared with the callback so that, if the wait times out and this returns, a late
// callback still writes into live memory.
LoadResult loadAndWait(ArtifactImageLoader& loader, const QString& path, QObject* receiver) {
    auto result = std::make_shared<LoadResult>();
    result->hit = loader.load(path, 1000, receiver, [result](const QImage& image) {
        result->image = image;
        result->done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return result->done; }));
    return *result;
}

// Moves a file's modification time; the rewrite tests use it to control what the loader sees as
// changed.
void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

class ArtifactImageLoaderTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    QTemporaryDir dir;
    ScriptedDecoder script;
    QObject receiver;
};

TEST_F(ArtifactImageLoaderTest, SecondLoadIsAHitWithoutDecoding) {
    ArtifactImageLoader loader(script.decoder());
    const QString path = file("a.png", "abc");

    const LoadResult first = loadAndWait(loader, path, &receiver);
    EXPECT_FALSE(first.hit);
    EXPECT_EQ(first.image.width(), 13);

    const LoadResult second = loadAndWait(loader, path, &receiver);
    EXPECT_TRUE(second.hit);
    EXPECT_EQ(second.image.width(), 13);
    EXPECT_EQ(script.calls(), 1);
}

// Two failed loads both reach the decoder and leave the cache empty.
TEST_F(ArtifactImageLoaderTest, FailuresAreNotCached) {
    ArtifactImageLoader loader(script.decoder());
    const QString path = file("broken.png", "xx");

    EXPECT_TRUE(loadAndWait(loader, path, &receiver).image.isNull());
    EXPECT_TRUE(loadAndWait(loader, path, &receiver).image.isNull());
    EXPECT_EQ(script.calls(), 2);
    EXPECT_EQ(loader.cachedCount(), 0);

    // Once the file becomes readable it shows.
    file("broken.png", "ok");
    // "xx" and "ok" have the same size, so the time is moved ahead to make the rewrite visible;
    // "ok" then decodes to 10 + 2 = 12 px.
    setModified(path, QDateTime::currentDateTime().addSecs(5));
    EXPECT_EQ(loadAndWait(loader, path, &receiver).image.width(), 12);
}

TEST_F(ArtifactImageLoaderTest, FileRewrittenInPlaceIsDecodedAgain) {
    struct Case {
        const char* name;
        QByteArray rewrite;
        bool keepModificationTime;
        int expectedWidth;
    };
    // Each case changes just one of size and modification time; red 'z' proves the new bytes were
    // decoded, and two decodes per case prove the first was not reused.
    const Case cases[] = {
        {"same size, newer time", "zzz", false, 13},
        {"same time, other size", "zzzzzz", true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArtifactImageLoader loader(script.decoder());
        const QString path = file(QString("k-%1.png").arg(c.expectedWidth), "abc");
        // A time in the past that the second case can put back exactly after the rewrite, which by
        // itself would move the time to now.
        const QDateTime original = QDateTime::currentDateTime().addSecs(-60);
        setModified(path, original);
        const int before = script.calls();
        loadAndWait(loader, path, &receiver);

        file(QFileInfo(path).fileName(), c.rewrite);
        setModified(path, c.keepModificationTime ? original : original.addSecs(30));
        const LoadResult again = loadAndWait(loader, path, &receiver);
        EXPECT_FALSE(again.hit);
        EXPECT_EQ(again.image.width(), c.expectedWidth);
        EXPECT_EQ(again.image.pixelColor(0, 0).red(), 'z');
        EXPECT_EQ(script.calls() - before, 2);
    }
}

// A FIFO, a folder, a missing file and an empty path are each answered at once, the callback
// running inside load with a null image, and the decoder is never called.
TEST_F(ArtifactImageLoaderTest, OnlyRegularFilesReachTheDecoder) {
    ArtifactImageLoader loader(script.decoder());
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder.png");

    for (const QString& path :
         {fifo, dir.filePath("folder.png"), dir.filePath("missing.png"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        bool called = false;
        const bool immediate = loader.load(path, 1000, &receiver, [&](const QImage& image) {
            called = true;
            EXPECT_TRUE(image.isNull());
        });
        EXPECT_TRUE(immediate);
        EXPECT_TRUE(called);
    }
    EXPECT_EQ(script.calls(), 0);
    // The real decoder refuses a FIFO without blocking on it.
    EXPECT_TRUE(ArtifactImageLoader::decode(fifo, 100).isNull());
}

// After five pictures into room for three, the newest is still a hit and the first one has been
// dropped.
TEST_F(ArtifactImageLoaderTest, CacheStaysWithinItsByteBudget) {
    // Each picture is (10 + 4) x 10 RGB32 = 560 bytes; room for three.
    ArtifactImageLoader loader(script.decoder(), 3 * 560);
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << file(QString("p%1.png").arg(i), "abcd");
        loadAndWait(loader, paths.last(), &receiver);
        EXPECT_LE(loader.cachedBytes(), loader.costLimit());
    }
    EXPECT_EQ(loader.cachedCount(), 3);
    EXPECT_TRUE(loadAndWait(loader, paths.last(), &receiver).hit);
    EXPECT_FALSE(loadAndWait(loader, paths.first(), &receiver).hit);
}

// The receiver is destroyed while its decode is held, so the finished decode must skip the
// callback; spinFor lets any queued delivery run before the check.
TEST_F(ArtifactImageLoaderTest, CompletionSkippedWhenTheReceiverIsGone) {
    ArtifactImageLoader loader(script.decoder());
    const QString path = file("a.png", "abc");
    script.hold(path);
    bool called = false;
    {
        QObject shortLived;
        loader.load(path, 1000, &shortLived, [&](const QImage&) { called = true; });
    }
    script.release(path);
    loader.waitForDecodes();
    shelltest::spinFor(50);
    EXPECT_FALSE(called);
    // The picture was still worth keeping.
    EXPECT_EQ(loader.cachedCount(), 1);
}

// 4000 x 3000 capped at 1000 keeps its aspect as 1000 x 750; a 400 x 300 picture stored with a
// quarter turn comes back 300 x 400, or 150 x 200 when capped at 200. Small pictures are never
// enlarged.
TEST(ArtifactImageDecode, DownsamplesAndTurnsUpright) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* format;
        QSize stored;
        QImageIOHandler::Transformations transformation;
        int maxPixels;
        QSize expected;
    };
    const Case cases[] = {
        {"large landscape",
         "png",
         {4000, 3000},
         QImageIOHandler::TransformationNone,
         1000,
         {1000, 750}},
        {"small picture is not enlarged",
         "png",
         {320, 180},
         QImageIOHandler::TransformationNone,
         1000,
         {320, 180}},
        {"sideways portrait",
         "jpg",
         {400, 300},
         QImageIOHandler::TransformationRotate90,
         1000,
         {300, 400}},
        {"sideways portrait, downsampled",
         "jpg",
         {400, 300},
         QImageIOHandler::TransformationRotate90,
         200,
         {150, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString("%1.%2").arg(c.name, c.format));
        QImage image(c.stored, QImage::Format_RGB32);
        image.fill(Qt::black);
        // Top-left marker: after a quarter turn clockwise it sits at the top right.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                image.setPixelColor(x, y, Qt::white);
            }
        }
        QImageWriter writer(path, c.format);
        writer.setTransformation(c.transformation);
        ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();

        const QImage decoded = ArtifactImageLoader::decode(path, c.maxPixels);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), c.expected);
        if (c.transformation == QImageIOHandler::TransformationRotate90) {
            // Loose thresholds allow for JPEG blur around the marker's edge.
            EXPECT_GT(qGray(decoded.pixel(decoded.width() - 3, 3)), 200);
            EXPECT_LT(qGray(decoded.pixel(3, 3)), 60);
        }
    }
    // A text file with an image extension decodes to a null image.
    ASSERT_TRUE(writeFile(dir.filePath("notes.png"), "not an image"));
    EXPECT_TRUE(ArtifactImageLoader::decode(dir.filePath("notes.png"), 1000).isNull());
}

class ArtifactImageViewTest : public ArtifactImageLoaderTest {
protected:
    // Releases any path a test left held, even after a failed assertion, so no decode stays
    // blocked past the test.
    void TearDown() override { script.releaseAll(); }
};

TEST_F(ArtifactImageViewTest, NoPathShowsThePlaceholderAndNeverLoads) {
    ArtifactImageLoader loader(script.decoder());
    ArtifactImage view(nullptr, &loader);
    view.setPath(QString());
    view.resize(120, 80);
    view.show();
    shelltest::spinFor(30);
    EXPECT_FALSE(view.hasImage());
    EXPECT_EQ(script.calls(), 0);
}

// Bytes "a", "bb" and "ccc" give widths 11, 12 and 13. Both later paths are held, so the old
// picture must stay; the last request is released first and shows, and the earlier one finishing
// afterwards must not replace it.
TEST_F(ArtifactImageViewTest, KeepsTheOldPictureUntilTheNewOneArrivesAndTheLastRequestWins) {
    ArtifactImageLoader loader(script.decoder());
    const QString first = file("first.png", "a");
    const QString slow = file("slow.png", "bb");
    const QString last = file("last.png", "ccc");
    ArtifactImage view(nullptr, &loader);
    view.resize(120, 80);
    view.show();
    view.setPath(first);
    ASSERT_TRUE(waitUntil([&] { return view.hasImage(); }));
    EXPECT_EQ(view.image().width(), 11);

    script.hold(slow);
    script.hold(last);
    view.setPath(slow);
    view.setPath(last);
    shelltest::spinFor(20);
    EXPECT_EQ(view.image().width(), 11) << "the old picture stays while both load";

    script.release(last);
    ASSERT_TRUE(waitUntil([&] { return view.image().width() == 13; }));
    script.release(slow);
    loader.waitForDecodes();
    shelltest::spinFor(30);
    EXPECT_EQ(view.image().width(), 13) << "a superseded load never replaces the newer picture";

    view.setPath(QString());
    EXPECT_FALSE(view.hasImage()) << "clearing the path clears the picture at once";
}

// A hidden view does not ask the loader; once shown, the cache answers during show itself, so the
// second view has its picture without a second decode.
TEST_F(ArtifactImageViewTest, TwoViewsOfOnePathDecodeOnce) {
    ArtifactImageLoader loader(script.decoder());
    const QString path = file("shared.png", "abc");
    ArtifactImage one(nullptr, &loader);
    one.setPath(path);
    one.show();
    ASSERT_TRUE(waitUntil([&] { return one.hasImage(); }));

    ArtifactImage two(nullptr, &loader);
    two.setPath(path);
    EXPECT_FALSE(two.hasImage()) << "a hidden view does not load yet";
    two.show();
    EXPECT_TRUE(two.hasImage()) << "the cache answers without a worker";
    EXPECT_EQ(script.calls(), 1);
}

// Rewriting "a" as "abcd" changes the size, so setting the same path again decodes the file anew
// at width 14.
TEST_F(ArtifactImageViewTest, RewrittenPictureShowsWhenThePathIsSetAgain) {
    ArtifactImageLoader loader(script.decoder());
    const QString path = file("keyframe.png", "a");
    ArtifactImage view(nullptr, &loader);
    view.show();
    view.setPath(path);
    ASSERT_TRUE(waitUntil([&] { return view.hasImage(); }));
    file("keyframe.png", "abcd");
    view.setPath(path);
    EXPECT_TRUE(waitUntil([&] { return view.image().width() == 14; }));
}

// The failure is not cached, so hiding and showing the view asks for the file again and a second
// decode runs, still giving no picture.
TEST_F(ArtifactImageViewTest, FailedPictureIsTriedAgainWhenShownAgain) {
    ArtifactImageLoader loader(script.decoder());
    const QString path = file("bad.png", "x");
    ArtifactImage view(nullptr, &loader);
    view.setPath(path);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return script.calls() == 1; }));
    loader.waitForDecodes();
    shelltest::spinFor(20);
    view.hide();
    view.show();
    EXPECT_TRUE(waitUntil([&] { return script.calls() == 2; }));
    EXPECT_FALSE(view.hasImage());
}

} // namespace
