#include <reelbase/ZuzaToolClient.h>

#include "Executables.h"
#include "Utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

extern char** environ;

namespace reelbase {

namespace fs = std::filesystem;

fs::path ZuzaToolClient::resolveExecutable(const std::string& nameOrPath) {
    // A NUL would silently cut the name short in every system call below.
    if (nameOrPath.empty() || nameOrPath.find('\0') != std::string::npos) {
        throw ZuzaToolError::executableNotFound(nameOrPath);
    }
    const std::string expanded = executables::expandTilde(nameOrPath);
    if (expanded.find('/') != std::string::npos) {
        fs::path candidate = expanded;
        if (executables::isExecutableFile(candidate)) {
            std::error_code error;
            fs::path absolute = fs::absolute(candidate, error);
            return error ? candidate : absolute;
        }
        throw ZuzaToolError::executableNotFound(nameOrPath);
    }

    std::vector<std::string_view> folders;
    const char* searchPath = std::getenv("PATH");
    std::string_view rest = searchPath != nullptr ? searchPath : "";
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            folders.push_back(folder);
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    std::vector<fs::path> fixed = executables::fixedSearchFolders();
    for (const fs::path& folder : fixed) {
        folders.push_back(folder.native());
    }
    for (std::string_view folder : folders) {
        fs::path candidate = fs::path(folder) / nameOrPath;
        if (executables::isExecutableFile(candidate)) {
            std::error_code error;
            fs::path absolute = fs::absolute(candidate, error);
            return error ? candidate : absolute;
        }
    }
    throw ZuzaToolError::executableNotFound(nameOrPath);
}

ProcessResult ZuzaToolClient::run(const std::vector<std::string>& arguments,
                                  const std::map<std::string, std::string>& environment) const {
    return runSynchronously(resolveExecutable(executable_), arguments, environment);
}

namespace {

std::string errorText(int code) {
    char buffer[256];
    return ::strerror_r(code, buffer, sizeof buffer);
}

// Closes the descriptors it holds on every way out of a run.
class Descriptors {
public:
    ~Descriptors() {
        for (int& fd : fds) {
            closeOne(fd);
        }
    }
    static void closeOne(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    int fds[4] = {-1, -1, -1, -1}; // stdout read/write, stderr read/write
};

// The refusal reason when a vector or an environment cannot be passed as the
// caller meant it, or empty when it can.
std::string unpassableReason(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].find('\0') != std::string::npos) {
            return "argument " + std::to_string(i + 1) + " contains a NUL character";
        }
    }
    for (const auto& [key, value] : environment) {
        if (key.empty()) {
            return "an environment variable has an empty name";
        }
        if (key.find('\0') != std::string::npos) {
            return "an environment variable name contains a NUL character";
        }
        if (key.find('=') != std::string::npos) {
            return "the environment variable name \"" + key + "\" contains \"=\"";
        }
        if (value.find('\0') != std::string::npos) {
            return "the value of the environment variable " + key + " contains a NUL character";
        }
    }
    return {};
}

// One output stream of the child, read as it arrives. The text is checked
// for UTF-8 piece by piece while the child still runs, so a well-formed
// stream needs no second pass at the end.
class Capture {
public:
    // Reads what the pipe holds; false at end of file.
    bool readSome(int fd) {
        if (data_.capacity() == used_) {
            // A full buffer is often followed by nothing but the end of the
            // stream, so see what comes before growing it.
            char probe[16384];
            ssize_t count = readRetrying(fd, probe, sizeof probe);
            if (count <= 0) {
                return false;
            }
            grow();
            data_.resize(used_);
            data_.append(probe, static_cast<std::size_t>(count));
            return took(static_cast<std::size_t>(count));
        }
        // Only the bytes the next read may fill are zeroed, so capacity that
        // is never used is never touched.
        std::size_t room = std::min(step(), data_.capacity() - used_);
        if (data_.size() < used_ + room) {
            data_.resize(used_ + room);
        }
        ssize_t count = readRetrying(fd, data_.data() + used_, data_.size() - used_);
        return count > 0 && took(static_cast<std::size_t>(count));
    }

    std::size_t used() const { return used_; }

    std::string take() {
        data_.resize(used_);
        return utf8::sanitize(std::move(data_), checked_);
    }

private:
    static ssize_t readRetrying(int fd, char* into, std::size_t size) {
        ssize_t count;
        do {
            count = ::read(fd, into, size);
        } while (count < 0 && errno == EINTR);
        return count;
    }

