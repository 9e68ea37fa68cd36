#pragma once

// The clock of every animation on the GUI thread, moved by the test alone: while one is made,
// an animation stands still until step() moves it, however fast or slow the machine runs.

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>
#include <QVariantAnimation>

namespace shelltest {

class AnimationClock : public QAnimationDriver {
public:
    AnimationClock() {
        install();
        // Qt reads the wall clock whenever no animation runs, and an animation started then
        // would take the time its start waited in the event queue as a step of its own. One
        // endless animation of the clock's keeps every animation on this clock alone.
        m_keepRunning.setStartValue(0.0);
        m_keepRunning.setEndValue(1.0);
        m_keepRunning.setDuration(1000);
        m_keepRunning.setLoopCount(-1);
        m_keepRunning.start();
        takeInStarted();
    }
    ~AnimationClock() override {
        m_keepRunning.stop();
        uninstall();
    }
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // Moves every running animation `ms` on, as one frame. Animations started since the last
    // turn of the event loop are taken in first (Qt registers them by a queued call).
    void step(int ms) {
        takeInStarted();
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
    static void takeInStarted() {
        // Registering an animation may queue the start of Qt's animation timer in turn.
        for (int round = 0; round < 2; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }

    qint64 m_ms = 0;
    QVariantAnimation m_keepRunning;
};

} // namespace shelltest
