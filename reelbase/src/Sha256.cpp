/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and renders them as lowercase hex after
 * kContentHashPrefix. sha256Bytes hashes a buffer in one update. sha256File opens the path, checks
 * that it is a regular file and feeds it to the digest in 1 MiB reads. Both share newContext and
 * finish. A failure reported by OpenSSL becomes std::bad_alloc, and a file failure becomes
 * filesystem_error with the path and errno.
 */
#include "Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reelbase::detail {

namespace {

// 1 << 20 is 1048576 bytes per read; the buffer is allocated once per file.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

// OpenSSL only fails here when it cannot allocate.
void check(int ok) {
    // Any result other than 1 is treated as an allocation failure.
    if (ok != 1) {
        throw std::bad_alloc();
    }
}

DigestContext newContext() {
    DigestContext context(EVP_MD_CTX_new());
    if (!context) {
        throw std::bad_alloc();
    }
    check(EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr));
    return context;
}

// Each digest byte becomes two hex digits, high nibble first, so 0xA7 gives "a7". SHA-256 yields
// 32 bytes, so 64 digits follow the prefix.
std::string finish(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(context, digest.data(), &length));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(kContentHashPrefix);
    text.reserve(kContentHashPrefix.size() + 2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

// Wraps an errno value together with the path, so the thrown error carries both.
[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& file, int error) {
    throw std::filesystem::filesystem_error(what, file,
                                            std::error_code(error, std::generic_category()));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // A close error after a complete read cannot change the digest.
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string sha256File(const std::filesystem::path& file) {
    // O_NONBLOCK keeps open(2) from waiting for a writer on a FIFO; it has no
    // effect on the reads of the regular file that is all we go on with.
    // The system call would see the name only up to the NUL: another file.
    if (file.native().find('\0') != std::string::npos) {
        throwFileError("cannot hash a file whose name contains a NUL byte", file, EINVAL);
    }
    int fd;
    // Retries open while a signal interrupts it.
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throwFileError("cannot open file for hashing", file, errno);
    }
    // From here on the descriptor is closed on every exit, including the throws below.
    FileDescriptor descriptor(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throwFileError("cannot inspect file for hashing", file, errno);
    }
    // A folder gets its own error, EISDIR, ahead of the general case for anything that is not a
    // regular file.
    if (S_ISDIR(info.st_mode)) {
        throwFileError("cannot hash a folder", file, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throwFileError("cannot hash something that is not a regular file", file, EINVAL);
    }
    // Switches back to blocking reads once the file is known to be regular; if the flags cannot be
    // read, they are left as they are.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    DigestContext context = newContext();
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunkSize]);
    for (;;) {
        // Reads until read returns 0. A short read is fine because only the returned count is
        // hashed, and EINTR retries the same read.
        ssize_t count = ::read(fd, buffer.get(), kChunkSize);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwFileError("cannot read file for hashing", file, errno);
        }
        if (count == 0) {
            break;
        }
        check(EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(count)));
    }
    return finish(context.get());
}

std::string sha256Bytes(std::string_view bytes) {
    DigestContext context = newContext();
    check(EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()));
    return finish(context.get());
}

} // namespace reelbase::detail
