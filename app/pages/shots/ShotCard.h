#pragma once

// One planned shot on the shot board: the keyframe with a shade carrying the shot number and
// duration (and, under the pointer, a muted looping preview of the clip that starts from its
// first frame on every hover), then the id, purpose, take and transition. The whole card is
// one button that selects the shot; the selected card is outlined in the accent, a hovered one
// more brightly, and a hovered card lifts slightly. Every card has the same height.

#include "media/LoopingClipView.h"
#include "pages/shots/ShotBoardRules.h"
#include "theme/StudioMotion.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class ArtifactImage;
class ArtifactImageLoader;
class ShotSlateShade;

// What a card shows, as values.
struct ShotCardContent {
    int index = 0; // position in the plan, from 0
    QString id;
    QString purpose;
    double durationSeconds = 0;
    qint64 take = 0;
    QString transition;
    QString keyframe; // empty when no record matched
    QString clip;     // empty when no record matched
    bool operator==(const ShotCardContent&) const = default;
};

class ShotCard : public QAbstractButton {
    Q_OBJECT
public:
    // Room around the card inside the widget for the hover lift.
    static constexpr int liftMargin = 3;
    static constexpr int slateHeight = 174;
    static constexpr qreal liftScale = 1.012;

    explicit ShotCard(QWidget* parent = nullptr, ArtifactImageLoader* loader = nullptr);
    ~ShotCard() override;

    void setContent(const ShotCardContent& content);
    const ShotCardContent& content() const { return m_content; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHovering() const { return m_hovering; }

    // The card's own height, without the lift margin.
    static int cardHeight();

    ArtifactImage* keyframeView() const { return m_image; }
    ShotSlateShade* shade() const { return m_shade; }
    // The hover preview; none while the pointer is elsewhere or the shot has no clip.
    LoopingClipView* preview() const { return m_preview; }

    // The whole text of the id or purpose under `pos` where the card cuts it, else empty.
    QString cutTextAt(const QPoint& pos) const;

signals:
    // A secondary click, the Menu key or Shift+F10; `globalPos` is where the menu opens.
    void menuRequested(const QPoint& globalPos);
    // A plain arrow key: the board moves the keyboard and the selection on.
    void stepRequested(pages::BoardStep step);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovering(bool hovering);
    void startPreview();
    void stopPreview();
    void placeChildren();
    QRectF cardRect() const;   // at rest
    QRectF liftedRect() const; // with the current lift

    ShotCardContent m_content;
    bool m_selected = false;
    bool m_hovering = false;
    ArtifactImage* m_image;
    ShotSlateShade* m_shade;
    QPointer<LoopingClipView> m_preview;
    QPointer<LoopingClipView> m_leaving; // fading out after the pointer left
    AnimatedValue m_hover;
    AnimatedValue m_select;
    AnimatedValue m_lift;
};
