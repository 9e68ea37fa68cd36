#pragma once

#include <reelbase/ZuzaToolError.h>
#include <reelbase/ZuzaToolReplies.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reelbase {

// The film tools' command-line client and the one way the system starts an
// outside program. Holds the configured name or path of one executable; every
// operation resolves it afresh, runs the program to its end and keeps no state.
// Operations block the calling thread for the child's whole life (there is no
// time-out and no cancellation) and may run on any number of threads at once.
class ZuzaToolClient {
public:
    explicit ZuzaToolClient(std::string executable) : executable_(std::move(executable)) {}

    // A bare program name, which is searched for, or a path (may begin with "~").
    const std::string& executable() const { return executable_; }

    // Turns a name or path into the absolute location of an executable file
    // (a regular file, after following links, that this user may execute).
    // A leading "~" or "~user" is expanded; text containing "/" is a path and
    // never searched; a bare name is looked up in the folders of PATH, then in
    // ~/.local/bin, /home/linuxbrew/.linuxbrew/bin, /usr/local/bin, /usr/bin
    // and /bin. Throws
    // executableNotFound carrying `nameOrPath` as given. Starts nothing.
    static std::filesystem::path resolveExecutable(const std::string& nameOrPath);

    // Resolves the executable and runs it with `arguments` (the executable
    // itself is not among them), capturing both output streams whole. Once the
    // child has ended, the streams are read until they have been quiet for a
    // moment (half a second at most): a program it started that keeps them
    // open does not hold the run. An
    // empty `environment` lets the child inherit ours; otherwise its entries
    // are laid over a copy of our environment. Standard input and the working
    // folder are inherited. Returns only for exit status 0; throws
    // executableNotFound, launchFailed (also for an argument containing NUL or
    // an environment entry that cannot be passed, and when the output cannot be
    // read to its end or the child's status cannot be learnt) or commandFailed.
    ProcessResult run(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) const;

    // Film-tools subcommands. Their errors are the runner's, plus invalidJSON
    // for a reply that does not decode.

    // "plan": creates a project; gives the new project's run manifest.
    std::filesystem::path plan(const std::string& idea, const std::string& title,
                               std::int64_t durationSeconds,
                               const std::filesystem::path& outputDirectory,
                               const std::optional<std::string>& piCommand) const;
    ZuzaStatusResponse status(const std::filesystem::path& runManifest) const;
    void approve(const std::filesystem::path& runManifest, const std::string& gate,
                 const std::string& note, const std::string& approvedBy) const;
    // The "run" subcommand.
    ProcessResult advance(const std::filesystem::path& runManifest,
                          const std::optional<std::string>& piCommand,
                          const std::optional<std::string>& piProvider,
                          const std::optional<std::string>& piModel) const;
    ProcessResult recover(const std::filesystem::path& runManifest) const;
    ProcessResult reroll(const std::filesystem::path& runManifest, const std::string& shotID,
                         const std::string& note) const;
    ProcessResult review(const std::filesystem::path& runManifest,
                         const std::optional<std::string>& piCommand,
                         const std::optional<std::string>& piProvider,
                         const std::optional<std::string>& piModel) const;
    ZuzaStoryreelExportReceipt
    exportStoryreel(const std::filesystem::path& runManifest,
                    const std::optional<std::filesystem::path>& output) const;
    // The argument vector of the "agent" subcommand; runs nothing, never throws.
    std::vector<std::string> agentArguments(const std::filesystem::path& runManifest,
                                            const std::optional<std::string>& piCommand) const;
    // Asks the film tools how to start the agent, passing their own resolved
    // path after "--plugin-command".
    PiAgentLaunchSpec agentLaunchSpec(const std::filesystem::path& runManifest,
                                      const std::string& piCommand) const;

    bool operator==(const ZuzaToolClient&) const = default;

private:
    static ProcessResult runSynchronously(const std::filesystem::path& executable,
                                          const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment);
    static std::map<std::string, std::string>
    piEnvironment(const std::optional<std::string>& provider,
                  const std::optional<std::string>& model);
    static std::vector<std::string> agentLaunchArguments(const std::filesystem::path& runManifest,
                                                         const std::string& piCommand,
                                                         const std::string& pluginCommand);

    std::string executable_;
};

} // namespace reelbase
