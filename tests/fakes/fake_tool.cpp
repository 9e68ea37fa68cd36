// A stand-in for every outside program the tests start: the film tools
// (vorn-film-tools), the agent runtime (vornline), the timeline editor
// (storyreel) and the coding agent (pi). The build links each of those names
// to this one program in <build>/tests/fakes/bin; a test may link it under any
// other name too.
//
// It does what its environment says. Each setting FAKE_<VAR> can be
// overridden for one program by FAKE_<NAME>_<VAR>, NAME being the program's
// invoked name (argv[0]'s last component) upper-cased with every character
// other than a letter or digit turned into "_": FAKE_VORN_FILM_TOOLS_REPLY
// wins over FAKE_REPLY for vorn-film-tools, so one test can drive several
// stand-ins at once. An empty value counts as set.
//
// In the order it acts:
//   RECORD        append this run's record to the file (see below)
//   REWRITE       replace the file this names with the bytes of REWRITE_FROM as
//                 a writer does: a temporary file beside it, renamed over it
//                 (exit 125 when that fails)
//   STARTED       create this file once the record is written
//   WAIT_FOR      wait until this file exists (checked every 5 ms) ...
//   WAIT_TIMEOUT_MS  ... but at most this long (default 30000); then write
//                 "fake: gave up waiting" to stderr and exit with status 124
//   DELAY_MS      sleep this many milliseconds
//   ECHO_STDIN    when "1", copy standard input to standard output until end
//   STDOUT_BYTES  write this many bytes of the stdout pattern ...
//   STDERR_BYTES  ... and of the stderr pattern
//   BULK_ORDER    "interleaved" (default: alternate chunks), "stdout-first"
//                 or "stderr-first"
//   BULK_CHUNK    bytes per write of the bulk output (default 65536)
//   STDERR        write this text to standard error
//   STDERR_FILE   ... then copy this file to it, NUL bytes and all
//   REPLY_DIR     write the file <dir>/<first argument>.json to standard
//                 output when it exists, otherwise fall back to REPLY
//   REPLY         copy this file to standard output (exit 125 if unreadable)
//   STDOUT        write this text to standard output (after REPLY)
//   LINGER_MS     leave a process of its own behind that holds standard output
//                 and standard error open this many milliseconds after the exit
//   LINGER_WRITE_MS  ... and writes "." to standard output this often meanwhile
//   SIGNAL        kill itself with this signal number
//   EXIT          exit with this status (default 0)
//
// Bulk patterns: byte i of standard output is stdoutPattern[i % 64], byte i of
// standard error stderrPattern[i % 64] (see below; tests/support/FakeTools.h
// rebuilds them).
//
// The record is a sequence of NUL-terminated items, each a tag, one blank and
// a value, written with one append so that concurrent runs never interleave:
//   "run <pid>"         first item of every run
//   "arg <text>"        argv[0], argv[1], ... in order
//   "cwd <path>"        the working folder
//   "fd <n> <target>"   every open descriptor at start, with its link target
//   "sigblk <hex>"      the blocked-signal mask at start (/proc/self/status)
//   "sigign <hex>"      the ignored-signal mask at start
//   "env <NAME=value>"  the whole environment, in order

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr char stdoutPattern[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-\n";
constexpr char stderrPattern[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+\n";
static_assert(sizeof stdoutPattern == 65 && sizeof stderrPattern == 65);

std::string programPrefix;

const char* setting(const char* var) {
    std::string specific = programPrefix + var;
    if (const char* value = std::getenv(specific.c_str())) {
        return value;
    }
    return std::getenv((std::string("FAKE_") + var).c_str());
}

long long numberSetting(const char* var, long long fallback) {
    const char* value = setting(var);
    return value != nullptr && *value != '\0' ? std::atoll(value) : fallback;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copyAll(int from, int to) {
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(from, buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        writeAll(to, buffer, static_cast<std::size_t>(count));
    }
    return true;
}

bool copyFile(const char* path, int to) {
    int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        return false;
    }
    bool copied = copyAll(from, to);
    ::close(from);
    return copied;
}

void addItem(std::string& record, const char* tag, const std::string& value) {
    record += tag;
    record += ' ';
    record += value;
    record += '\0';
}

// Taken before anything else is opened, so it shows only what we inherited.
std::string openDescriptors() {
    std::string items;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return items;
    }
    int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) {
            continue;
        }
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        target[length > 0 ? length : 0] = '\0';
        addItem(items, "fd", std::string(entry->d_name) + " " + target);
    }
    ::closedir(dir);
    return items;
}

// The blocked and ignored signal masks, as the kernel reports them.
std::string signalMasks() {
    std::string items;
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) {
        return items;
    }
    char line[512];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        if (text.starts_with("SigBlk:")) {
            addItem(items, "sigblk", text.substr(text.find_first_not_of(" \t", 7)));
        } else if (text.starts_with("SigIgn:")) {
            addItem(items, "sigign", text.substr(text.find_first_not_of(" \t", 7)));
        }
    }
    std::fclose(status);
    return items;
}

void record(int argc, char** argv, const std::string& descriptors) {
    const char* path = setting("RECORD");
    if (path == nullptr) {
        return;
    }
    std::string items;
    addItem(items, "run", std::to_string(::getpid()));
    for (int i = 0; i < argc; ++i) {
        addItem(items, "arg", argv[i]);
    }
    char cwd[4096];
    addItem(items, "cwd", ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "");
    items += descriptors;
    items += signalMasks();
    for (char** entry = environ; *entry != nullptr; ++entry) {
        addItem(items, "env", *entry);
    }
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeAll(fd, items.data(), items.size());
        ::close(fd);
    }
}

