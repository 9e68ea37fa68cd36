// Loading a large generated project against nlohmann::json::parse alone on the
// same bytes. The loader should cost at most 1.5x the bare parse.

#include "GeneratedZuzaProject.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using benchproject::BenchProject;
using benchproject::kArtifacts;
using benchproject::kReviewRequests;
using benchproject::kShots;
using nlohmann::json;

// Generates the project once, on first call, and shares it with both benchmarks; main calls it for
// the size line before any benchmark runs, so generation never falls inside a timed loop.
BenchProject& project() {
    static BenchProject instance;
    return instance;
}

// Runs the full loader on the manifest each iteration; DoNotOptimize keeps the snapshot from being
// dropped as unused.
void BM_Load(benchmark::State& state) {
    const fs::path manifest = project().folder / "run.json";
    for (auto _ : state) {
        auto snapshot = reelbase::ZuzaProjectLoader::load(manifest);
        benchmark::DoNotOptimize(snapshot);
    }
    // The same byte total as BM_ParseOnly, so the two throughput figures compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * project().bytes()));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The baseline: json::parse on every entry of project().files, with no snapshot built from the
// result.
void BM_ParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& file : project().files) {
            auto document = json::parse(file);
            benchmark::DoNotOptimize(document);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * project().bytes()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// Keeps the mean real time per iteration of each run for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores the mean seconds per iteration under each run's name, for example 0.5 s over 20
    // iterations gives 0.025 s. Aggregate rows and runs with zero iterations are left out, which
    // also avoids a division by zero.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
            }
        }
        // Forwarded after recording, so the console output is unchanged.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("generated project: %d plan shots, %d artifacts, %d review requests, %.1f MB\n",
                kShots, kArtifacts, kReviewRequests, double(project().bytes()) / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto load = reporter.seconds.find("BM_Load");
    auto parse = reporter.seconds.find("BM_ParseOnly");
    // The ratio needs both entries, since a filter may run only one benchmark, and a positive
    // parse time to divide by.
    if (load != reporter.seconds.end() && parse != reporter.seconds.end() && parse->second > 0) {
        std::printf("load %.2f ms, bare parse %.2f ms, ratio %.2f (target at most 1.50)\n",
                    load->second * 1e3, parse->second * 1e3, load->second / parse->second);
    }
    benchmark::Shutdown();
    return 0;
}
