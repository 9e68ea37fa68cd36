// What capturing a child's output costs over the child alone.
//
// Throughput: a child writing 64 MiB to standard output and 64 MiB to
// standard error, interleaved, captured by ZuzaToolClient::run, against the
// same child with both streams sent to /dev/null.
// Per-run cost: 200 runs of /bin/true through run, against a bare
// posix_spawn + waitpid loop.
//
// The child is this program itself, started with "--child"; it formats
// numbered lines into 64 KiB chunks. A third figure, the same child with both
// pipes drained by a bare poll/read loop that keeps nothing, is the floor the
// kernel's pipe transport sets for any runner on this machine.

#include <reelbase/ZuzaToolClient.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The current environment, passed to every posix_spawn child.
extern char** environ;

namespace {

// 64 MiB per stream; this is a whole multiple of chunkBytes, so the child writes exactly 1024
// chunks to each stream.
constexpr std::size_t streamBytes = 64u << 20;
constexpr std::size_t chunkBytes = 64u << 10;
// Each iteration of the per-run benchmarks makes 200 spawns, so their times and ratio cover 200
// runs.
constexpr int perRunCount = 200;

// Resolves this program's own executable so it can be started again as the child. readlink adds no
// terminator, so the returned length bounds the string. On failure the whole program exits.
std::string selfPath() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        std::perror("readlink");
        std::exit(1);
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Loops until every byte is written, because write may accept only part of the buffer. Any error
// returns false.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Fills `chunk` with numbered lines of text, the way a program's log or
// report is produced; the line number carries on from chunk to chunk.
void formatLines(std::vector<char>& chunk, const char* stream, std::uint64_t& line) {
    static constexpr std::string_view body = ": the quick brown fox jumps over the lazy dog\n";
    char* out = chunk.data();
    char* end = out + chunk.size();
    while (out < end) {
        // 128 bytes holds the longest line: the 12-byte prefix and up to 20 digits, which to_chars
        // is capped to within the first 32 bytes, then 46 bytes of body.
        char text[128];
        char* p = text;
        for (const char* s = stream; *s != '\0'; ++s) {
            *p++ = *s;
        }
        p = std::to_chars(p, text + 32, line++).ptr;
        p = std::copy(body.begin(), body.end(), p);
        // The last line of a chunk is cut at the chunk's end. Its number is still used up, so the
        // next chunk starts at the following number.
        std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(p - text),
                                                   static_cast<std::size_t>(end - out));
        std::memcpy(out, text, length);
        out += length;
    }
}

// The child: numbered lines to each stream in turn, one chunk at a time,
// until both hold streamBytes.
int childMain() {
    // Alternates one stdout chunk and one stderr chunk, so a reader that drains only one pipe
    // leaves the child blocked on the other. A failed write returns 1, which waitOrDie then treats
    // as a failure.
    std::vector<char> out(chunkBytes);
    std::vector<char> err(chunkBytes);
    std::uint64_t outLine = 0;
    std::uint64_t errLine = 0;
    for (std::size_t done = 0; done < streamBytes; done += chunkBytes) {
        formatLines(out, "stdout line ", outLine);
        formatLines(err, "stderr line ", errLine);
        if (!writeAll(1, out.data(), chunkBytes) || !writeAll(2, err.data(), chunkBytes)) {
            return 1;
        }
    }
    return 0;
}

// posix_spawn returns its error number instead of setting errno, so that number is what strerror
// formats.
pid_t spawnOrDie(const char* path, char* const argv[], posix_spawn_file_actions_t* actions) {
    pid_t pid = -1;
    int error = ::posix_spawn(&pid, path, actions, nullptr, argv, environ);
    if (error != 0) {
        std::fprintf(stderr, "posix_spawn: %s\n", std::strerror(error));
        std::exit(1);
    }
    return pid;
}

// Ends the whole benchmark unless the child exited normally with status 0.
void waitOrDie(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child failed\n");
        std::exit(1);
    }
}

// The capture under test: this program run with "--child" through ZuzaToolClient::run. Both
// captured streams must hold exactly 64 MiB, or the run is marked as an error.
void BM_CaptureThroughRun(benchmark::State& state) {
    reelbase::ZuzaToolClient self(selfPath());
    for (auto _ : state) {
        reelbase::ProcessResult result = self.run({"--child"}, {});
        if (result.stdout.size() != streamBytes || result.stderr.size() != streamBytes) {
            state.SkipWithError("short capture");
        }
        benchmark::DoNotOptimize(result);
    }
    // Both streams count, so each iteration is 128 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * streamBytes));
}

