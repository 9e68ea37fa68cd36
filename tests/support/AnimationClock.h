#pragma once

// The clock of every animation on the GUI thread, moved by the test alone: while one is made,
// an animation stands still until step() moves it, however fast or slow the machine runs.

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>

namespace shelltest {

class AnimationClock : public QAnimationDriver {
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // Moves every running animation `ms` on, as one frame. Animations started since the last
    // turn of the event loop are taken in first (Qt registers them by a queued call).
    void step(int ms) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        m_ms += ms;
        advance();
    }

    qint64 elapsed() const override { return m_ms; }

protected:
    // Qt adds this clock to the time at which it starts: each run counts from zero.
    void start() override {
        m_ms = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_ms = 0;
};

} // namespace shelltest
