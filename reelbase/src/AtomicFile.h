#pragma once

#include <filesystem>
#include <string_view>

namespace reelbase::detail {

// The system calls whose order and outcome the writer's promise rests on.
// The writer makes them through this, so that tests can watch them, refuse
// unnamed files, or stop a writer part way; the defaults are the plain calls.
// Each returns what the system call returns and leaves errno as it does.
class AtomicWriteCalls {
public:
    virtual ~AtomicWriteCalls() = default;
    // open(2) of an unnamed file (O_TMPFILE) in `folder`, for writing.
    virtual int openUnnamed(const std::filesystem::path& folder) const;
    // open(2) creating the named temporary file `file`, which must not exist.
    virtual int createNamed(const std::filesystem::path& file) const;
    // fsync(2) of the written file, or of the folder once the file is in place.
    virtual int sync(int fd) const;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) const;
};

// Replaces `target` with a file holding exactly `bytes`, or leaves it as it
// was: the bytes go to a new, unnamed file in the target's folder, are synced,
// and the file is linked in under a temporary name and renamed over the
// target, so a process killed while writing leaves no litter. Where the folder
// cannot hold unnamed files, a named temporary file is written instead; a
// writer holds a lock on its temporary file until it is in place, and each
// write removes the temporary files of earlier writers of the same target
// that nobody holds any more, which a killed writer leaves behind. The
// temporary file is removed on every failure. The new file gets the
// permissions of any newly created file (0666 less the umask and the folder's
// default ACL). The folder must exist; a name containing a NUL byte is refused
// (EINVAL). Failures are std::filesystem::filesystem_error.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const AtomicWriteCalls& calls);

} // namespace reelbase::detail
