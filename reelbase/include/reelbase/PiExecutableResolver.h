#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace reelbase {

// Finds the coding agent Pi: by the ordinary executable search, or, for the
// setting "pi" only, among the versioned installs of the agent runtime
// (<installFolder>/<version>/pi/pi), newest version first. Stateless; every
// call reads the file system afresh and starts nothing.
class PiExecutableResolver {
public:
    PiExecutableResolver() = delete;

    // The executable for a Pi setting (a bare name or a path). A program found
    // by ZuzaToolClient::resolveExecutable always wins over the installs.
    // Throws ZuzaToolError::executableNotFound carrying `value` as given.
    static std::filesystem::path resolve(const std::string& value);

    // Where the agent runtime installs Pi: $XDG_DATA_HOME/Vornline/agents/pi,
    // or ~/.local/share/Vornline/agents/pi when XDG_DATA_HOME is unset, empty
    // or not absolute.
    static std::filesystem::path installFolder();

    // The "pi/pi" executables of every install in `folder`, newest version
    // first; versions that compare equal keep the listing's order. Hidden
    // entries and versions without an executable are left out; a folder that
    // cannot be listed gives an empty list.
    static std::vector<std::filesystem::path>
    bundledCandidates(const std::filesystem::path& folder = installFolder());

    // A version name as its components: one leading "v" dropped, split at
    // ".", empty parts dropped; each part's leading run of numeric characters
    // read as a decimal number, 0 when the run is empty, holds anything but
    // ASCII digits or does not fit 64 bits.
    static std::vector<std::int64_t> versionComponents(std::string_view name);

    // True when `a` orders before `b` newest first: the first differing
    // component decides, else the longer list is newer.
    static bool isNewer(std::string_view a, std::string_view b);
};

} // namespace reelbase
