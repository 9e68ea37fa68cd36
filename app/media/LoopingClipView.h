#pragma once

#include "media/MediaPainting.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>

class BackgroundPlayer;

// A muted, endlessly looping preview of a video file that fills its frame (aspect fill, the
// overflow cropped) inside a rounded clip. The player runs on a thread of its own and its
// frames are painted here, so the preview shows under any platform plugin and in grab(), and
// neither its start nor its teardown stalls the GUI thread. A URL that names no regular file
// (a FIFO, a folder, a dangling link) gets no player: the view stays empty. There is
// deliberately no audio output.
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
    bool hasFrame() const { return !image_.isNull(); }
    BackgroundPlayer* player() const { return player_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl url_;
    bool set_ = false;
    std::unique_ptr<BackgroundPlayer> player_;
    QImage image_;
    qreal cornerRadius_ = 0;
    MediaPainting::Corners corners_ = MediaPainting::Corners::all;
    int playerCount_ = 0;
};
