#include <reelbase/ZuzaProjectLoader.h>

#include "Json.h"
#include "ZuzaModelsJson.h"
#include "ZuzaProjectFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace reelbase {

namespace fs = std::filesystem;

namespace {

std::string errorText(ZuzaProjectError::Kind kind, const fs::path& location,
                      const std::string& detail) {
    switch (kind) {
    case ZuzaProjectError::Kind::missingRunManifest:
        return "No run.json exists at " + location.string() + ".";
    case ZuzaProjectError::Kind::missingProject:
        return "No film-project.json exists at " + location.string() + ".";
    case ZuzaProjectError::Kind::unsupportedContract:
        return "Unsupported film contract: " + detail + ".";
    case ZuzaProjectError::Kind::invalidProject:
        break;
    }
    return "The film project could not be read: " + detail;
}

// strerror is not thread-safe; cope with both strerror_r flavours.
[[maybe_unused]] std::string systemReason(int result, const char* buffer) {
    return result == 0 ? std::string(buffer) : std::string("error");
}
[[maybe_unused]] std::string systemReason(const char* text, const char*) {
    return std::string(text);
}
std::string systemReason(int error) {
    char buffer[256] = {};
    return systemReason(strerror_r(error, buffer, sizeof buffer), buffer);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void failRead(std::string_view name, const std::string& reason) {
    std::string text(name);
    text += ": ";
    text += reason;
    throw ZuzaProjectError::invalidProject(std::move(text));
}

constexpr const char* tooLarge = "the file is larger than 256 MiB";

void requireRegular(const struct stat& info, std::string_view name) {
    if (S_ISDIR(info.st_mode)) {
        failRead(name, "is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        failRead(name, "is not a regular file");
    }
}

// Reads a whole regular file with as few reads as its size allows. Anything
// else in its place (a FIFO, a device, a folder) is refused before a byte is
// read; the descriptor is opened non-blocking so a FIFO cannot stall the open
// either, and checked again so a file swapped after the first check is caught.
std::string readRegularFile(const fs::path& path, std::string_view name) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        failRead(name, systemReason(errno));
    }
    requireRegular(info, name);

    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        failRead(name, systemReason(errno));
    }
    FileDescriptor file(fd);
    if (::fstat(fd, &info) != 0) {
        failRead(name, systemReason(errno));
    }
    requireRegular(info, name);

    // The size fstat claims is only a hint: a sparse file claims bytes it does
    // not hold, and any file may grow or shrink while it is read.
    if (static_cast<std::uintmax_t>(info.st_size) > ZuzaProjectLoader::maximumFileSize) {
        failRead(name, tooLarge);
    }
    std::string data;
    // One spare byte tells a file that grew since fstat from one that did not.
    data.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled > ZuzaProjectLoader::maximumFileSize) {
                failRead(name, tooLarge);
            }
            data.resize(
                std::min<std::size_t>(data.size() * 2, ZuzaProjectLoader::maximumFileSize + 1));
        }
        ssize_t count = ::read(fd, data.data() + filled, data.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            failRead(name, systemReason(errno));
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    data.resize(filled);
    return data;
}

template <typename T> T decodeFile(std::string_view bytes, std::string_view name) {
    try {
        return json::decodeDocument<T>(bytes, name);
    } catch (const json::DecodeError& error) {
        throw ZuzaProjectError::invalidProject(error.what());
    }
}