    bool took(std::size_t count) {
        used_ += count;
        if (!faulty_) {
            std::string_view fresh(data_.data() + checked_, used_ - checked_);
            std::size_t valid = utf8::validPrefixLength(fresh);
            checked_ += valid;
            faulty_ = valid != fresh.size() && !utf8::isIncompleteTail(fresh.substr(valid));
        }
        return true;
    }

    // What one read asks for: half the buffer while it is small, then as
    // much as a large pipe holds.
    std::size_t step() const {
        return std::clamp<std::size_t>(data_.capacity() / 2, 4096, largeRead);
    }

    // Doubles the capacity, and quadruples a large one: capacity beyond what
    // was read is never touched, so it costs address space, not memory, and
    // fewer moves of what was read. Large buffers ask for huge pages before
    // they are first touched; a stream of many megabytes would otherwise pay
    // one page fault per 4 KiB.
    void grow() {
        std::size_t capacity = data_.capacity();
        std::size_t next =
            std::max<std::size_t>(capacity * (capacity >= hugeBuffer ? 4 : 2), 2 * 4096);
        if (next < hugeBuffer) {
            data_.reserve(next);
            return;
        }
        std::string bigger;
        bigger.reserve(next);
        prepare(bigger.data(), bigger.capacity(), used_);
        bigger.assign(data_.data(), used_);
        data_.swap(bigger);
    }

    // Asks for huge pages on the whole new buffer and maps the part the copy
    // is about to fill in one call instead of one fault per page.
    static void prepare(char* data, std::size_t capacity, std::size_t filled) {
        constexpr std::uintptr_t page = 4096;
        constexpr std::uintptr_t huge = 2 * 1024 * 1024;
        auto start = reinterpret_cast<std::uintptr_t>(data);
        auto begin = (start + huge - 1) & ~(huge - 1);
        auto end = (start + capacity) & ~(huge - 1);
        if (end > begin) {
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        }
        auto first = start & ~(page - 1);
        auto last = (start + filled + page - 1) & ~(page - 1);
        if (last > first) {
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
        }
    }

    static constexpr std::size_t largeRead = 1024 * 1024;
    static constexpr std::size_t hugeBuffer = 4 * 1024 * 1024;

    std::string data_;
    std::size_t used_ = 0;
    std::size_t checked_ = 0;
    bool faulty_ = false;
};

// A pipe that has carried this much is busy: a larger kernel buffer lets the
// child write longer before it waits for us.
constexpr std::size_t busyStream = 256 * 1024;
constexpr int busyPipeSize = 1024 * 1024;

// How a child ended: its status (the signal number for one killed by a signal), or the errno
// of a failed wait.
struct Ending {
    int status = -1;
    bool signalled = false;
    int error = 0;
};

Ending endingOf(int status) {
    if (WIFEXITED(status)) {
        return {WEXITSTATUS(status), false, 0};
    }
    if (WIFSIGNALED(status)) {
        return {WTERMSIG(status), true, 0};
    }
    return {};
}

// Waits for the child's end and reaps it.
Ending waitForChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return {-1, false, errno};
        }
    }
    return endingOf(status);
}

// Reaps the child if it has ended; none while it runs.
std::optional<Ending> reapIfEnded(pid_t pid) {
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        return std::nullopt;
    }
    if (reaped < 0) {
        return Ending{-1, false, errno};
    }
    return endingOf(status);
}

// Once the child has ended, its pipes hold all it wrote. A program it started may keep them
// open for as long as it lives: the run reads on only until they have been quiet this long,
// and never longer than the limit after the end.
constexpr int quietAfterEndMs = 100;
constexpr auto lingerAfterEnd = std::chrono::milliseconds(500);
// Without a process descriptor the end is checked this often.
constexpr int endCheckMs = 20;

struct Drained {
    int readError = 0; // the errno of a failed poll, or 0
    Ending ending;
};

