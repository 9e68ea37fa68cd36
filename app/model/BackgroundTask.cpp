#include "model/BackgroundTask.h"

#include <reelbase/ZuzaToolError.h>

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace reelyard {

QThreadPool& backgroundPool() {
    // Leaked on purpose: a QThreadPool destructor waits for its running jobs,
    // and a job may be blocked on an outside program for as long as it runs.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setObjectName(QStringLiteral("reelyard.outside-calls"));
        // Cancelled jobs keep their thread until their program ends, so leave
        // room for them beside the live ones.
        created->setMaxThreadCount(64);
        return created;
    }();
    return *pool;
}

QThreadPool& releasePool() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setObjectName(QStringLiteral("reelyard.release"));
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(-1);
        created->start([] {}); // its one thread lives from now on
        return created;
    }();
    return *pool;
}

QObject& deliveryRelay() {
    static QObject* const relay = [] {
        auto* created = new QObject;
        if (QCoreApplication* app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *relay;
}

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const reelbase::ZuzaToolError& caught) {
        // what() ends at the first NUL; a program's standard error is kept whole.
        const std::optional<reelbase::ProcessResult>& result = caught.result();
        if (result && !result->stderr.empty()) {
            return QString::fromUtf8(result->stderr.data(), qsizetype(result->stderr.size()));
        }
        return QString::fromUtf8(caught.what());
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

} // namespace reelyard
