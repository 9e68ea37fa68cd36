#pragma once

// Builds a Storyreel handoff from a loaded project, proving on the way that
// every media file it lists lies inside the project folder and has the hash
// the project records; writes a handoff to disk; computes content hashes.
// Static operations only; nothing is kept between calls, and any thread may
// call them.

#include <reelbase/StoryreelHandoff.h>
#include <reelbase/ZuzaProjectLoader.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace reelbase {

class StoryreelHandoffBuilder {
public:
    StoryreelHandoffBuilder() = delete;

    // `projectRoot` is only copied into the document; validation uses
    // snapshot.root. Without `exportedAt` the current time is written as
    // "YYYY-MM-DDTHH:MM:SSZ" (UTC). A path that cannot be resolved (a NUL
    // byte, a link loop, any error looking it up) is missingArtifact. Throws
    // StoryreelHandoffError, or the std::filesystem::filesystem_error of a
    // file that exists but cannot be read.
    static StoryreelHandoff build(const ZuzaWorkspaceSnapshot& snapshot,
                                  const std::string& projectRoot,
                                  const std::optional<std::string>& exportedAt = std::nullopt);

    // Writes the handoff pretty-printed with keys sorted at every level and
    // "/" unescaped, creating missing parent folders. The file is replaced
    // atomically: a failure leaves the old file (or none) and no temporary
    // file. Returns the content hash of the bytes this call wrote, which is
    // the file's as long as no one else writes it. Throws
    // std::filesystem::filesystem_error, or nlohmann::json::exception for text
    // that is not valid UTF-8.
    static std::string write(const StoryreelHandoff& handoff, const std::filesystem::path& file);

    // "sha256:" + 64 lower-case hex digits of the file's content, read in
    // 1 MiB chunks. Only regular files are hashed (a folder, FIFO or device is
    // refused without blocking, a name containing a NUL byte before it is
    // opened). Throws std::filesystem::filesystem_error.
    static std::string sha256(const std::filesystem::path& file);

    // The same for bytes in memory. Pass a std::string_view explicitly: a
    // plain string is ambiguous between this and the file overload on purpose.
    static std::string sha256(std::string_view bytes);
};

} // namespace reelbase