bool existsFollowingLinks(const fs::path& path) {
    // A name with a NUL byte cannot exist, and the C call would see only its first part.
    if (path.native().find('\0') != std::string::npos) {
        return false;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Whether something is at `path` (links followed). What cannot be told, such as a loop of
// symbolic links or a folder that may not be searched, is no absence: it fails as what it is.
bool presentFollowingLinks(const fs::path& path, std::string_view name) {
    if (path.native().find('\0') != std::string::npos) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    failRead(name, systemReason(errno));
}

// Absolute and lexically normal; a trailing separator is dropped so that a
// location naming a folder has that folder's parent as its parent.
fs::path standardize(const fs::path& location) {
    fs::path absolute = location;
    if (!absolute.is_absolute()) {
        std::error_code error;
        fs::path resolved = fs::absolute(location, error);
        if (!error) {
            absolute = std::move(resolved);
        }
    }
    fs::path normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

} // namespace

ZuzaProjectError::ZuzaProjectError(Kind kind, fs::path location, std::string detail,
                                   const std::string& text)
    : Error(text), kind_(kind), location_(std::move(location)), detail_(std::move(detail)) {}

ZuzaProjectError ZuzaProjectError::missingRunManifest(fs::path manifest) {
    std::string text = errorText(Kind::missingRunManifest, manifest, {});
    return ZuzaProjectError(Kind::missingRunManifest, std::move(manifest), {}, text);
}

ZuzaProjectError ZuzaProjectError::missingProject(fs::path projectFile) {
    std::string text = errorText(Kind::missingProject, projectFile, {});
    return ZuzaProjectError(Kind::missingProject, std::move(projectFile), {}, text);
}

ZuzaProjectError ZuzaProjectError::unsupportedContract(std::string contractVersion) {
    std::string text = errorText(Kind::unsupportedContract, {}, contractVersion);
    return ZuzaProjectError(Kind::unsupportedContract, {}, std::move(contractVersion), text);
}

ZuzaProjectError ZuzaProjectError::invalidProject(std::string reason) {
    std::string text = errorText(Kind::invalidProject, {}, reason);
    return ZuzaProjectError(Kind::invalidProject, {}, std::move(reason), text);
}

namespace detail {

ZuzaProject decodeProjectFile(std::string_view bytes) {
    auto project = decodeFile<ZuzaProject>(bytes, ZuzaProjectLoader::projectFileName);
    // Decoding comes first: a foreign file that is also malformed is reported as unreadable.
    if (project.contractVersion != ZuzaProjectLoader::contractVersion) {
        throw ZuzaProjectError::unsupportedContract(project.contractVersion);
    }
    return project;
}

ZuzaProductionPlan decodePlanFile(std::string_view bytes) {
    return decodeFile<ZuzaProductionPlan>(bytes, ZuzaProjectLoader::planFileName);
}

ZuzaTreatment decodeTreatmentFile(std::string_view bytes) {
    return decodeFile<ZuzaTreatment>(bytes, ZuzaProjectLoader::treatmentFileName);
}

} // namespace detail

ZuzaWorkspaceSnapshot ZuzaProjectLoader::load(const fs::path& runManifest) {
    fs::path manifest = standardize(runManifest);
    // The manifest only marks the folder; it is never opened.
    if (!presentFollowingLinks(manifest, manifest.filename().native())) {
        throw ZuzaProjectError::missingRunManifest(std::move(manifest));
    }
    fs::path root = manifest.parent_path();
    fs::path projectFile = root / projectFileName;
    if (!presentFollowingLinks(projectFile, projectFileName)) {
        throw ZuzaProjectError::missingProject(std::move(projectFile));
    }

    ZuzaProject project = detail::decodeProjectFile(readRegularFile(projectFile, projectFileName));

    std::optional<ZuzaProductionPlan> plan;
    fs::path planFile = root / planFileName;
    if (presentFollowingLinks(planFile, planFileName)) {
        plan = detail::decodePlanFile(readRegularFile(planFile, planFileName));
    }

    std::optional<ZuzaTreatment> treatment;
    fs::path treatmentFile = root / treatmentFileName;
    if (presentFollowingLinks(treatmentFile, treatmentFileName)) {
        treatment = detail::decodeTreatmentFile(readRegularFile(treatmentFile, treatmentFileName));
    }

    return ZuzaWorkspaceSnapshot{std::move(root), std::move(manifest), std::move(project),
                                 std::move(plan), std::move(treatment)};
}

fs::path ZuzaWorkspaceSnapshot::artifactURL(const ZuzaArtifact& artifact) const {
    if (!artifact.path.empty() && artifact.path.front() == '/') {
        return fs::path(artifact.path);
    }
    // Appended as written: no "~" expansion and no resolving of "..".
    return root / artifact.path;
}

std::optional<ZuzaArtifact> ZuzaWorkspaceSnapshot::latestArtifact(std::string_view kind) const {
    for (auto it = project.artifacts.rbegin(); it != project.artifacts.rend(); ++it) {
        if (it->kind == kind) {
            return *it;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> ZuzaWorkspaceSnapshot::playableCutURL() const {
    // The newest record of each kind, found in one pass over what may be tens of thousands.
    constexpr std::array<std::string_view, 3> kinds{"delivery-master", "final-master", "rough-cut"};
    std::array<const ZuzaArtifact*, 3> newest{};
    std::size_t found = 0;
    for (auto it = project.artifacts.rbegin();
         it != project.artifacts.rend() && found < kinds.size(); ++it) {
        const std::string& kind = it->kind;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            // Length and first letter first: most records are of other kinds, some of the
            // same length.
            if (!newest[k] && kind.size() == kinds[k].size() && kind[0] == kinds[k][0] &&
                kind == kinds[k]) {
                newest[k] = &*it;
                ++found;
            }
        }
    }
    for (const ZuzaArtifact* artifact : newest) {
        if (!artifact) {
            continue;
        }
        fs::path location = artifactURL(*artifact);
        if (existsFollowingLinks(location)) {
            return location;
        }
    }
    return std::nullopt;
}

} // namespace reelbase
