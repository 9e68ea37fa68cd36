/*
 * Builds Motion values (a duration plus an easing curve) and drives AnimatedValue, which wraps a
 * QVariantAnimation and mirrors its current value into m_value. The spring curve is a critically
 * damped step response, rescaled so that it reaches exactly 1 at the end of its run.
 */
#include "theme/StudioMotion.h"

#include "theme/StudioText.h"

#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace Studio {

namespace {

// ω·T for a critically damped spring to settle within 1e-3: (1 + x)·e^(−x) = 1e-3.
constexpr qreal settleOmegaT = 9.2334;
// With ω = 2π / response, the run lasts settleOmegaT / ω seconds.
constexpr qreal twoPi = 6.283185307179586;

// A plain function, because QEasingCurve::setCustomType takes a function pointer.
qreal springCurve(qreal fraction) {
    return springProgress(fraction);
}

int milliseconds(double seconds) {
    return std::max(0, saturatingInt(std::round(seconds * 1000)));
}

} // namespace

qreal springProgress(qreal fraction) {
    if (!(fraction > 0)) {
        return 0;
    }
    if (fraction >= 1) {
        return 1;
    }
    const qreal x = settleOmegaT * fraction;
    // Dividing by the curve's raw value at fraction 1 (just under 1) makes the run end at exactly
    // 1, so there is no jump when the animation finishes.
    const qreal end = 1 - (1 + settleOmegaT) * std::exp(-settleOmegaT);
    return std::min<qreal>(1, (1 - (1 + x) * std::exp(-x)) / end);
}

Motion easeOut(double seconds) {
    return Motion{milliseconds(seconds), QEasingCurve::OutCubic};
}

Motion spring(double responseSeconds) {
    QEasingCurve curve;
    curve.setCustomType(&springCurve);
    // The duration is response × 9.2334 / 2π, about 1.47 × response: 0.45 s gives 661 ms.
    return Motion{milliseconds(responseSeconds * settleOmegaT / twoPi), curve};
}

} // namespace Studio

AnimatedValue::AnimatedValue(QWidget* owner, qreal initial)
    : QObject(owner), m_owner(owner), m_animation(new QVariantAnimation(this)), m_value(initial),
      m_target(initial) {
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Values emitted while the animation is not running are ignored, so only a running
        // animation moves m_value.
        if (m_animation->state() != QAbstractAnimation::Running) {
            return;
        }
        m_value = v.toReal();
        if (m_owner) {
            m_owner->update();
        }
        emit valueChanged(m_value);
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Lands exactly on the target, so the final value does not depend on the easing curve's
        // last sample.
        m_value = m_target;
        if (m_owner) {
            m_owner->update();
        }
        emit valueChanged(m_value);
        emit finished();
    });
}

bool AnimatedValue::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void AnimatedValue::animateTo(qreal target, const Studio::Motion& motion) {
    // A repeat call for the current target neither restarts a running animation nor replays a
    // finished one.
    if (target == m_target && (isRunning() || m_value == target)) {
        return;
    }
    if (motion.durationMs <= 0) {
        jumpTo(target);
        return;
    }
    m_animation->stop();
    m_target = target;
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->setDuration(motion.durationMs);
    m_animation->setEasingCurve(motion.curve);
    m_animation->start();
}

void AnimatedValue::jumpTo(qreal target) {
    m_animation->stop();
    m_target = target;
    m_value = target;
    if (m_owner) {
        m_owner->update();
    }
    emit valueChanged(m_value);
}
