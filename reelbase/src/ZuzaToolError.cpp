/*
 * Builds the errors raised around the film tools: four named factories all go through one
 * constructor, which computes the message from the kind, the detail and an optional process result
 * before storing all three.
 */
#include <reelbase/ZuzaToolError.h>

namespace reelbase {

namespace {

std::string textOf(ZuzaToolError::Kind kind, const std::string& detail,
                   const std::optional<ProcessResult>& result) {
    switch (kind) {
    case ZuzaToolError::Kind::executableNotFound:
        return "Required executable not found: " + detail;
    case ZuzaToolError::Kind::launchFailed:
        return "Could not launch film command: " + detail;
    case ZuzaToolError::Kind::commandFailed:
        // A failed command's own stderr becomes the whole message when it has any. Otherwise exit
        // 3 reads "Zuza command exited 3." and a kill by signal 9 names that signal. The result is
        // read unchecked; commandFailed is the factory here that supplies one.
        if (!result->stderr.empty()) {
            return result->stderr;
        }
        if (result->killedBySignal) {
            return "Zuza command was killed by signal " + std::to_string(result->exitCode) + ".";
        }
        return "Zuza command exited " + std::to_string(result->exitCode) + ".";
    case ZuzaToolError::Kind::invalidJSON:
        return "Zuza command returned invalid JSON: " + detail;
    }
    return detail;
}

} // namespace

ZuzaToolError::ZuzaToolError(Kind kind, std::string detail, std::optional<ProcessResult> result)
    : Error(textOf(kind, detail, result)), kind_(kind), detail_(std::move(detail)),
      result_(std::move(result)) {}

ZuzaToolError ZuzaToolError::executableNotFound(std::string name) {
    return ZuzaToolError(Kind::executableNotFound, std::move(name), std::nullopt);
}

ZuzaToolError ZuzaToolError::launchFailed(std::string reason) {
    return ZuzaToolError(Kind::launchFailed, std::move(reason), std::nullopt);
}

ZuzaToolError ZuzaToolError::commandFailed(ProcessResult result) {
    return ZuzaToolError(Kind::commandFailed, std::string(), std::move(result));
}

ZuzaToolError ZuzaToolError::invalidJSON(std::string reason) {
    return ZuzaToolError(Kind::invalidJSON, std::move(reason), std::nullopt);
}

} // namespace reelbase
