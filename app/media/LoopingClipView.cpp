/*
 * Plays one muted, looping clip for as long as its URL stays the same. setUrl drops the old player
 * and frame, refuses paths that are not regular files, and otherwise makes a playing player. Each
 * frame the player reports is copied and repainted through MediaPainting::fillRounded.
 */
#include "media/LoopingClipView.h"

#include "media/BackgroundPlayer.h"
#include "media/MediaBackend.h"
#include "media/MediaPainting.h"

#include <QPainter>

LoopingClipView::LoopingClipView(const QUrl& url, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setUrl(url);
}

LoopingClipView::~LoopingClipView() = default;

void LoopingClipView::setUrl(const QUrl& url) {
    // set_ lets the first call run even when the URL equals the default empty url_.
    if (set_ && url == url_) {
        return;
    }
    set_ = true;
    url_ = url;
    // The old player and its frame go before the check, so a refused URL leaves the view blank.
    player_.reset();
    image_ = QImage();
    update();
    const QString path = url.toLocalFile();
    if (!MediaBackend::isRegularFile(path)) {
        return;
    }
    ++playerCount_;
    // No sound: the preview never makes one.
    player_ = std::make_unique<BackgroundPlayer>(
        path, BackgroundPlayer::Options{.loop = true, .sound = false, .play = true});
    connect(player_.get(), &BackgroundPlayer::frameChanged, this, [this] {
        image_ = player_->frame();
        update();
    });
}

void LoopingClipView::setCornerRadius(qreal radius, MediaPainting::Corners corners) {
    cornerRadius_ = radius;
    corners_ = corners;
    update();
}

void LoopingClipView::paintEvent(QPaintEvent*) {
    // Nothing is drawn before the first frame, and the parent shows through.
    if (image_.isNull()) {
        return;
    }
    QPainter painter(this);
    MediaPainting::fillRounded(painter, QRectF(rect()), cornerRadius_, image_, 1.0, corners_);
}
