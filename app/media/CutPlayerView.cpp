/*
 * Shows one cut file in a painted video area above a row holding a play button, a slider and a
 * time label. setCut identifies the file, drops the old BackgroundPlayer and makes a new paused
 * one with sound. It seeds the picture and length from a small cache of first frames, then wires
 * the player's signals to takeFrame, showPosition, takeDuration and showState. The slider both
 * mirrors the player's position and seeks it, and m_seeking keeps the two apart. paintEvent picks
 * the frame, the poster or a problem text, and it draws the focus rings of the view and of its two
 * controls.
 */
#include "media/CutPlayerView.h"

#include "media/ArtifactImageLoader.h"
#include "media/BackgroundPlayer.h"
#include "media/MediaPainting.h"
#include "theme/FocusRingTracker.h"
#include "theme/StudioIcons.h"
#include "theme/StudioText.h"
#include "theme/StudioTheme.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <deque>
#include <system_error>

namespace {
constexpr qreal radius = 14;
constexpr int controlsMargin = 12;
constexpr int minimumVideoHeight = 200;
constexpr int playSymbolSize = 44;
constexpr int playButtonSize = 34;
constexpr int playButtonIcon = 20;

// path.string() gives the native narrow bytes, and decodeName reads them as a local file name, so
// the player and the loader open the same file that std::filesystem checked.
QString fileText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The first frame and the length of the cuts shown last: the review page is built anew on
// each visit, and its player takes a moment to open the file again.
struct KeptFrame {
    CutPlayerView::CutFile file;
    QImage frame;
    qint64 duration = 0;
};
// At most two cuts are kept; keepFrameOf drops the entry at the back once the deque holds this
// many.
constexpr std::size_t keptFrames = 2;

std::deque<KeptFrame>& keptFirstFrames() {
    static std::deque<KeptFrame> kept; // GUI thread only, as the views are
    return kept;
}

// Matches on the whole CutFile, so a file re-rendered at the same path with another time or size
// finds nothing here.
KeptFrame* keptFrameOf(const CutPlayerView::CutFile& file) {
    for (KeptFrame& kept : keptFirstFrames()) {
        if (kept.file == file) {
            return &kept;
        }
    }
    return nullptr;
}

// Returns the existing entry, or makes an empty one at the front. The order is that of creation,
// not of use: after keeping A, then B, keeping C pops A and leaves [C, B], and finding B again
// does not move it.
KeptFrame& keepFrameOf(const CutPlayerView::CutFile& file) {
    if (KeptFrame* kept = keptFrameOf(file)) {
        return *kept;
    }
    auto& kept = keptFirstFrames();
    if (kept.size() >= keptFrames) {
        kept.pop_back();
    }
    kept.push_front({file, {}, 0});
    return kept.front();
}
} // namespace

// Any error code at any step gives none. is_regular_file follows links, so a link to a regular
// file passes, while a FIFO, a folder or a dangling link does not.
std::optional<CutPlayerView::CutFile> CutPlayerView::identify(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    CutFile file{path, std::filesystem::last_write_time(path, error), 0};
    if (error) {
        return std::nullopt;
    }
    file.size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return file;
}

CutPlayerView::CutPlayerView(QWidget* parent, ArtifactImageLoader* loader)
    : QWidget(parent), m_loader(loader ? loader : &ArtifactImageLoader::shared()),
      m_controls(new QWidget(this)), m_play(new QToolButton(m_controls)),
      m_slider(new QSlider(Qt::Horizontal, m_controls)), m_time(new QLabel(m_controls)) {
    // The rounded corners are left unpainted by paintEvent, so the parent must show through them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_play->setAutoRaise(true);
    m_play->setFocusPolicy(Qt::StrongFocus);
    m_play->setIconSize(QSize(playButtonIcon, playButtonIcon));
    m_play->setFixedSize(playButtonSize, playButtonSize);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    // The slider's units are milliseconds (showPosition sets its range from the duration), so an
    // arrow key moves one second and a page step five.
    m_slider->setSingleStep(1000);
    m_slider->setPageStep(5000);
    m_slider->setAccessibleName(tr("Position"));
    QPalette sliderPalette = m_slider->palette();
    sliderPalette.setColor(QPalette::Highlight, Studio::color(Studio::Role::Accent));
    m_slider->setPalette(sliderPalette);
    Studio::timecodeStyle(m_time);
    Studio::setTextColor(m_time, Studio::color(Studio::Role::Secondary));

    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(controlsMargin, 10, controlsMargin + 4, 10);
    row->setSpacing(14);
    row->addWidget(m_play);
    row->addWidget(m_slider, 1);
    row->addWidget(m_time);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch pushes the controls to the bottom; the room above them is what videoRect
    // returns.
    column->addStretch(1);
    column->addWidget(m_controls);

    connect(m_play, &QAbstractButton::clicked, this, &CutPlayerView::togglePlayback);
    // The filter only repaints on their focus changes, since their rings are painted by this view.
    m_play->installEventFilter(this);
    m_slider->installEventFilter(this);
    // The rings of the view and of its controls are drawn here.
    connect(&FocusRingTracker::instance(), &FocusRingTracker::changed, this,
            [this](QWidget* shown) {
                if (shown == window()) {
                    update();
                }
            });
    // Changes made by showPosition are skipped through m_seeking; only the user's moves seek.
    // m_seeked stops the next frame from being kept as the first frame.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_seeking && m_player) {
            m_seeked = true;
            m_player->setPosition(value);
        }
    });
    showPosition();
    showState();
}

