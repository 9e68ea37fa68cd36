#include "AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reelbase::detail {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kSuffixAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 12;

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
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        suffix += kSuffixAlphabet[value % kSuffixAlphabet.size()];
        value /= kSuffixAlphabet.size();
    }
    return suffix;
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::filesystem::path temporaryName(const std::filesystem::path& target) {
    return folderOf(target) /
           ("." + target.filename().string() + std::string(kTemporaryMark) + randomSuffix());
}

// Exactly the names temporaryName() gives for a target of that name.
bool isTemporaryNameFor(std::string_view name, std::string_view targetName) {
    std::size_t markAt = 1 + targetName.size();
    return name.size() == markAt + kTemporaryMark.size() + kSuffixLength && name[0] == '.' &&
           name.substr(1, targetName.size()) == targetName &&
           name.substr(markAt, kTemporaryMark.size()) == kTemporaryMark &&
           name.substr(markAt + kTemporaryMark.size()).find_first_not_of(kSuffixAlphabet) ==
               std::string_view::npos;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Lock { taken, heldByAnother, unsupported };

// An open file description lock rather than a process-wide POSIX one, so that
// threads of one process exclude each other too.
Lock lockWholeFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR) {
            return errno == EAGAIN || errno == EACCES ? Lock::heldByAnother : Lock::unsupported;
        }
    }
    return Lock::taken;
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

// Closes on every way out unless closed before.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1); }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void sync(const AtomicWriteCalls& calls, const std::filesystem::path& file) {
        if (calls.sync(fd_) != 0) {
            throwFileError("cannot sync the temporary file", file, errno);
        }
    }
    // The file's lock lasts while any descriptor of it stays open, so one
    // kept aside holds it past close() until the file is in place.
    Descriptor keepLock(const std::filesystem::path& file) const {
        int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            throwFileError("cannot hold the temporary file", file, errno);
        }
        return Descriptor(copy);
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
    void renameOver(const AtomicWriteCalls& calls, const std::filesystem::path& target) {
        if (calls.rename(path_, target) != 0) {
            throwFileError("cannot replace the file", target, errno);
        }
        path_.clear();
    }

private:
    std::filesystem::path path_;
};

// Closes the written file, keeping its lock, and renames it over the target.
void moveIntoPlace(Descriptor& file, NamedTemporary& named, const AtomicWriteCalls& calls,
                   const std::filesystem::path& target) {
    Descriptor lock = file.keepLock(named.path());
    file.close(named.path());
    named.renameOver(calls, target);
}

// The file system or the kernel cannot make unnamed files in the folder.
bool unnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Writes the bytes into an unnamed file of the target's folder, which gets a
// name only once it is complete and synced, so a process killed meanwhile
// leaves nothing behind. False when the folder cannot hold unnamed files, or
// the finished file cannot be linked in (no /proc); nothing is left then.
bool writeUnnamed(const std::filesystem::path& target, std::string_view bytes,
                  const AtomicWriteCalls& calls) {
    std::filesystem::path folder = folderOf(target);
    int fd = calls.openUnnamed(folder);
    if (fd < 0) {
        if (unnamedFilesUnsupported(errno)) {
            return false;
        }
        throwFileError("cannot create a temporary file", folder, errno);
    }
    Descriptor file(fd);
    // Locked before it has a name, so no other write ever takes it for litter.
    lockWholeFile(fd, F_WRLCK);
    writeAll(fd, bytes, folder);
    file.sync(calls, folder);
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
    moveIntoPlace(file, named, calls, target);
    return true;
}

