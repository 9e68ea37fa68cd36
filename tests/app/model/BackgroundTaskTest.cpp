/*
 * Tests runInBackground, which runs a work function on another thread with a CancelToken and hands
 * its TaskOutcome to a callback on the calling thread, tied to a context QObject. The four tests
 * cover a returned value, the text of a thrown error, cancellation before and after the work
 * starts, and a context destroyed while the work still runs. Each test collects results in
 * captured locals and waits on them with waitUntil before checking, because the callbacks write
 * into this test's stack frame.
 */
#include "ModelTestSupport.h"

#include "model/BackgroundTask.h"

#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace reelyard::testing {
namespace {

TEST(BackgroundTask, RunsOffTheGuiThreadAndDeliversOnIt) {
    QObject context;
    QThread* workThread = nullptr;
    QThread* deliveryThread = nullptr;
    // Stays empty until the delivery callback runs; has_value is what waitUntil polls for.
    std::optional<TaskOutcome<int>> received;
    runInBackground(
        &context, CancelToken(),
        [&](const CancelToken&) {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](TaskOutcome<int> outcome) {
            deliveryThread = QThread::currentThread();
            received = std::move(outcome);
        });
    ASSERT_TRUE(waitUntil([&] { return received.has_value(); }));
    EXPECT_TRUE(received->succeeded());
    EXPECT_EQ(received->value, 42);
    // The work ran on a thread other than the test's, while the outcome came back to the test's
    // own thread.
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(deliveryThread, QThread::currentThread());
}

TEST(BackgroundTask, FailureCarriesTheErrorText) {
    QObject context;
    std::optional<TaskOutcome<int>> received;
    // The exception never reaches the test; its message becomes the outcome's error text, as the
    // checks below show.
    runInBackground(
        &context, CancelToken(),
        [](const CancelToken&) -> int { throw std::runtime_error("Zuza command exited 3."); },
        [&](TaskOutcome<int> outcome) { received = std::move(outcome); });
    ASSERT_TRUE(waitUntil([&] { return received.has_value(); }));
    EXPECT_TRUE(received->failed());
    EXPECT_EQ(received->error, "Zuza command exited 3.");
}

TEST(BackgroundTask, CancelledBeforeStartRunsNothingAndCancelledLaterPublishesNoResult) {
    QObject context;
    CancelToken early;
    // Cancelled before runInBackground is even called, so the work function must never be entered.
    early.cancel();
    bool ran = false;
    std::optional<TaskOutcome<int>> first;
    runInBackground(
        &context, early,
        [&](const CancelToken&) {
            ran = true;
            return 1;
        },
        [&](TaskOutcome<int> outcome) { first = std::move(outcome); });

    CancelToken late;
    std::optional<TaskOutcome<int>> second;
    // Keeps the second work function spinning until after late.cancel(), so the cancel lands while
    // it runs rather than before it starts.
    std::atomic<bool> proceed{false};
    runInBackground(
        &context, late,
        [&](const CancelToken&) {
            while (!proceed)
                QThread::msleep(1);
            return 2;
        },
        [&](TaskOutcome<int> outcome) { second = std::move(outcome); });
    // The work still returns 2 once released, yet the outcome must report cancelled and carry no
    // value.
    late.cancel();
    proceed = true;

    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(first->cancelled());
    EXPECT_TRUE(second->cancelled());
    EXPECT_FALSE(second->value.has_value());
}

TEST(BackgroundTask, DestroyedContextReceivesNothing) {
    auto context = std::make_unique<QObject>();
    std::atomic<bool> proceed{false};
    std::atomic<bool> finished{false};
    bool delivered = false;
    runInBackground(
        context.get(), CancelToken(),
        [&](const CancelToken&) {
            while (!proceed)
                QThread::msleep(1);
            finished = true;
        },
        [&](TaskOutcome<bool>) { delivered = true; });
    // The context dies before the work may finish, so the completion has no receiver left.
    context.reset();
    proceed = true;
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    // Lets any pending background completion run before delivered is checked, so a late delivery
    // would be caught.
    drainBackground();
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace reelyard::testing
