#pragma once

#include <filesystem>
#include <string_view>

namespace reelbase::detail {

// Replaces `target` with a file holding exactly `bytes`, or leaves it as it
// was: the bytes go to a new file in the target's folder, are synced, and the
// new file is renamed over the target. The temporary file is removed on every
// failure. The new file gets the permissions of any newly created file
// (0666 less the umask and the folder's default ACL). The folder must exist.
// Failures are std::filesystem::filesystem_error.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace reelbase::detail
