#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace reelyard {

// The countdown of the grace a failed folder reload waits out before it is
// shown. A QTimer in the app; tests run it by hand, so what they prove does not
// hang on the machine's speed.
class GraceTimer {
public:
    virtual ~GraceTimer() = default;
    // Starts the countdown anew; `expired` runs on the GUI thread when it ends.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> expired) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class QtGraceTimer final : public GraceTimer {
public:
    QtGraceTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (expired_)
                std::exchange(expired_, {})();
        });
    }
    void start(std::chrono::milliseconds interval, std::function<void()> expired) override {
        expired_ = std::move(expired);
        timer_.start(interval);
    }
    void stop() override {
        timer_.stop();
        expired_ = {};
    }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> expired_;
};

} // namespace reelyard
