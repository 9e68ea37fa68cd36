#pragma once

#include <reelbase/StoryreelImportReceipt.h>

#include <filesystem>
#include <string>

namespace reelbase {

// The client of the Storyreel timeline editor's command line. Each call runs
// `<executable> production import-film <manifest> [--dry-run] --output json`
// with the caller's environment unchanged and decodes the editor's receipt.
// Calls block until the editor ends (no time-out, no cancellation), keep no
// state and may run on any thread; never call them on the GUI thread.
//
// Errors are ZuzaToolError: executableNotFound (nothing started),
// launchFailed, commandFailed for a non-zero exit, invalidJSON for a reply
// that is not a receipt.
class StoryreelClient {
public:
    // A bare name (searched for) or a path; the application passes its
    // "storyreelExecutable" setting, default "storyreel".
    explicit StoryreelClient(std::string executable) : executable_(std::move(executable)) {}

    const std::string& executable() const { return executable_; }

    // Imports the handoff file. A relative location is made absolute against
    // the current folder before it is passed on (prefixed with "./" when the
    // current folder no longer exists).
    StoryreelImportReceipt importZuza(const std::filesystem::path& manifest) const;

    // Verifies the handoff file without importing it ("--dry-run").
    StoryreelImportReceipt validateZuza(const std::filesystem::path& manifest) const;

    bool operator==(const StoryreelClient&) const = default;

private:
    StoryreelImportReceipt runImport(const std::filesystem::path& manifest, bool dryRun) const;

    std::string executable_;
};

} // namespace reelbase
