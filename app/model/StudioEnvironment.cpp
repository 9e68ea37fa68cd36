/*
 * Copies the process's arguments and every environment variable into a StudioEnvironment once,
 * then answers lookups only from those copies, so the model never reads the live process.
 */
#include "model/StudioEnvironment.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace reelyard {

StudioEnvironment StudioEnvironment::current() {
    StudioEnvironment environment;
    environment.arguments = QCoreApplication::arguments();
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    for (const QString& name : process.keys())
        environment.variables.insert(name, process.value(name));
    return environment;
}

std::optional<QString> StudioEnvironment::variable(const QString& name) const {
    const auto it = variables.constFind(name);
    if (it == variables.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> StudioEnvironment::runManifestArgument() const {
    const qsizetype index = arguments.indexOf(QStringLiteral("--run-manifest"));
    // A missing flag and a flag given last with nothing after it both give none; any later
    // "--run-manifest" is ignored.
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(index + 1);
}

} // namespace reelyard
