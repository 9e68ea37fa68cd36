#pragma once

// SHA-256 content hashes in the form the handoff uses: "sha256:" followed by
// 64 lower-case hexadecimal digits.

#include <filesystem>
#include <string>
#include <string_view>

namespace reelbase::detail {

inline constexpr std::string_view kContentHashPrefix = "sha256:";

// Streams the file through the hasher in 1 MiB chunks. Only regular files are
// hashed: the file is opened without blocking and checked before any read, so
// a FIFO or a device cannot hang the caller. A name containing a NUL byte is
// refused (EINVAL) before anything is opened. Failures are
// std::filesystem::filesystem_error carrying the path and the errno.
std::string sha256File(const std::filesystem::path& file);

// The same for bytes in memory; cannot fail short of running out of memory.
std::string sha256Bytes(std::string_view bytes);

} // namespace reelbase::detail
