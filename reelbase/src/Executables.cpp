/*
 * Tells whether a path names an executable file, finds home folders, and expands a leading "~" or
 * "~user". homeFolder prefers HOME and otherwise asks the account database for the effective user;
 * expandTilde and fixedSearchFolders build on it, and accountHome serves "~user". Nothing is
 * cached: each call reads the environment and the account database afresh.
 */
#include "Executables.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace reelbase::executables {

namespace {

// The home folder of one account, or empty when there is no such account.
std::string accountHome(const char* name) {
    // sysconf gives -1 when it suggests no size; 16384 bytes is used then.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    for (;;) {
        int rc = name != nullptr
                     ? getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found)
                     : getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer was too small: 16384 doubles to 32768 and so on up to 1 MiB,
        // after which ERANGE yields an empty home.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || found == nullptr || found->pw_dir == nullptr) {
            return {};
        }
        return found->pw_dir;
    }
}

} // namespace

bool isExecutableFile(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // AT_EACCESS tests with the effective user and group, not the real ones.
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::vector<std::filesystem::path> fixedSearchFolders() {
    // A desktop session's PATH often lacks the user's own tools: pip, pipx
    // and a user-prefix npm install into ~/.local/bin, Homebrew on Linux
    // into its own prefix.
    std::vector<std::filesystem::path> folders;
    std::filesystem::path home = homeFolder();
    if (!home.empty()) {
        folders.push_back(home / ".local" / "bin");
    }
    for (const char* folder :
         {"/home/linuxbrew/.linuxbrew/bin", "/usr/local/bin", "/usr/bin", "/bin"}) {
        folders.emplace_back(folder);
    }
    return folders;
}

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    return accountHome(nullptr);
}

std::string expandTilde(const std::string& text) {
    if (text.empty() || text[0] != '~') {
        return text;
    }
    std::size_t slash = text.find('/');
    // "~bob/bin" gives user "bob" and rest "/bin"; "~" alone gives an empty user and rest.
    std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string rest = slash == std::string::npos ? std::string() : text.substr(slash);
    std::string home = user.empty() ? homeFolder().string() : accountHome(user.c_str());
    // An unknown account leaves the text as it was.
    if (home.empty()) {
        return text;
    }
    // "~/" on a home of "/" must not become "//".
    if (!rest.empty() && home.size() > 1 && home.back() == '/') {
        // A home of "/home/a/" with rest "/x" gives "/home/a/x".
        home.pop_back();
    } else if (!rest.empty() && home == "/") {
        home.clear();
    }
    return home + rest;
}

} // namespace reelbase::executables
