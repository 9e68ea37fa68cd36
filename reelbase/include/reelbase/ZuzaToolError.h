#pragma once

#include <reelbase/Error.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reelbase {

// The outcome of one run of an outside program. Only the runner builds one; a
// result with a status other than 0 travels inside ZuzaToolError::commandFailed.
struct ProcessResult {
    std::filesystem::path executable;   // the resolved file that ran
    std::vector<std::string> arguments; // as the caller passed them, without the executable
    std::int32_t exitCode = 0;          // exit status, or the signal number for a killed child
    std::string stdout;                 // UTF-8; ill-formed bytes became U+FFFD
    std::string stderr;
    bool killedBySignal = false; // exitCode is then the signal's number

    bool succeeded() const { return exitCode == 0; }
    bool operator==(const ProcessResult&) const = default;
};

// The one error of the outside-program clients. what() is the text the user sees.
class ZuzaToolError : public Error {
public:
    enum class Kind { executableNotFound, launchFailed, commandFailed, invalidJSON };

    // "Required executable not found: " + the name or path exactly as given.
    static ZuzaToolError executableNotFound(std::string name);
    // "Could not launch film command: " + why the launch failed.
    static ZuzaToolError launchFailed(std::string reason);
    // The child's standard error as captured, or, when it wrote none, "Zuza command exited
    // <status>." or, for a child killed by a signal, "Zuza command was killed by signal <n>."
    static ZuzaToolError commandFailed(ProcessResult result);
    // "Zuza command returned invalid JSON: " + the decoder's description.
    static ZuzaToolError invalidJSON(std::string reason);

    Kind kind() const { return kind_; }
    // The text payload: the name (executableNotFound) or the reason
    // (launchFailed, invalidJSON); empty for commandFailed.
    const std::string& detail() const { return detail_; }
    // The failed run's complete result; set only for commandFailed.
    const std::optional<ProcessResult>& result() const { return result_; }

    bool operator==(const ZuzaToolError& other) const {
        return kind_ == other.kind_ && detail_ == other.detail_ && result_ == other.result_;
    }

private:
    ZuzaToolError(Kind kind, std::string detail, std::optional<ProcessResult> result);

    Kind kind_;
    std::string detail_;
    std::optional<ProcessResult> result_;
};

} // namespace reelbase
