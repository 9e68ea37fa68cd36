#include "media/LoopingClipView.h"

#include <QMediaPlayer>
#include <QPainter>
#include <QVideoSink>

#include "media/MediaPainting.h"

LoopingClipView::LoopingClipView(const QUrl& url, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setUrl(url);
}

LoopingClipView::~LoopingClipView() {
    // The player lets go of the sink before the sink goes.
    if (player_) {
        player_->setVideoSink(nullptr);
    }
}

void LoopingClipView::setUrl(const QUrl& url) {
    if (playerCount_ > 0 && url == url_) {
        return;
    }
    url_ = url;
    if (player_) {
        player_->setVideoSink(nullptr);
    }
    player_.reset();
    sink_.reset();
    frame_ = QVideoFrame();
    image_ = QImage();
    update();
    if (url.isEmpty()) {
        return;
    }

    ++playerCount_;
    sink_ = std::make_unique<QVideoSink>();
    player_ = std::make_unique<QMediaPlayer>();
    // No QAudioOutput: the preview never makes a sound.
    player_->setVideoSink(sink_.get());
    player_->setLoops(QMediaPlayer::Infinite);
    connect(
        sink_.get(), &QVideoSink::videoFrameChanged, this,
        [this, clip = playerCount_](const QVideoFrame& frame) { showFrame(clip, frame); },
        Qt::QueuedConnection);
    // A backend that ignores the loop count still ends up here.
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this,
            [player = player_.get()](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia) {
                    player->setPosition(0);
                    player->play();
                }
            });
    player_->setSource(url);
    player_->play();
}

void LoopingClipView::setCornerRadius(qreal radius, MediaPainting::Corners corners) {
    cornerRadius_ = radius;
    corners_ = corners;
    update();
}

void LoopingClipView::showFrame(int clip, const QVideoFrame& frame) {
    // A frame of a replaced clip may still be queued.
    if (!frame.isValid() || clip != playerCount_) {
        return;
    }
    // Converted when painted, so a hidden preview costs no conversions.
    frame_ = frame;
    update();
}

void LoopingClipView::paintEvent(QPaintEvent*) {
    if (frame_.isValid()) {
        QImage converted = frame_.toImage();
        if (!converted.isNull()) {
            image_ = std::move(converted);
        }
        frame_ = QVideoFrame();
    }
    if (image_.isNull()) {
        return;
    }
    QPainter painter(this);
    MediaPainting::fillRounded(painter, QRectF(rect()), cornerRadius_, image_, 1.0, corners_);
}
