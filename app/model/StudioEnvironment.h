#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace reelyard {

// The launch arguments (program path first) and the environment variables the
// model reads at start. Injected so tests need not touch the real process.
struct StudioEnvironment {
    QStringList arguments;
    QHash<QString, QString> variables;

    // The running process: QCoreApplication::arguments() and its environment.
    static StudioEnvironment current();

    // Set (possibly empty) or none.
    std::optional<QString> variable(const QString& name) const;
    // The element after the first "--run-manifest", if there is one.
    std::optional<QString> runManifestArgument() const;
};

} // namespace reelyard