bool rewrite() {
    const char* target = setting("REWRITE");
    const char* source = setting("REWRITE_FROM");
    if (target == nullptr || source == nullptr) {
        return true;
    }
    const std::string temporary = std::string(target) + ".fake-tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool copied = copyFile(source, fd);
    return ::close(fd) == 0 && copied && ::rename(temporary.c_str(), target) == 0;
}

void waitForRelease() {
    const char* path = setting("WAIT_FOR");
    if (path == nullptr) {
        return;
    }
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(numberSetting("WAIT_TIMEOUT_MS", 30000));
    struct stat info {};
    while (::stat(path, &info) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            const char message[] = "fake: gave up waiting\n";
            writeAll(2, message, sizeof message - 1);
            std::exit(124);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Fills `chunk` with the bytes of `pattern` that start at stream offset `offset`.
void fillPattern(std::vector<char>& chunk, const char* pattern, long long offset) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = pattern[(static_cast<unsigned long long>(offset) + i) % 64];
    }
}

void writeBulk() {
    long long outLeft = numberSetting("STDOUT_BYTES", 0);
    long long errLeft = numberSetting("STDERR_BYTES", 0);
    if (outLeft <= 0 && errLeft <= 0) {
        return;
    }
    long long chunkSize = numberSetting("BULK_CHUNK", 65536);
    if (chunkSize <= 0) {
        chunkSize = 65536;
    }
    // The pattern repeats every 64 bytes, so a chunk of a multiple of 64 can
    // be written again and again; otherwise each write is filled afresh.
    std::vector<char> outChunk(static_cast<std::size_t>(chunkSize));
    std::vector<char> errChunk(static_cast<std::size_t>(chunkSize));
    long long outDone = 0;
    long long errDone = 0;
    auto writeOne = [&](int fd, std::vector<char>& chunk, const char* pattern, long long& done,
                        long long& left) {
        std::size_t size = static_cast<std::size_t>(std::min<long long>(left, chunkSize));
        if (done == 0 || chunkSize % 64 != 0) {
            fillPattern(chunk, pattern, done);
        }
        if (!writeAll(fd, chunk.data(), size)) {
            std::exit(126);
        }
        done += static_cast<long long>(size);
        left -= static_cast<long long>(size);
    };
    const char* order = setting("BULK_ORDER");
    std::string mode = order != nullptr ? order : "interleaved";
    if (mode == "stdout-first") {
        while (outLeft > 0) {
            writeOne(1, outChunk, stdoutPattern, outDone, outLeft);
        }
    } else if (mode == "stderr-first") {
        while (errLeft > 0) {
            writeOne(2, errChunk, stderrPattern, errDone, errLeft);
        }
    }
    while (outLeft > 0 || errLeft > 0) {
        if (outLeft > 0) {
            writeOne(1, outChunk, stdoutPattern, outDone, outLeft);
        }
        if (errLeft > 0) {
            writeOne(2, errChunk, stderrPattern, errDone, errLeft);
        }
    }
}

std::string prefixFor(const char* argv0) {
    const char* slash = std::strrchr(argv0, '/');
    std::string name = slash != nullptr ? slash + 1 : argv0;
    std::string prefix = "FAKE_";
    for (char c : name) {
        prefix += std::isalnum(static_cast<unsigned char>(c))
                      ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                      : '_';
    }
    return prefix + "_";
}

} // namespace

int main(int argc, char** argv) {
    std::string descriptors = openDescriptors();
    programPrefix = prefixFor(argc > 0 ? argv[0] : "fake");
    record(argc, argv, descriptors);
    if (!rewrite()) {
        const char message[] = "fake: cannot rewrite the file\n";
        writeAll(2, message, sizeof message - 1);
        return 125;
    }
    if (const char* started = setting("STARTED")) {
        int fd = ::open(started, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    waitForRelease();
    if (long long delay = numberSetting("DELAY_MS", 0); delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    if (const char* echo = setting("ECHO_STDIN"); echo != nullptr && std::strcmp(echo, "1") == 0) {
        copyAll(0, 1);
    }
    writeBulk();
    if (const char* text = setting("STDERR")) {
        writeAll(2, text, std::strlen(text));
    }
    if (const char* file = setting("STDERR_FILE")) {
        copyFile(file, 2);
    }
    bool replied = false;
    if (const char* dir = setting("REPLY_DIR"); dir != nullptr && argc > 1) {
        std::string path = std::string(dir) + "/" + argv[1] + ".json";
        replied = copyFile(path.c_str(), 1);
    }
    if (const char* reply = setting("REPLY"); reply != nullptr && !replied) {
        if (!copyFile(reply, 1)) {
            const char message[] = "fake: cannot read the reply file\n";
            writeAll(2, message, sizeof message - 1);
            return 125;
        }
    }
    if (const char* text = setting("STDOUT")) {
        writeAll(1, text, std::strlen(text));
    }
    if (long long linger = numberSetting("LINGER_MS", 0); linger > 0) {
        const long long every = numberSetting("LINGER_WRITE_MS", 0);
        if (::fork() == 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(linger);
            while (std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(every > 0 ? every : linger));
                if (every > 0 && !writeAll(1, ".", 1)) {
                    break;
                }
            }
            ::_exit(0);
        }
    }
    if (long long signalNumber = numberSetting("SIGNAL", 0); signalNumber > 0) {
        ::signal(static_cast<int>(signalNumber), SIG_DFL);
        ::raise(static_cast<int>(signalNumber));
    }
    return static_cast<int>(numberSetting("EXIT", 0));
}
