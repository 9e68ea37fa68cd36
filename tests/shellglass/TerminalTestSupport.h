#pragma once

#include "shellglass/TerminalModel.h"
#include "shellglass/TerminalView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace shellglass::testing {

// Spins the event loop until `done` holds. The patience only guards against a hang: a loaded
// machine can take many seconds for what takes milliseconds alone.
inline constexpr int kHangGuardMs = 60000;
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = kHangGuardMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(2);
    }
    return true;
}

// One terminal running a command, shown offscreen.
struct Session {
    TerminalModel model;
    std::unique_ptr<TerminalView> view;

    explicit Session(const QString& command, const QString& folder = {},
                     const QMap<QString, QString>& environment = {}, QSize size = {800, 400}) {
        view = std::make_unique<TerminalView>(command, folder, environment, &model);
        view->resize(size);
        view->show();
    }

    bool waitForExit(int timeoutMs = kHangGuardMs) {
        return waitUntil([this] { return model.processExited(); }, timeoutMs);
    }
    bool waitForText(const QString& text, int timeoutMs = kHangGuardMs) {
        return waitUntil([&] { return view->screenText().contains(text); }, timeoutMs);
    }
    QString text() const { return view->screenText(); }
};

} // namespace shellglass::testing
