#pragma once

#include "media/MediaPainting.h"
#include "theme/StudioMotion.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <optional>

class ArtifactImageLoader;

// An artifact's picture (keyframe, master) as a thumbnail that fills the view
// with its aspect ratio kept, the overflow cut off, or the "photo" symbol while
// there is none. Decoding goes through the shared loader; the previous picture
// stays until the new one arrives, and the newest request always wins.
class ArtifactImage : public QWidget {
    Q_OBJECT
public:
    explicit ArtifactImage(QWidget* parent = nullptr, ArtifactImageLoader* loader = nullptr);

    // An empty path shows the placeholder at once. Setting the same path again
    // looks at the file again, so a picture rewritten in place shows anew.
    void setPath(const QString& path);
    void setPath(const std::optional<std::filesystem::path>& path);
    QString path() const { return m_path; }

    bool hasImage() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }

    void setCornerRadius(qreal radius,
                         MediaPainting::Corners corners = MediaPainting::Corners::all);

    QSize sizeHint() const override { return {160, 90}; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void request();
    void setImage(const QImage& image);
    // The translucent shape under the picture, drawn where there is none yet.
    void paintBase(QPainter& painter) const;
    // The same from a pixmap shared by every picture of this size and shape: a board fading
    // in a row of cards repaints each base every frame, and a blit costs a fraction of the fill.
    QPixmap base() const;
    // The picture as painted at the current size, on its base, made again when it or the
    // size changes.
    const QPixmap& rendered(const QImage& image);

    ArtifactImageLoader* m_loader;
    QString m_path;
    QString m_pendingPath; // the path of the request in flight, if any
    quint64 m_ticket = 0;
    QImage m_image;
    QImage m_fading; // the last picture while it fades out
    AnimatedValue m_presence;
    qreal m_cornerRadius = 0;
    MediaPainting::Corners m_corners = MediaPainting::Corners::all;
    QPixmap m_rendered;
    qint64 m_renderedKey = 0;
    qreal m_renderedRadius = -1;
    MediaPainting::Corners m_renderedCorners = MediaPainting::Corners::all;
};