CutPlayerView::~CutPlayerView() {
    release();
}

// Destroying the BackgroundPlayer hands its teardown to its thread. The per-file state is cleared
// so the next file inherits none of it; m_cut and m_problem are reset by setCut.
void CutPlayerView::release() {
    // The player's teardown runs on its own thread.
    m_player.reset();
    m_image = QImage();
    m_keptDuration = 0;
    m_seeked = false;
    m_keptFirstFrame = false;
}

void CutPlayerView::setCut(const std::optional<std::filesystem::path>& path) {
    const std::optional<CutFile> next = path ? identify(*path) : std::nullopt;
    // A call with no player goes on even for an equal file, so passing none twice simply releases
    // again.
    if (m_player && next == m_cut) {
        return;
    }
    release();
    m_cut = next;
    m_problem.clear();
    // The text is set only when a path was given but identify refused it. exists follows links, so
    // a dangling link reads as no longer on disk.
    if (path && !next) {
        std::error_code error;
        m_problem = std::filesystem::exists(*path, error)
                        ? tr("The cut is not a regular file, so it is not opened.")
                        : tr("The cut is no longer on disk.");
    }
    if (next) {
        // The kept frame and length show at once, before the new player has opened the file.
        if (const KeptFrame* kept = keptFrameOf(*next)) {
            m_image = kept->frame;
            m_keptDuration = kept->duration;
        }
        ++m_playerCount;
        m_player = std::make_unique<BackgroundPlayer>(
            fileText(next->path),
            BackgroundPlayer::Options{.loop = false, .sound = true, .play = false});
        connect(m_player.get(), &BackgroundPlayer::frameChanged, this, &CutPlayerView::takeFrame);
        connect(m_player.get(), &BackgroundPlayer::positionChanged, this,
                &CutPlayerView::showPosition);
        connect(m_player.get(), &BackgroundPlayer::durationChanged, this,
                &CutPlayerView::takeDuration);
        connect(m_player.get(), &BackgroundPlayer::playingChanged, this, &CutPlayerView::showState);
        // The backend may report an empty message, and then the generic sentence stands alone.
        connect(
            m_player.get(), &BackgroundPlayer::errorOccurred, this, [this](const QString& message) {
                m_problem = message.isEmpty() ? tr("This cut cannot be played.")
                                              : tr("This cut cannot be played: %1").arg(message);
                showState();
                update();
            });
    }
    showPosition();
    showState();
    update();
}

void CutPlayerView::takeFrame() {
    m_image = m_player->frame();
    // The player opens the file paused on its first frame; the first one it hands over is that
    // frame unless the user moved the position before.
    if (!m_keptFirstFrame && !m_seeked && m_cut) {
        m_keptFirstFrame = true;
        keepFrameOf(*m_cut).frame = m_image;
    }
    update(videoRect().toAlignedRect());
}

void CutPlayerView::takeDuration() {
    // Only a positive length is kept, so a zero reported while opening does not overwrite a length
    // kept earlier.
    if (m_cut && m_player->duration() > 0) {
        keepFrameOf(*m_cut).duration = m_player->duration();
    }
    showPosition();
}

qint64 CutPlayerView::duration() const {
    if (!m_player) {
        return 0;
    }
    // While the player still reports 0, the kept length stands in: 0 from the player and 12000
    // kept gives 12000.
    return m_player->duration() > 0 ? m_player->duration() : m_keptDuration;
}

void CutPlayerView::setPoster(const std::optional<std::filesystem::path>& path) {
    m_posterPath = path ? fileText(*path) : QString();
    // Each call gets a new ticket, and the callback drops any image whose ticket is stale. With
    // setPoster(A) as ticket 1 and setPoster(B) as ticket 2, A's image arriving late sees 1 ≠ 2
    // and is ignored.
    const quint64 ticket = ++m_posterTicket;
    // The ticket was still raised, so any pending load is dropped even when the poster is cleared.
    if (m_posterPath.isEmpty()) {
        m_poster = QImage();
        update();
        return;
    }
    // The poster shown so far stays until the new one is decoded (a reload asks again, so a
    // keyframe rewritten in place shows anew); a cached one comes back at once.
    m_loader->load(m_posterPath, ArtifactImageLoader::thumbnailPixels, this,
                   [this, ticket](const QImage& image) {
                       if (ticket != m_posterTicket) {
                           return;
                       }
                       m_poster = image;
                       update(videoRect().toAlignedRect());
                   });
}

