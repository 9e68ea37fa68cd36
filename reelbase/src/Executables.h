#pragma once

// File-system tests shared by the executable lookups.

#include <filesystem>
#include <string>
#include <vector>

namespace reelbase::executables {

// A regular file, after following links, that this user may execute. A
// directory never passes, even though it carries execute bits.
bool isExecutableFile(const std::filesystem::path& path);

// The folders searched for a bare name after those of PATH, in order:
// ~/.local/bin, /home/linuxbrew/.linuxbrew/bin, /usr/local/bin, /usr/bin, /bin.
std::vector<std::filesystem::path> fixedSearchFolders();

// $HOME when it is set and not empty, otherwise the account's home folder.
std::filesystem::path homeFolder();

// "~" and "~/..." take the user's home folder, "~name" and "~name/..." that
// account's home folder; anything else, or an unknown account, is unchanged.
std::string expandTilde(const std::string& text);

} // namespace reelbase::executables
