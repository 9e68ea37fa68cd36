#pragma once

// Small helpers shared by the shell's widget tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTest>

#include <functional>

namespace shelltest {

// Runs the event loop until `done` holds; returns `done()`. The patience only guards against a
// hang: a loaded machine can take many seconds for what takes milliseconds alone.
inline constexpr int kHangGuardMs = 60000;
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = kHangGuardMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Outside an event loop deleteLater() would otherwise wait for ever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(2);
    }
    return true;
}

// Lets events run for a while, for checks that something does not happen. At least one round
// runs however late the process gets the processor back.
inline void spinFor(int ms) {
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(2);
    } while (!deadline.hasExpired());
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Waits until a studio model's open or refresh has loaded its project.
template <typename Model> bool waitLoaded(const Model& model) {
    return waitUntil([&] { return !model.isLoading(); }, 120000);
}

} // namespace shelltest