void CutPlayerView::togglePlayback() {
    if (!m_player) {
        return;
    }
    if (isPlaying()) {
        m_player->pause();
    } else {
        m_player->play();
    }
}

bool CutPlayerView::isPlaying() const {
    return m_player && m_player->isPlaying();
}

QString CutPlayerView::timeText() const {
    const qint64 position = m_player ? m_player->position() : 0;
    const qint64 length = duration();
    // A length not known yet is no length of zero.
    const QString total = length > 0 || !m_player ? Studio::timecode(double(length) / 1000.0)
                                                  : QStringLiteral("-:--.-");
    return Studio::timecode(double(position) / 1000.0) + QStringLiteral(" / ") + total;
}

void CutPlayerView::showPosition() {
    const qint64 duration = this->duration();
    const qint64 position = m_player ? m_player->position() : 0;
    // setRange may clamp the value and setValue changes it, and both emit valueChanged. The flag
    // keeps those from being sent back to the player as seeks. Lengths past the int range are
    // pinned at its maximum.
    m_seeking = true;
    m_slider->setRange(0, int(std::min<qint64>(duration, std::numeric_limits<int>::max())));
    // While the user drags, the handle stays where the hand puts it.
    if (!m_slider->isSliderDown()) {
        m_slider->setValue(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
    }
    m_seeking = false;
    m_time->setText(timeText());
}

void CutPlayerView::showState() {
    const bool playing = isPlaying();
    const QString action = playing ? tr("Pause") : tr("Play");
    m_play->setText(action);
    m_play->setToolTip(action + tr(" (Space)"));
    m_play->setAccessibleName(action);
    m_play->setIcon(
        Studio::symbolIcon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                           Studio::color(Studio::Role::Primary)));
    m_play->setEnabled(m_player != nullptr);
    m_slider->setEnabled(m_player != nullptr);
    update();
}

// Everything above the controls row, at the controls' current height.
QRectF CutPlayerView::videoRect() const {
    return QRectF(0, 0, width(), height() - m_controls->height());
}

QSize CutPlayerView::sizeHint() const {
    return {640, 390};
}

QSize CutPlayerView::minimumSizeHint() const {
    return {m_controls->minimumSizeHint().width(),
            minimumVideoHeight + m_controls->minimumSizeHint().height()};
}

void CutPlayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, Studio::color(Studio::Role::Shadow));

    const QRectF video = videoRect();
    painter.save();
    painter.setClipPath(shape);
    // The cut's frame, or until there is one the poster, fitted whole as the video is.
    const QImage& picture = !m_image.isNull() || !m_problem.isEmpty() ? m_image : m_poster;
    if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(MediaPainting::fitRect(QSizeF(picture.size()), video), picture);
    }
    painter.fillRect(QRectF(0, video.bottom(), width(), height() - video.bottom()),
                     Studio::color(Studio::Role::Raised));
    painter.restore();

    if (!m_problem.isEmpty()) {
        painter.setPen(Studio::color(Studio::Role::Secondary));
        painter.setFont(Studio::font(Studio::TextStyle::Callout));
        painter.drawText(video.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         m_problem);
    } else if (m_player && !isPlaying() && picture.isNull()) {
        const QRectF mark(video.center() - QPointF(playSymbolSize / 2.0, playSymbolSize / 2.0),
                          QSizeF(playSymbolSize, playSymbolSize));
        Studio::paintSymbol(painter, mark, QStringLiteral("play.circle.fill"),
                            Studio::color(Studio::Role::Secondary));
    }
    if (Studio::showsFocusRing(this)) {
        Studio::paintFocusRing(painter, bounds, radius);
    } else {
        Studio::strokeInside(painter, bounds, radius, Studio::color(Studio::Role::Stroke));
    }
    // The style draws no focus on the button and the slider: their ring lies in the room
    // around them.
    for (QWidget* control : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_slider)}) {
        if (Studio::showsFocusRing(control)) {
            // The control's geometry is relative to m_controls, so it is moved by that widget's
            // position into this view's coordinates.
            const QRectF around(control->geometry().translated(m_controls->pos()));
            Studio::paintFocusRing(painter, around.adjusted(-4, -3, 4, 3), 6);
        }
    }
}

bool CutPlayerView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_play || watched == m_slider) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update(); // their focus ring is drawn here
    }
    return QWidget::eventFilter(watched, event);
}

void CutPlayerView::keyPressEvent(QKeyEvent* event) {
    // Only a bare Space toggles; any modifier falls through to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        togglePlayback();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CutPlayerView::mousePressEvent(QMouseEvent* event) {
    // Clicks on the controls band go to the base class; a click in the video takes focus first, so
    // Space works afterwards.
    if (videoRect().contains(event->position())) {
        setFocus(Qt::MouseFocusReason);
        togglePlayback();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
