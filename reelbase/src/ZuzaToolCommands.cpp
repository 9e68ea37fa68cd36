// The film tools' subcommands: their argument vectors, environments and replies.

#include <reelbase/ZuzaToolClient.h>

#include "ToolReply.h"
#include "ZuzaToolRepliesJson.h"

#include <system_error>

namespace reelbase {

namespace fs = std::filesystem;

namespace {

using Environment = std::map<std::string, std::string>;

// Adds nothing when the value is absent; a present value, even an empty string, adds the flag and
// the value as two separate elements.
void appendOptional(std::vector<std::string>& arguments, const char* flag,
                    const std::optional<std::string>& value) {
    if (value) {
        arguments.push_back(flag);
        arguments.push_back(*value);
    }
}

// A location as the film tools get it: absolute, as a file location always
// is, so a relative path that begins with "-" can never read as an option.
std::string pathArgument(const fs::path& location) {
    // An empty location stays empty and an absolute one passes unchanged. A relative one is
    // resolved against this process's current directory, so "takes/a" run from /work becomes
    // "/work/takes/a". If that fails, the relative text is passed as it stands.
    if (location.empty() || location.is_absolute()) {
        return location.string();
    }
    std::error_code error;
    fs::path absolute = fs::absolute(location, error);
    return error ? location.string() : absolute.string();
}

} // namespace

// Only options that are set become variables. With neither set, the map is empty and the child
// inherits this process's environment unchanged; set ones replace inherited variables of the same
// name.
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
                                       pathArgument(outputDirectory)};
    appendOptional(arguments, "--pi-command", piCommand);
    // A non-zero exit throws before the reply is read, so the decode only ever sees the output of
    // a successful run.
    ProcessResult result = run(arguments, {});
    auto reply = decodeToolReply<ZuzaPlanResponse>(result.stdout);
    // The manifest location the tool reports is made absolute against this process's current
    // directory; if that fails it is returned as reported.
    fs::path manifest = reply.status.runManifest;
    std::error_code error;
    fs::path absolute = fs::absolute(manifest, error);
    return error ? manifest : absolute;
}

// The manifest is passed as a positional argument right after the subcommand, not behind a flag.
ZuzaStatusResponse ZuzaToolClient::status(const fs::path& runManifest) const {
    ProcessResult result = run({"status", pathArgument(runManifest)}, {});
    return decodeToolReply<ZuzaStatusResponse>(result.stdout);
}

// The output is discarded: returning at all means the tool exited with status 0, since any other
// status throws.
void ZuzaToolClient::approve(const fs::path& runManifest, const std::string& gate,
                             const std::string& note, const std::string& approvedBy) const {
    run({"approve", pathArgument(runManifest), "--gate", gate, "--note", note, "--approved-by",
         approvedBy},
        {});
}

// Returns the whole result, output included, for the caller to read; the provider and model reach
// the tool only through its environment.
ProcessResult ZuzaToolClient::advance(const fs::path& runManifest,
                                      const std::optional<std::string>& piCommand,
                                      const std::optional<std::string>& piProvider,
                                      const std::optional<std::string>& piModel) const {
    std::vector<std::string> arguments{"run", pathArgument(runManifest)};
    appendOptional(arguments, "--pi-command", piCommand);
    return run(arguments, piEnvironment(piProvider, piModel));
}

// Like advance, returns the raw result, but passes no environment overlay.
ProcessResult ZuzaToolClient::recover(const fs::path& runManifest) const {
    return run({"recover", pathArgument(runManifest)}, {});
}

ProcessResult ZuzaToolClient::reroll(const fs::path& runManifest, const std::string& shotID,
                                     const std::string& note) const {
    return run({"reroll", pathArgument(runManifest), "--shot", shotID, "--note", note}, {});
}

ProcessResult ZuzaToolClient::review(const fs::path& runManifest,
                                     const std::optional<std::string>& piCommand,
                                     const std::optional<std::string>& piProvider,
                                     const std::optional<std::string>& piModel) const {
    std::vector<std::string> arguments{"review", pathArgument(runManifest)};
    appendOptional(arguments, "--pi-command", piCommand);
    return run(arguments, piEnvironment(piProvider, piModel));
}

ZuzaStoryreelExportReceipt
ZuzaToolClient::exportStoryreel(const fs::path& runManifest,
                                const std::optional<fs::path>& output) const {
    std::vector<std::string> arguments{"export-storyreel", pathArgument(runManifest)};
    // The output location, when given, gets the same absolute form as the manifest.
    if (output) {
        arguments.push_back("--output");
        arguments.push_back(pathArgument(*output));
    }
    ProcessResult result = run(arguments, {});
    return decodeToolReply<ZuzaStoryreelExportReceipt>(result.stdout);
}

// Builds the vector only; nothing is run here.
std::vector<std::string>
ZuzaToolClient::agentArguments(const fs::path& runManifest,
                               const std::optional<std::string>& piCommand) const {
    std::vector<std::string> arguments{"agent", "--run-manifest", pathArgument(runManifest)};
    appendOptional(arguments, "--pi-command", piCommand);
    return arguments;
}

// The plugin command follows --plugin-command as one element, whatever spaces it holds.
std::vector<std::string> ZuzaToolClient::agentLaunchArguments(const fs::path& runManifest,
                                                              const std::string& piCommand,
                                                              const std::string& pluginCommand) {
    return {"agent",        "--run-manifest", pathArgument(runManifest),
            "--pi-command", piCommand,        "--plugin-command",
            pluginCommand,  "--print-command"};
}

// The resolved path is used both as the program run and as the plugin command handed to it, so
// both name the same file. Calling runSynchronously directly avoids resolving it a second time
// through run.
PiAgentLaunchSpec ZuzaToolClient::agentLaunchSpec(const fs::path& runManifest,
                                                  const std::string& piCommand) const {
    // The film tools get their own absolute location, even when configured by bare name.
    fs::path tools = resolveExecutable(executable_);
    ProcessResult result =
        runSynchronously(tools, agentLaunchArguments(runManifest, piCommand, tools.string()), {});
    return decodeToolReply<PiAgentLaunchSpec>(result.stdout);
}

} // namespace reelbase
