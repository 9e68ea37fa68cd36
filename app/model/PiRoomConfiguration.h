#pragma once

#include <reelbase/VornlineAgentClient.h>
#include <reelbase/ZuzaToolReplies.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace reelyard {

// The prepared launch data of the Pi room.
struct PiRoomConfiguration {
    reelbase::PiAgentLaunchSpec launchSpec; // as the film tools printed it
    std::filesystem::path vornlineExecutable;
    std::filesystem::path piExecutable;
    reelbase::VornlineAgentModel model;
};

// One word for a POSIX shell: enclosed in single quotes, each single quote
// written as '\''.
QString shellQuote(const QString& word);

// The agent runtime's start line for Pi, every word quoted; none when the
// launch command has fewer than two words.
std::optional<QString> piRoomTerminalCommand(const PiRoomConfiguration& configuration);

// The launch environment with the Pi provider and model laid over it.
QMap<QString, QString> piRoomTerminalEnvironment(const PiRoomConfiguration& configuration);

// "<display name> · <model id>".
QString piRoomModelLabel(const PiRoomConfiguration& configuration);

} // namespace reelyard