// The child alone. Both of its output streams are opened on /dev/null, so nothing reads them.
void BM_ChildToDevNull(benchmark::State& state) {
    std::string path = selfPath();
    // posix_spawn takes non-const char pointers. `path` outlives every spawn in the loop.
    char* argv[] = {path.data(), const_cast<char*>("--child"), nullptr};
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        waitOrDie(spawnOrDie(path.c_str(), argv, &actions));
        posix_spawn_file_actions_destroy(&actions);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * streamBytes));
}

// The lower bound for any capture: both pipes are read into one reused 1 MiB buffer, and the data
// is thrown away.
void BM_ChildToBarePipes(benchmark::State& state) {
    std::string path = selfPath();
    char* argv[] = {path.data(), const_cast<char*>("--child"), nullptr};
    std::vector<char> sink(1 << 20);
    for (auto _ : state) {
        int out[2];
        int err[2];
        // O_CLOEXEC keeps the pipe ends out of the child. The dup2 actions give the child new
        // descriptors 1 and 2, which do not carry the flag.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            state.SkipWithError("pipe2");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        pid_t pid = spawnOrDie(path.c_str(), argv, &actions);
        // The parent closes its write ends so that read returns 0 once the child exits; if they
        // stayed open, the drain would never see end of file.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        ::fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
        ::fcntl(err[0], F_SETPIPE_SZ, 1 << 20);
        // Starts with `open` at 2. A stream whose read returns 0 or fails is closed and its fd set
        // to -1, which poll skips, and the loop ends when both are closed.
        struct pollfd polls[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::size_t total = 0;
        for (int open = 2; open > 0;) {
            ::poll(polls, 2, -1);
            for (struct pollfd& p : polls) {
                if (p.fd < 0 || p.revents == 0) {
                    continue;
                }
                ssize_t count = ::read(p.fd, sink.data(), sink.size());
                if (count <= 0) {
                    ::close(p.fd);
                    p.fd = -1;
                    --open;
                } else {
                    total += static_cast<std::size_t>(count);
                }
            }
        }
        waitOrDie(pid);
        // The drain must see exactly 2 x 64 MiB.
        if (total != 2 * streamBytes) {
            state.SkipWithError("short drain");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * streamBytes));
}

// Per-run overhead with almost no output: 200 runs of /bin/true through run each iteration.
void BM_TrueThroughRun(benchmark::State& state) {
    reelbase::ZuzaToolClient tool("/bin/true");
    for (auto _ : state) {
        for (int i = 0; i < perRunCount; ++i) {
            benchmark::DoNotOptimize(tool.run({}, {}));
        }
    }
}

// The same 200 runs spawned directly, with no file actions, so the child inherits this program's
// standard streams.
void BM_TrueBareSpawn(benchmark::State& state) {
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    for (auto _ : state) {
        for (int i = 0; i < perRunCount; ++i) {
            waitOrDie(spawnOrDie("/bin/true", argv, nullptr));
        }
    }
}

// Keeps the real time of each benchmark for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keys each time by function name, so the names passed to printRatio match. The adjusted real
    // time is in the run's own unit, here milliseconds, so dividing by that unit's multiplier
    // gives seconds: 250 ms / 1000 = 0.25 s. A later entry for the same name replaces an earlier
    // one.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                seconds_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints nothing when either benchmark is missing, for example filtered out, or when the
    // baseline is not positive. With a target, ratio 1.200 against 1.3 prints "ok".
    void printRatio(const char* label, const std::string& measured, const std::string& baseline,
                    double target = 0) const {
        auto a = seconds_.find(measured);
        auto b = seconds_.find(baseline);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) {
            return;
        }
        double ratio = a->second / b->second;
        std::printf("%-24s %9.3f ms vs %9.3f ms  ratio %.3f", label, a->second * 1e3,
                    b->second * 1e3, ratio);
        if (target > 0) {
            std::printf("  (target <= %.1f) %s", target, ratio <= target ? "ok" : "MISSED");
        }
        std::printf("\n");
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

// Real time, because the work happens in child processes that the main thread's CPU time does not
// count. Each benchmark runs for at least 2 seconds.
BENCHMARK(BM_CaptureThroughRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ChildToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ChildToBarePipes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TrueThroughRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TrueBareSpawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    // Child mode is checked before benchmark::Initialize and runs no benchmarks: it writes its
    // streams and exits.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        return childMain();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only the throughput and per-run ratios carry targets (1.3 and 1.2); the two pipe-floor lines
    // split the throughput cost and have no target.
    reporter.printRatio("throughput", "BM_CaptureThroughRun", "BM_ChildToDevNull", 1.3);
    reporter.printRatio("  pipe floor vs alone", "BM_ChildToBarePipes", "BM_ChildToDevNull");
    reporter.printRatio("  run vs pipe floor", "BM_CaptureThroughRun", "BM_ChildToBarePipes");
    reporter.printRatio("per run", "BM_TrueThroughRun", "BM_TrueBareSpawn", 1.2);
    benchmark::Shutdown();
    return 0;
}
