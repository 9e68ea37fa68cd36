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

// The temporary file, removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        std::filesystem::path folder = target.parent_path();
        std::string stem = "." + target.filename().string() + ".tmp-";
        // open(2) with O_EXCL instead of mkstemp(3): mkstemp forces mode 0600,
        // and restoring the normal mode would need the process umask, which
        // cannot be read without a race against other threads.
        for (int attempt = 0; attempt < 64; ++attempt) {
            std::filesystem::path candidate = folder / (stem + randomSuffix());
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            0666);
            if (fd >= 0) {
                fd_ = fd;
                path_ = std::move(candidate);
                return;
            }
            if (errno != EEXIST && errno != EINTR) {
                throwFileError("cannot create a temporary file", candidate, errno);
            }
        }
        throwFileError("cannot create a temporary file", folder, EEXIST);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    void write(std::string_view bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            ssize_t count = ::write(fd_, data, left);
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throwFileError("cannot write the temporary file", path_, errno);
            }
            data += count;
            left -= static_cast<std::size_t>(count);
        }
    }

    // Syncs and closes; a close error can mean lost data, so it counts.
    void commit(const std::filesystem::path& target) {
        if (::fsync(fd_) != 0) {
            throwFileError("cannot sync the temporary file", path_, errno);
        }
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throwFileError("cannot close the temporary file", path_, errno);
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            throwFileError("cannot replace the file", target, errno);
        }
        path_.clear();
    }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Makes the rename itself durable; the file is already in place, so a failure
// here is not reported.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    TemporaryFile temporary(target);
    temporary.write(bytes);
    temporary.commit(target);
    syncFolder(target.parent_path());
}

} // namespace reelbase::detail
