#include "AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reelbase::detail {

namespace {

[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& file, int error) {
    throw std::filesystem::filesystem_error(what, file,
                                            std::error_code(error, std::generic_category()));
}

std::string randomSuffix() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        value = std::random_device{}();
        value = (value << 32) ^ std::random_device{}();
    }
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 12; ++i) {
        suffix += kAlphabet[value % 36];
        value /= 36;
    }
    return suffix;
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::filesystem::path temporaryName(const std::filesystem::path& target) {
    return folderOf(target) / ("." + target.filename().string() + ".tmp-" + randomSuffix());
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t count = ::write(fd, data, left);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwFileError("cannot write the temporary file", file, errno);
        }
        data += count;
        left -= static_cast<std::size_t>(count);
    }
}

// Closes on every way out unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    void sync(const std::filesystem::path& file) {
        if (::fsync(fd_) != 0) {
            throwFileError("cannot sync the temporary file", file, errno);
        }
    }
    // A close error can mean lost data, so it counts.
    void close(const std::filesystem::path& file) {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throwFileError("cannot close the temporary file", file, errno);
        }
    }

private:
    int fd_;
};

// A named file in the target's folder, removed unless it was renamed into place.
class NamedTemporary {
public:
    NamedTemporary() = default;
    NamedTemporary(const NamedTemporary&) = delete;
    NamedTemporary& operator=(const NamedTemporary&) = delete;
    ~NamedTemporary() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    void adopt(std::filesystem::path path) { path_ = std::move(path); }
    const std::filesystem::path& path() const { return path_; }
    void renameOver(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            throwFileError("cannot replace the file", target, errno);
        }
        path_.clear();
    }

private:
    std::filesystem::path path_;
};

// The file system or the kernel cannot make unnamed files in the folder.
bool unnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Writes the bytes into an unnamed file of the target's folder, which gets a
// name only once it is complete and synced, so a process killed meanwhile
// leaves nothing behind. False when the folder cannot hold unnamed files, or
// the finished file cannot be linked in (no /proc); nothing is left then.
bool writeUnnamed(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path folder = folderOf(target);
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (unnamedFilesUnsupported(errno)) {
            return false;
        }
        throwFileError("cannot create a temporary file", folder, errno);
    }
    Descriptor file(fd);
    writeAll(fd, bytes, folder);
    file.sync(folder);
    // linkat cannot replace a file, so the complete file gets a name of its
    // own and is renamed over the target: only that short step can leave it.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    NamedTemporary named;
    for (int attempt = 0; attempt < 64 && named.path().empty(); ++attempt) {
        std::filesystem::path candidate = temporaryName(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named.adopt(std::move(candidate));
        } else if (errno != EEXIST && errno != EINTR) {
            return false;
        }
    }
    if (named.path().empty()) {
        throwFileError("cannot create a temporary file", folder, EEXIST);
    }
    file.close(named.path());
    named.renameOver(target);
    return true;
}

// The same through a named temporary file, for folders that cannot hold
// unnamed ones; a process killed part way leaves that file behind.
void writeNamed(const std::filesystem::path& target, std::string_view bytes) {
    // open(2) with O_EXCL instead of mkstemp(3): mkstemp forces mode 0600,
    // and restoring the normal mode would need the process umask, which
    // cannot be read without a race against other threads.
    NamedTemporary named;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        std::filesystem::path candidate = temporaryName(target);
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            named.adopt(std::move(candidate));
        } else if (errno != EEXIST && errno != EINTR) {
            throwFileError("cannot create a temporary file", candidate, errno);
        }
    }
    if (fd < 0) {
        throwFileError("cannot create a temporary file", folderOf(target), EEXIST);
    }
    Descriptor file(fd);
    writeAll(fd, bytes, named.path());
    file.sync(named.path());
    file.close(named.path());
    named.renameOver(target);
}

// Makes the rename itself durable; the file is already in place, so a failure
// here is not reported.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    if (target.filename().empty()) {
        throwFileError("cannot write a file without a name", target, EISDIR);
    }
    // The system calls would see the name only up to the NUL: another file.
    if (target.native().find('\0') != std::string::npos) {
        throwFileError("cannot write a file whose name contains a NUL byte", target, EINVAL);
    }
    if (!writeUnnamed(target, bytes)) {
        writeNamed(target, bytes);
    }
    syncFolder(folderOf(target));
}

} // namespace reelbase::detail
