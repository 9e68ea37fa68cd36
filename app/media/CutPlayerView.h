#pragma once

// The film's cut with sound, painted by this widget: the video fitted whole (letterboxed) in a
// rounded surface above a play/pause button, a position slider and the elapsed and total time.
// Space toggles playback while the player has focus. It never starts by itself.
//
// The player runs on a thread of its own (BackgroundPlayer) and its frames are painted here
// (visible under any platform plugin and in grab()); paused, it shows the cut's first frame.
// Until the player has one, the view shows the first frame it kept of the same file (a later
// visit), or else the poster (the keyframe of the cut's first shot): never a black box.
// The sound goes to the default audio device, and without one the cut plays silently.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class ArtifactImageLoader;
class BackgroundPlayer;
class QLabel;
class QSlider;
class QToolButton;

class CutPlayerView : public QWidget {
    Q_OBJECT
public:
    // Which file a player plays: a cut re-rendered at the same path is another file (the old
    // inode would otherwise keep playing), so the time and size count too.
    struct CutFile {
        std::filesystem::path path;
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        bool operator==(const CutFile&) const = default;
    };
    // The file at `path` as it is now; none unless a regular file is there.
    static std::optional<CutFile> identify(const std::filesystem::path& path);

    explicit CutPlayerView(QWidget* parent = nullptr, ArtifactImageLoader* loader = nullptr);
    ~CutPlayerView() override;

    // The same file keeps its player untouched (position and play state included); another
    // file gets a fresh, paused player; none releases the player.
    void setCut(const std::optional<std::filesystem::path>& path);
    const std::optional<CutFile>& cut() const { return m_cut; }
    // The picture shown until the cut's first frame is there; decoded off the GUI thread.
    void setPoster(const std::optional<std::filesystem::path>& path);
    QString posterPath() const { return m_posterPath; }
    bool hasPoster() const { return !m_poster.isNull(); }

    void togglePlayback();
    bool isPlaying() const;

    // The cut's player; none without a cut.
    BackgroundPlayer* player() const { return m_player.get(); }
    bool hasPlayer() const { return m_player != nullptr; }
    // How many players this view has made; each new file makes one.
    int playerCount() const { return m_playerCount; }
    bool hasFrame() const { return !m_image.isNull(); }
    // The cut's length: the player's once it knows it, before that the one kept with the first
    // frame; 0 while neither is known.
    qint64 duration() const;
    QString problem() const { return m_problem; }
    QToolButton* playButton() const { return m_play; }
    QSlider* positionSlider() const { return m_slider; }
    QString timeText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();
    void takeFrame();
    void takeDuration();
    void showPosition();
    void showState();
    QRectF videoRect() const;

    ArtifactImageLoader* m_loader;
    std::optional<CutFile> m_cut;
    std::unique_ptr<BackgroundPlayer> m_player;
    QImage m_image;
    qint64 m_keptDuration = 0;
    bool m_seeked = false; // a frame after a seek is no first frame
    bool m_keptFirstFrame = false;
    QString m_posterPath;
    QImage m_poster;
    quint64 m_posterTicket = 0;
    QString m_problem;
    int m_playerCount = 0;
    bool m_seeking = false;

    QWidget* m_controls;
    QToolButton* m_play;
    QSlider* m_slider;
    QLabel* m_time;
};