// Reads both streams together while the child runs, then what they still hold once it has
// ended; the child is reaped on every way out but an exception.
Drained drain(pid_t pid, int outFd, int errFd, Capture& out, Capture& err) {
    // Readable once the child has ended; without one (an old kernel) the end is polled for.
    int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    struct PidFd {
        int fd;
        ~PidFd() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } pidFdGuard{pidFd};
    struct pollfd polls[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {pidFd, POLLIN, 0}};
    Capture* captures[2] = {&out, &err};
    bool enlarged[2] = {false, false};
    int open = 2;
    Drained drained;
    std::optional<Ending> ended;
    std::chrono::steady_clock::time_point deadline;
    while (open > 0) {
        int timeout = -1;
        if (ended) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                break;
            }
            timeout = static_cast<int>(std::min<long long>(left, quietAfterEndMs));
        } else if (pidFd < 0) {
            timeout = endCheckMs;
        }
        int ready = ::poll(polls, ended || pidFd < 0 ? 2 : 3, timeout);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            drained.readError = errno;
            break;
        }
        if (ready == 0 && ended) {
            break; // quiet since the end: what is still open belongs to another program
        }
        for (int i = 0; i < 2; ++i) {
            if (polls[i].fd < 0 || polls[i].revents == 0) {
                continue;
            }
            if (!captures[i]->readSome(polls[i].fd)) {
                polls[i].fd = -1;
                --open;
            } else if (!enlarged[i] && captures[i]->used() >= busyStream) {
                enlarged[i] = true;
                ::fcntl(polls[i].fd, F_SETPIPE_SZ, busyPipeSize);
            }
        }
        if (!ended && (pidFd < 0 || polls[2].revents != 0)) {
            ended = pidFd < 0 ? reapIfEnded(pid) : waitForChild(pid);
            deadline = std::chrono::steady_clock::now() + lingerAfterEnd;
        }
    }
    drained.ending = ended ? *ended : waitForChild(pid);
    return drained;
}

} // namespace

ProcessResult
ZuzaToolClient::runSynchronously(const fs::path& executable,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment) {
    if (std::string reason = unpassableReason(arguments, environment); !reason.empty()) {
        throw ZuzaToolError::launchFailed(reason);
    }

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The overlay replaces inherited variables of the same name; the others
    // keep their order.
    std::vector<std::string> overlay;
    std::vector<char*> envp;
    char** childEnvironment = environ;
    if (!environment.empty()) {
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
            std::string_view text(*entry);
            std::string_view name = text.substr(0, text.find('='));
            if (environment.find(std::string(name)) == environment.end()) {
                envp.push_back(*entry);
            }
        }
        overlay.reserve(environment.size());
        for (const auto& [key, value] : environment) {
            overlay.push_back(key + "=" + value);
        }
        for (std::string& entry : overlay) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        childEnvironment = envp.data();
    }

    // O_CLOEXEC from the start: a run on another thread that spawns at this
    // moment must never inherit these ends.
    Descriptors pipes;
    if (::pipe2(pipes.fds, O_CLOEXEC) != 0 || ::pipe2(pipes.fds + 2, O_CLOEXEC) != 0) {
        throw ZuzaToolError::launchFailed(errorText(errno));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes.fds[3], STDERR_FILENO);
    // Descriptors that others opened without O_CLOEXEC stay ours as well.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int spawnError = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(),
                                   childEnvironment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        throw ZuzaToolError::launchFailed(executable.string() + ": " + errorText(spawnError));
    }

    // Only the child may hold the writing ends, so end of file means it (and
    // whatever it started with them) is done writing.
    Descriptors::closeOne(pipes.fds[1]);
    Descriptors::closeOne(pipes.fds[3]);

    Capture out;
    Capture err;
    Drained drained;
    try {
        drained = drain(pid, pipes.fds[0], pipes.fds[2], out, err);
    } catch (...) {
        // Out of memory: stop reading, but never leave the child unreaped.
        Descriptors::closeOne(pipes.fds[0]);
        Descriptors::closeOne(pipes.fds[2]);
        waitForChild(pid);
        throw;
    }
    // Closing our ends lets a program still writing to them end on SIGPIPE instead of waiting
    // for a reader that is gone.
    Descriptors::closeOne(pipes.fds[0]);
    Descriptors::closeOne(pipes.fds[2]);
    // Output cut short or an unknown outcome is no run the caller could trust.
    if (drained.readError != 0) {
        throw ZuzaToolError::launchFailed(
            executable.string() + ": cannot read its output: " + errorText(drained.readError));
    }
    if (drained.ending.error != 0) {
        throw ZuzaToolError::launchFailed(executable.string() + ": cannot learn how it ended: " +
                                          errorText(drained.ending.error));
    }
    const int status = drained.ending.status;

    ProcessResult result{executable, arguments,  status,
                         out.take(), err.take(), drained.ending.signalled};
    if (status != 0) {
        throw ZuzaToolError::commandFailed(std::move(result));
    }
    return result;
}

} // namespace reelbase
