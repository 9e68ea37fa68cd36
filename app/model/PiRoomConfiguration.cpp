/*
 * Turns the prepared Pi room launch data into a terminal command line, its environment and a model
 * label. The command keeps the film tools' launch arguments but passes them through the agent
 * runtime, and each word is quoted for a POSIX shell before the words are joined with spaces.
 */
#include "model/PiRoomConfiguration.h"

#include "model/PathText.h"

namespace reelyard {

QString shellQuote(const QString& word) {
    QString quoted = word;
    // Each quote closes the quoted string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

std::optional<QString> piRoomTerminalCommand(const PiRoomConfiguration& configuration) {
    const std::vector<std::string>& command = configuration.launchSpec.command;
    if (command.size() < 2)
        return std::nullopt;
    // The launch command's last word is taken as the prompt; for {p, --x, hi}, --x becomes one
    // --pi-argument and hi the --prompt, while a two-word command gives no --pi-argument at all.
    QStringList words{toText(configuration.vornlineExecutable),
                      QStringLiteral("agent"),
                      QStringLiteral("start"),
                      QStringLiteral("--inline"),
                      QStringLiteral("--no-bootstrap"),
                      QStringLiteral("--model"),
                      toText(configuration.model.id),
                      QStringLiteral("--pi-path"),
                      toText(configuration.piExecutable),
                      QStringLiteral("--working-directory"),
                      toText(configuration.launchSpec.cwd),
                      QStringLiteral("--prompt"),
                      toText(command.back())};
    // The first word is the program the film tools would start; vornline starts Pi itself.
    for (std::size_t i = 1; i + 1 < command.size(); ++i) {
        words << QStringLiteral("--pi-argument") << toText(command[i]);
    }
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString& word : words)
        quoted << shellQuote(word);
    return quoted.join(QLatin1Char(' '));
}

QMap<QString, QString> piRoomTerminalEnvironment(const PiRoomConfiguration& configuration) {
    QMap<QString, QString> environment;
    for (const auto& [name, value] : configuration.launchSpec.environment)
        environment.insert(toText(name), toText(value));
    // insert replaces an entry of the same name, so these two values win over any the launch spec
    // set.
    environment.insert(QStringLiteral("VORN_ZUZA_TOOLS_PI_PROVIDER"), QStringLiteral("vorn-line"));
    environment.insert(QStringLiteral("VORN_ZUZA_TOOLS_PI_MODEL"), toText(configuration.model.id));
    return environment;
}

QString piRoomModelLabel(const PiRoomConfiguration& configuration) {
    return toText(configuration.model.displayName) + QStringLiteral(" \u00B7 ") +
           toText(configuration.model.id);
}

} // namespace reelyard
