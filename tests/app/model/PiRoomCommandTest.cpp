/*
 * Checks how a Pi room configuration becomes a shell command line, an environment and a model
 * label. configuration() builds a room with fixed program paths and model, varying only the launch
 * command and working directory. fixedWords is the quoted prefix that every expected command
 * shares. Each word is quoted as a whole in single quotes.
 */
#include "model/PiRoomConfiguration.h"

#include <gtest/gtest.h>

namespace reelyard {
namespace {

PiRoomConfiguration configuration(std::vector<std::string> command, std::string cwd = "/films/a") {
    PiRoomConfiguration room;
    room.launchSpec.command = std::move(command);
    room.launchSpec.cwd = std::move(cwd);
    room.vornlineExecutable = "/opt/vorn/bin/vornline";
    room.piExecutable = "/opt/pi/pi";
    room.model.id = "qwen-32b";
    room.model.displayName = "Qwen 32B";
    return room;
}

// Ends with a space, so the quoted working directory follows directly after "--working-directory".
const QString fixedWords = QStringLiteral(
    "'/opt/vorn/bin/vornline' 'agent' 'start' '--inline' '--no-bootstrap' '--model' 'qwen-32b' "
    "'--pi-path' '/opt/pi/pi' '--working-directory' ");

// An embedded quote closes the quoting, adds an escaped quote and reopens it, so "a'b" becomes
// 'a'\''b'; "$", ";" and backquotes stay literal inside single quotes.
TEST(PiRoomCommand, QuotesEveryWord) {
    const struct {
        const char* word;
        const char* quoted;
    } cases[] = {
        {"plain", "'plain'"},         {"", "''"},
        {"a'b", "'a'\\''b'"},         {"'", "''\\'''"},
        {"two words", "'two words'"}, {"$HOME;`x`", "'$HOME;`x`'"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(shellQuote(QString::fromUtf8(test.word)), QString::fromUtf8(test.quoted))
            << test.word;
}

// Fewer than two words gives no command. The first word is dropped, the last becomes the prompt,
// and each middle word gets its own "--pi-argument" in order: ["pi", "--mode", "rpc", "Don't
// stop"] yields two such pairs after the prompt.
TEST(PiRoomCommand, CommandLineByLaunchCommandLength) {
    const struct {
        const char* name;
        std::vector<std::string> command;
        std::string cwd;
        std::optional<QString> expected;
    } cases[] = {
        {"no words", {}, "/films/a", std::nullopt},
        {"one word", {"pi"}, "/films/a", std::nullopt},
        {"two words: the second is the prompt",
         {"pi", "Work on it"},
         "/films/a",
         fixedWords + "'/films/a' '--prompt' 'Work on it'"},
        {"four words: the middle two become Pi arguments in order",
         {"pi", "--mode", "rpc", "Don't stop"},
         "/films/a",
         fixedWords +
             "'/films/a' '--prompt' 'Don'\\''t stop' '--pi-argument' '--mode' '--pi-argument' "
             "'rpc'"},
        {"empty working directory", {"pi", "go"}, "", fixedWords + "'' '--prompt' 'go'"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(piRoomTerminalCommand(configuration(test.command, test.cwd)), test.expected);
    }
}

TEST(PiRoomCommand, EnvironmentLaysProviderAndModelOverTheLaunchEnvironment) {
    PiRoomConfiguration room = configuration({"pi", "go"});
    // The launch environment's model "other" is expected to be replaced by the room's model id,
    // PI_HOME kept, and a provider entry added.
    room.launchSpec.environment = {{"PI_HOME", "/pi"}, {"VORN_ZUZA_TOOLS_PI_MODEL", "other"}};
    const QMap<QString, QString> expected{{"PI_HOME", "/pi"},
                                          {"VORN_ZUZA_TOOLS_PI_MODEL", "qwen-32b"},
                                          {"VORN_ZUZA_TOOLS_PI_PROVIDER", "vorn-line"}};
    EXPECT_EQ(piRoomTerminalEnvironment(room), expected);
    // The label joins the display name and the id with a middle dot.
    EXPECT_EQ(piRoomModelLabel(room), QString::fromUtf8("Qwen 32B \u00B7 qwen-32b"));
}

} // namespace
} // namespace reelyard
