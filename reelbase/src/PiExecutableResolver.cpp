/*
 * Picks the executable for a tool name: the general lookup first, then, for the bare name "pi"
 * only, the newest bundled install under the user's data folder. Bundled installs are version
 * folders ordered by isNewer. isNewer splits each name into dot-separated numeric components
 * through versionComponents and componentOf. componentOf reads UTF-8 scalars to tell plain ASCII
 * digits from other numeric characters. Only candidates that pass the executable-file test are
 * returned, newest first.
 */
#include <reelbase/PiExecutableResolver.h>

#include <reelbase/ZuzaToolClient.h>

#include "Executables.h"
#include "UnicodeTables.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace reelbase {

namespace fs = std::filesystem;

namespace {

// Scalars of well-formed UTF-8.
std::u32string scalarsOf(std::string_view text) {
    // Decoding relies on sanitize leaving well-formed UTF-8, so the lead byte alone gives the
    // length. For example, "é" as 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
    std::string valid = utf8::sanitize(std::string(text));
    std::u32string scalars;
    scalars.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size();) {
        auto byte = static_cast<unsigned char>(valid[i]);
        int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t scalar = length == 1   ? byte
                          : length == 2 ? byte & 0x1F
                          : length == 3 ? byte & 0x0F
                                        : byte & 0x07;
        for (int k = 1; k < length; ++k) {
            scalar = (scalar << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        }
        scalars.push_back(scalar);
        i += static_cast<std::size_t>(length);
    }
    return scalars;
}

// Yields a number only for a leading run of plain ASCII digits: "12rc1" gives 12 and "rc1" gives
// 0. Any non-ASCII numeric character or extender in the run also gives 0.
std::int64_t componentOf(std::string_view part) {
    std::u32string scalars = scalarsOf(part);
    // The leading run of characters that represent numbers. A character is a
    // scalar with the extenders that follow it; its first scalar decides.
    std::string digits;
    bool onlyAsciiDigits = true;
    std::size_t i = 0;
    while (i < scalars.size() && unicode::isNumeric(scalars[i])) {
        char32_t first = scalars[i++];
        bool plain = first >= U'0' && first <= U'9';
        while (i < scalars.size() && unicode::isExtender(scalars[i])) {
            plain = false;
            ++i;
        }
        if (plain) {
            digits.push_back(static_cast<char>(first));
        } else {
            onlyAsciiDigits = false;
        }
    }
    if (digits.empty() || !onlyAsciiDigits) {
        return 0;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A run too long for int64_t fails from_chars with a range error and also reads as 0.
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

} // namespace

// A leading "v" is dropped and empty parts are skipped, so "v1..10" gives [1, 10].
std::vector<std::int64_t> PiExecutableResolver::versionComponents(std::string_view name) {
    if (!name.empty() && name.front() == 'v') {
        name.remove_prefix(1);
    }
    std::vector<std::int64_t> components;
    while (!name.empty()) {
        std::size_t dot = name.find('.');
        std::string_view part = name.substr(0, dot);
        if (!part.empty()) {
            components.push_back(componentOf(part));
        }
        name = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    }
    return components;
}

// Compares component by component, so "1.10" is newer than "1.9". When one list is a prefix of the
// other, the longer wins: "1.2.0" is newer than "1.2". Equal lists are newer in neither direction.
bool PiExecutableResolver::isNewer(std::string_view a, std::string_view b) {
    std::vector<std::int64_t> left = versionComponents(a);
    std::vector<std::int64_t> right = versionComponents(b);
    std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (left[i] != right[i]) {
            return left[i] > right[i];
        }
    }
    return left.size() > right.size();
}

fs::path PiExecutableResolver::installFolder() {
    // XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value falls back
    // to the home folder's .local/share.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base = dataHome != nullptr && *dataHome == '/'
                        ? fs::path(dataHome)
                        : executables::homeFolder() / ".local" / "share";
    return base / "Vornline" / "agents" / "pi";
}

std::vector<fs::path> PiExecutableResolver::bundledCandidates(const fs::path& folder) {
    std::vector<fs::path> versions;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // Any error, whether from opening or from advancing, returns no candidates at all rather than
    // a partial list.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        fs::path entry = it->path();
        // Hidden entries are not treated as versions.
        if (entry.filename().string().starts_with('.')) {
            continue;
        }
        versions.push_back(std::move(entry));
    }
    if (error) {
        return {};
    }
    // Sorts newest first; the sort is stable, so folders whose versions compare equal keep the
    // directory's order.
    std::stable_sort(versions.begin(), versions.end(), [](const fs::path& a, const fs::path& b) {
        return isNewer(a.filename().string(), b.filename().string());
    });
    std::vector<fs::path> candidates;
    for (const fs::path& version : versions) {
        fs::path candidate = version / "pi" / "pi";
        if (executables::isExecutableFile(candidate)) {
            candidates.push_back(std::move(candidate));
        }
    }
    return candidates;
}

fs::path PiExecutableResolver::resolve(const std::string& value) {
    try {
        // A failure here is not final: the bundled install is tried next, and the error finally
        // thrown is a new not-found for the value.
        return ZuzaToolClient::resolveExecutable(value);
    } catch (const ZuzaToolError&) {
    }
    // Only the bare name "pi" falls back; any other name or path fails at once.
    if (value == "pi") {
        std::vector<fs::path> candidates = bundledCandidates();
        if (!candidates.empty()) {
            return candidates.front();
        }
    }
    throw ZuzaToolError::executableNotFound(value);
}

} // namespace reelbase
