#pragma once

#include "media/MediaPainting.h"

#include <QImage>
#include <QUrl>
#include <QVideoFrame>
#include <QWidget>

#include <memory>

class QMediaPlayer;
class QVideoSink;

// A muted, endlessly looping preview of a video file that fills its frame
// (aspect fill, the overflow cropped) inside a rounded clip. Frames arrive
// through a QVideoSink and are painted here, so the preview shows under any
// platform plugin and in grab(). There is deliberately no audio output.
class LoopingClipView : public QWidget {
    Q_OBJECT
public:
    explicit LoopingClipView(const QUrl& url = {}, QWidget* parent = nullptr);
    ~LoopingClipView() override;

    // The same URL keeps the clip playing untouched; another one starts it from
    // its beginning with a fresh player.
    void setUrl(const QUrl& url);
    QUrl url() const { return url_; }

    void setCornerRadius(qreal radius,
                         MediaPainting::Corners corners = MediaPainting::Corners::all);
    qreal cornerRadius() const { return cornerRadius_; }

    // How many players this view has made; each new clip makes one.
    int playerCount() const { return playerCount_; }
    bool hasFrame() const { return frame_.isValid() || !image_.isNull(); }
    QMediaPlayer* player() const { return player_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(int clip, const QVideoFrame& frame);

    QUrl url_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QVideoSink> sink_;
    QVideoFrame frame_;
    QImage image_;
    qreal cornerRadius_ = 0;
    MediaPainting::Corners corners_ = MediaPainting::Corners::all;
    int playerCount_ = 0;
};
