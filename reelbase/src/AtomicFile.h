#pragma once

#include <filesystem>
#include <string_view>

namespace reelbase::detail {

// Replaces `target` with a file holding exactly `bytes`, or leaves it as it
// was: the bytes go to a new, unnamed file in the target's folder, are synced,
// and the file is linked in under a temporary name and renamed over the
// target, so a process killed while writing leaves no litter. Where the folder
// cannot hold unnamed files, a named temporary file is written instead. The
// temporary file is removed on every failure. The new file gets the
// permissions of any newly created file (0666 less the umask and the folder's
// default ACL). The folder must exist; a name containing a NUL byte is refused
// (EINVAL). Failures are std::filesystem::filesystem_error.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace reelbase::detail
