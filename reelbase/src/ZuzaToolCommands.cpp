// The film tools' subcommands: their argument vectors, environments and replies.

#include <reelbase/ZuzaToolClient.h>

#include "ToolReply.h"
#include "ZuzaToolRepliesJson.h"

#include <system_error>

namespace reelbase {

namespace fs = std::filesystem;

namespace {

using Environment = std::map<std::string, std::string>;

void appendOptional(std::vector<std::string>& arguments, const char* flag,
                    const std::optional<std::string>& value) {
    if (value) {
        arguments.push_back(flag);
        arguments.push_back(*value);
    }
}

} // namespace

Environment ZuzaToolClient::piEnvironment(const std::optional<std::string>& provider,
                                          const std::optional<std::string>& model) {
    Environment environment;
    if (provider) {
        environment["VORN_ZUZA_TOOLS_PI_PROVIDER"] = *provider;
    }
    if (model) {
        environment["VORN_ZUZA_TOOLS_PI_MODEL"] = *model;
    }
    return environment;
}

fs::path ZuzaToolClient::plan(const std::string& idea, const std::string& title,
                              std::int64_t durationSeconds, const fs::path& outputDirectory,
                              const std::optional<std::string>& piCommand) const {
    std::vector<std::string> arguments{"plan",
                                       "--idea",
                                       idea,
                                       "--title",
                                       title,
                                       "--duration",
                                       std::to_string(durationSeconds),
                                       "--output-dir",
                                       outputDirectory.string()};
    appendOptional(arguments, "--pi-command", piCommand);
    ProcessResult result = run(arguments, {});
    auto reply = decodeToolReply<ZuzaPlanResponse>(result.stdout);
    fs::path manifest = reply.status.runManifest;
    std::error_code error;
    fs::path absolute = fs::absolute(manifest, error);
    return error ? manifest : absolute;
}

ZuzaStatusResponse ZuzaToolClient::status(const fs::path& runManifest) const {
    ProcessResult result = run({"status", runManifest.string()}, {});
    return decodeToolReply<ZuzaStatusResponse>(result.stdout);
}

void ZuzaToolClient::approve(const fs::path& runManifest, const std::string& gate,
                             const std::string& note, const std::string& approvedBy) const {
    run({"approve", runManifest.string(), "--gate", gate, "--note", note, "--approved-by",
         approvedBy},
        {});
}

ProcessResult ZuzaToolClient::advance(const fs::path& runManifest,
                                      const std::optional<std::string>& piCommand,
                                      const std::optional<std::string>& piProvider,
                                      const std::optional<std::string>& piModel) const {
    std::vector<std::string> arguments{"run", runManifest.string()};
    appendOptional(arguments, "--pi-command", piCommand);
    return run(arguments, piEnvironment(piProvider, piModel));
}

ProcessResult ZuzaToolClient::recover(const fs::path& runManifest) const {
    return run({"recover", runManifest.string()}, {});
}

ProcessResult ZuzaToolClient::reroll(const fs::path& runManifest, const std::string& shotID,
                                     const std::string& note) const {
    return run({"reroll", runManifest.string(), "--shot", shotID, "--note", note}, {});
}

ProcessResult ZuzaToolClient::review(const fs::path& runManifest,
                                     const std::optional<std::string>& piCommand,
                                     const std::optional<std::string>& piProvider,
                                     const std::optional<std::string>& piModel) const {
    std::vector<std::string> arguments{"review", runManifest.string()};
    appendOptional(arguments, "--pi-command", piCommand);
    return run(arguments, piEnvironment(piProvider, piModel));
}

ZuzaStoryreelExportReceipt
ZuzaToolClient::exportStoryreel(const fs::path& runManifest,
                                const std::optional<fs::path>& output) const {
    std::vector<std::string> arguments{"export-storyreel", runManifest.string()};
    if (output) {
        arguments.push_back("--output");
        arguments.push_back(output->string());
    }
    ProcessResult result = run(arguments, {});
    return decodeToolReply<ZuzaStoryreelExportReceipt>(result.stdout);
}

std::vector<std::string>
ZuzaToolClient::agentArguments(const fs::path& runManifest,
                               const std::optional<std::string>& piCommand) const {
    std::vector<std::string> arguments{"agent", "--run-manifest", runManifest.string()};
    appendOptional(arguments, "--pi-command", piCommand);
    return arguments;
}

std::vector<std::string> ZuzaToolClient::agentLaunchArguments(const fs::path& runManifest,
                                                              const std::string& piCommand,
                                                              const std::string& pluginCommand) {
    return {"agent",   "--run-manifest",   runManifest.string(), "--pi-command",
            piCommand, "--plugin-command", pluginCommand,        "--print-command"};
}

PiAgentLaunchSpec ZuzaToolClient::agentLaunchSpec(const fs::path& runManifest,
                                                  const std::string& piCommand) const {
    // The film tools get their own absolute location, even when configured by bare name.
    fs::path tools = resolveExecutable(executable_);
    ProcessResult result =
        runSynchronously(tools, agentLaunchArguments(runManifest, piCommand, tools.string()), {});
    return decodeToolReply<PiAgentLaunchSpec>(result.stdout);
}

} // namespace reelbase
