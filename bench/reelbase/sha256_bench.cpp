// Hashing throughput of StoryreelHandoffBuilder::sha256 on a 256 MiB file,
// against `openssl dgst -sha256` and `sha256sum` on the same file in the same
// run. The file sits in the page cache after it is written, so all three
// measure hashing plus read(2), not the disk.

#include <reelbase/StoryreelHandoffBuilder.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// 256 MiB, which is 256 blocks of 1 MiB. The same constant feeds SetBytesProcessed, so it must
// match the size the constructor writes.
constexpr std::int64_t kFileSize = std::int64_t{256} << 20;

class BenchFile {
public:
    // mkstemp creates a unique file and rewrites the XXXXXX in `pattern` in place, so the path is
    // taken from `pattern` afterwards. Each pass of the outer loop fills 131072 words from an
    // xorshift generator and writes them as one 1 MiB block. A short write counts as a failure.
    BenchFile() {
        std::filesystem::path folder = std::filesystem::temp_directory_path();
        std::string pattern = (folder / "reelyard-sha256-bench-XXXXXX").string();
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            std::perror("mkstemp");
            std::exit(1);
        }
        path_ = pattern;
        std::vector<std::uint64_t> block((std::size_t{1} << 20) / sizeof(std::uint64_t));
        std::uint64_t state = 0x9e3779b97f4a7c15ULL;
        for (std::int64_t written = 0; written < kFileSize;) {
            for (auto& word : block) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                word = state;
            }
            std::size_t bytes = block.size() * sizeof(std::uint64_t);
            if (::write(fd, block.data(), bytes) != static_cast<ssize_t>(bytes)) {
                std::perror("write");
                std::exit(1);
            }
            written += static_cast<std::int64_t>(bytes);
        }
        ::close(fd);
    }
    // Runs when static objects are destroyed after main returns, so the file is removed at exit.
    ~BenchFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Created on first use. main calls it before the benchmarks, so writing the file is not timed and
// the file is in the page cache when they start.
const BenchFile& benchFile() {
    static BenchFile file;
    return file;
}

// Runs a program with its output thrown away; false when it did not succeed.
bool runQuietly(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH for the tool name.
    int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return false;
    }
    int status = 0;
    // Retries waitpid only when it was interrupted by a signal; any other error counts as failure,
    // as does a signal-killed child.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ReelbaseSha256(benchmark::State& state) {
    const auto& file = benchFile().path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(reelbase::StoryreelHandoffBuilder::sha256(file));
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

// Appends the file path as the last argument. The first failure, such as a tool that is not
// installed, marks the benchmark as an error and stops it, so its throughput is never recorded.
void runTool(benchmark::State& state, std::vector<std::string> argv) {
    argv.push_back(benchFile().path().string());
    for (auto _ : state) {
        if (!runQuietly(argv)) {
            state.SkipWithError((argv[0] + " failed").c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_OpenSslDgst(benchmark::State& state) {
    runTool(state, {"openssl", "dgst", "-sha256"});
}
void BM_Sha256sum(benchmark::State& state) {
    runTool(state, {"sha256sum"});
}

// Real time throughout: the two tools spend their time in a child process.
BENCHMARK(BM_ReelbaseSha256)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenSslDgst)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Sha256sum)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's throughput for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Records the bytes_per_second counter after console output, skipping runs that ended in
    // error.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (!run.error_occurred && it != run.counters.end()) {
                throughput[run.benchmark_name()] = it->second.value;
            }
        }
    }
    std::map<std::string, double> throughput;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchFile();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Matches by prefix, so a name with options appended by the library still counts; it returns 0
    // when no run matched.
    auto rate = [&](const char* prefix) -> double {
        for (const auto& [name, value] : reporter.throughput) {
            if (name.rfind(prefix, 0) == 0) {
                return value;
            }
        }
        return 0;
    };
    double ours = rate("BM_ReelbaseSha256");
    double openssl = rate("BM_OpenSslDgst");
    double coreutils = rate("BM_Sha256sum");
    constexpr double kMiB = 1024.0 * 1024.0;
    std::printf("\nthroughput (MiB/s): reelbase sha256 %.0f, openssl dgst %.0f, sha256sum %.0f\n",
                ours / kMiB, openssl / kMiB, coreutils / kMiB);
    // Each ratio prints only when that tool produced a rate, which also avoids dividing by zero.
    if (openssl > 0) {
        std::printf("reelbase / openssl dgst: %.3f (target >= 0.95)\n", ours / openssl);
    }
    if (coreutils > 0) {
        std::printf("reelbase / sha256sum:    %.3f\n", ours / coreutils);
    }
    return 0;
}