// Whether `file` still names what `fd` has open.
bool stillNamed(const std::filesystem::path& file, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::lstat(file.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
           sameFile(named, opened);
}

// The same through a named temporary file, for folders that cannot hold
// unnamed ones. The file is locked while it is written, so that a later write
// can tell it from one that a killed writer left.
void writeNamed(const std::filesystem::path& target, std::string_view bytes,
                const AtomicWriteCalls& calls) {
    // open(2) with O_EXCL instead of mkstemp(3): mkstemp forces mode 0600,
    // and restoring the normal mode would need the process umask, which
    // cannot be read without a race against other threads.
    NamedTemporary named;
    Descriptor file;
    for (int attempt = 0; attempt < 64 && file.get() < 0; ++attempt) {
        std::filesystem::path candidate = temporaryName(target);
        int fd = calls.createNamed(candidate);
        if (fd < 0) {
            if (errno != EEXIST && errno != EINTR) {
                throwFileError("cannot create a temporary file", candidate, errno);
            }
            continue;
        }
        Descriptor created(fd);
        // Before the lock, another write may take the new file for litter and
        // remove it; then this one starts again under a new name.
        Lock lock = lockWholeFile(fd, F_WRLCK);
        if (lock == Lock::heldByAnother || (lock == Lock::taken && !stillNamed(candidate, fd))) {
            continue;
        }
        named.adopt(std::move(candidate));
        file.reset(created.release());
    }
    if (file.get() < 0) {
        throwFileError("cannot create a temporary file", folderOf(target), EEXIST);
    }
    writeAll(file.get(), bytes, named.path());
    file.sync(calls, named.path());
    moveIntoPlace(file, named, calls, target);
}

// Makes the rename itself durable; the file is already in place, so a failure
// here is not reported.
void syncFolder(const std::filesystem::path& folder, const AtomicWriteCalls& calls) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        calls.sync(fd);
        ::close(fd);
    }
}

// Removes `name` from the folder when it is a regular file that nobody holds
// locked, and only while the name still leads to the file found unlocked.
void removeIfAbandoned(int folder, const std::string& name) {
    struct stat listed {};
    if (::fstatat(folder, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(listed.st_mode)) {
        return;
    }
    // Non-blocking, in case the name was replaced by a FIFO meanwhile.
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    Descriptor file(fd);
    // A read lock cannot be had while a writer holds its write lock; a writer
    // that has not locked its new file yet finds it gone and starts again.
    if (lockWholeFile(fd, F_RDLCK) != Lock::taken) {
        return;
    }
    struct stat locked {};
    struct stat now {};
    if (::fstat(fd, &locked) == 0 && sameFile(listed, locked) &&
        ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(locked, now)) {
        ::unlinkat(folder, name.c_str(), 0);
    }
}

// Removes what earlier writers of `target` left when they were killed while
// writing. Best effort: nothing here fails the write.
void removeLeftovers(const std::filesystem::path& target) {
    std::string targetName = target.filename().string();
    int fd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    Descriptor folder(fd);
    int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return;
    }
    // Listed first and removed after, so that the listing never sees its own removals.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        if (isTemporaryNameFor(entry->d_name, targetName)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const std::string& name : names) {
        removeIfAbandoned(fd, name);
    }
}

} // namespace

int AtomicWriteCalls::openUnnamed(const std::filesystem::path& folder) const {
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int AtomicWriteCalls::createNamed(const std::filesystem::path& file) const {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

int AtomicWriteCalls::sync(int fd) const {
    return ::fsync(fd);
}

int AtomicWriteCalls::rename(const std::filesystem::path& from,
                             const std::filesystem::path& to) const {
    return ::rename(from.c_str(), to.c_str());
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    writeFileAtomically(target, bytes, AtomicWriteCalls());
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const AtomicWriteCalls& calls) {
    if (target.filename().empty()) {
        throwFileError("cannot write a file without a name", target, EISDIR);
    }
    // The system calls would see the name only up to the NUL: another file.
    if (target.native().find('\0') != std::string::npos) {
        throwFileError("cannot write a file whose name contains a NUL byte", target, EINVAL);
    }
    removeLeftovers(target);
    if (!writeUnnamed(target, bytes, calls)) {
        writeNamed(target, bytes, calls);
    }
    syncFolder(folderOf(target), calls);
}

} // namespace reelbase::detail
