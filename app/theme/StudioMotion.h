#pragma once

// Motion of the studio: ease-out curves and critically damped springs (no overshoot), and a
// small animated value that a widget keeps as a member and reads in its paintEvent.
//
//   AnimatedValue m_hover{this, 0.0};
//   m_hover.animateTo(1.0, Studio::easeOut(0.12));   // in enterEvent
//   const qreal t = m_hover.value();                  // in paintEvent

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace Studio {

struct Motion {
    int durationMs = 0;
    QEasingCurve curve;
};

// Ease-out over `seconds`.
Motion easeOut(double seconds);
// A spring of the given response (seconds), damping fraction 1 and no blend: it runs until it
// has settled within a thousandth of its target, about 1.5 × the response.
Motion spring(double responseSeconds);
// The spring's position (0…1) at a fraction of its run; 0 at 0, 1 at 1, never above 1.
qreal springProgress(qreal fraction);

// Durations of the studio's motions, in seconds.
namespace Durations {
inline constexpr double hover = 0.12;
inline constexpr double press = 0.10;
inline constexpr double focus = 0.15;
inline constexpr double hoverLift = 0.16;
inline constexpr double sectionFade = 0.18;
inline constexpr double symbolReplace = 0.28;
inline constexpr double numberRoll = 0.45;
inline constexpr double pulse = 1.0;
inline constexpr double gateRailSpring = 0.45;
inline constexpr double checklistSpring = 0.4;
inline constexpr double metricSpring = 0.5;
inline constexpr double dialSpring = 0.7;
} // namespace Durations

} // namespace Studio

// A number that moves towards its target along a motion and repaints its owner on each step.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    AnimatedValue(QWidget* owner, qreal initial);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isRunning() const;

    // Moves to `target` from where it stands now; a zero duration jumps.
    void animateTo(qreal target, const Studio::Motion& motion);
    void jumpTo(qreal target);

signals:
    void valueChanged(qreal value);
    void finished();

private:
    QWidget* m_owner;
    QVariantAnimation* m_animation;
    qreal m_value;
    qreal m_target;
};
