#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace reelyard {

// A shared cancellation flag. Cancelling never stops a running outside
// program; work checks the flag before each step and before publishing.
class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true); }
    bool isCancelled() const { return flag_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// Thrown by work that notices its token was cancelled.
struct TaskCancelled {};

// The outcome of one background job, as delivered on the GUI thread.
template <typename T> struct TaskOutcome {
    enum class State { succeeded, failed, cancelled };
    State state = State::cancelled;
    std::optional<T> value; // when succeeded
    QString error;          // when failed: the error's user-facing text

    bool succeeded() const { return state == State::succeeded; }
    bool failed() const { return state == State::failed; }
    bool cancelled() const { return state == State::cancelled; }
};

// The process-lifetime pool for outside calls. Never destroyed and never
// waited on, so quitting while a program runs does not hang.
QThreadPool& backgroundPool();

// A never-destroyed object on the GUI thread that receives every delivery, so
// a job finishing while its context is being destroyed never posts to a
// dangling object; the context itself is tested on the GUI thread.
QObject& deliveryRelay();

// The user-facing text of an exception caught in a job.
QString errorText(std::exception_ptr error);

// One thread, started with the pool and never ended, that frees large values.
QThreadPool& releasePool();

// Frees `value` off the GUI thread: a large project takes milliseconds to
// free, which the GUI thread would otherwise spend frozen.
template <typename T> void releaseInBackground(T value) {
    auto held = std::make_shared<T>(std::move(value));
    releasePool().start([held = std::move(held)]() mutable { held.reset(); });
}

// Runs work(token) on the background pool and calls done(outcome) on the GUI
// thread through a queued call, only while context still exists. The outcome
// is "cancelled" when the token was cancelled before the work started, when
// the work threw TaskCancelled, or when it was cancelled before delivery.
// Called on the GUI thread.
template <typename Work, typename Done>
void runInBackground(QObject* context, CancelToken token, Work work, Done done) {
    using Result = std::invoke_result_t<Work&, const CancelToken&>;
    using Value = std::conditional_t<std::is_void_v<Result>, bool, Result>;
    using Outcome = TaskOutcome<Value>;
    QPointer<QObject> target(context);
    QObject* relay = &deliveryRelay();
    backgroundPool().start(
        [target, relay, token, work = std::move(work), done = std::move(done)]() mutable {
            auto outcome = std::make_shared<Outcome>();
            if (!token.isCancelled()) {
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work(token);
                        outcome->value = true;
                    } else {
                        outcome->value.emplace(work(token));
                    }
                    outcome->state = Outcome::State::succeeded;
                } catch (const TaskCancelled&) {
                    outcome->state = Outcome::State::cancelled;
                } catch (...) {
                    outcome->state = Outcome::State::failed;
                    outcome->error = errorText(std::current_exception());
                }
            }
            QMetaObject::invokeMethod(
                relay,
                [target, token, outcome, done = std::move(done)]() mutable {
                    if (target.isNull())
                        return;
                    if (token.isCancelled()) {
                        outcome->state = Outcome::State::cancelled;
                        outcome->value.reset();
                        outcome->error.clear();
                    }
                    done(std::move(*outcome));
                },
                Qt::QueuedConnection);
        });
}

} // namespace reelyard
