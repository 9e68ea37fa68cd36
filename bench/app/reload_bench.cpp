// GUI-thread stalls while a writer replaces the film-project.json of the large
// generated project 200 times as fast as it can, with the project open in the
// studio model: once rewriting the file in place, once writing a temporary
// file and renaming it over. A 1 ms timer on the GUI thread measures its own
// lateness; the longest lateness is the longest stall (target under 50 ms).
// After the last write the model must show exactly what is on disk.

#include "GeneratedProject.h"

#include "OfflineStudio.h"
#include "model/StudioModel.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each storm writes versions 1 to 200, so the title the model must end on is "Bench 0200".
constexpr int writes = 200;
// Counted from the writer's end: if the model never shows the last title within 10 s, the wait
// ends anyway and the run reports with finalEqual false instead of hanging.
constexpr int settleTimeoutMs = 10000;

struct Figures {
    double idleStallMs = 0; // the same probe for one second before the writer starts: the floor
    double longestStallMs = 0;
    double writerMs = 0;
    double settleMs = 0; // from the last write to the model showing it
    int publishes = 0;
    int errorsShown = 0;
    bool finalEqual = false;
};

// A function-local static, so BM_ReloadStorm can store each mode's figures and main can print them
// all after RunSpecifiedBenchmarks.
std::map<std::string, Figures>& results() {
    static std::map<std::string, Figures> figures;
    return figures;
}

// Loops because write may take fewer bytes than asked; any failed open or write ends the process.
// Without O_CREAT in the flags, the file must already exist.
void writeAll(const fs::path& file, const std::string& bytes, int flags) {
    const int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0) {
        std::perror("open");
        std::exit(1);
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            std::perror("write");
            std::exit(1);
        }
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
}

// The project file with a numbered title; every write differs from the last.
class Versions {
public:
    explicit Versions(const std::string& original) : bytes_(original) {
        const std::string from = "\"title\": \"Bench\"";
        const std::size_t at = bytes_.find(from);
        if (at == std::string::npos)
            std::abort();
        bytes_.replace(at, from.size(), "\"title\": \"Bench 0000\"");
        digits_ = at + from.size(); // just past "Bench "
    }
    // Overwrites the four digits in place and returns the one shared buffer, so the returned
    // reference holds the next number after the next call.
    const std::string& number(int n) {
        char text[8];
        std::snprintf(text, sizeof text, "%04d", n);
        bytes_.replace(digits_, 4, text);
        return bytes_;
    }

private:
    std::string bytes_;
    std::size_t digits_ = 0;
};

// Resets the file, opens it, measures one idle second as the floor, starts the writer, waits until
// the model shows the last title, lets late work land, then compares the model with a fresh load.
Figures storm(bool byRename) {
    bench::BenchProject& generated = bench::project();
    const fs::path file = generated.folder / "film-project.json";
    const fs::path manifest = generated.folder / "run.json";
    Versions versions(generated.files.front());
    // Version 0 is written first so both modes start the model from the same title.
    writeAll(file, versions.number(0), O_WRONLY | O_TRUNC);

    // No Pi room: nothing but the reloads runs.
    reelyard::StudioModel model(offlineStudioServices());
    model.openProject(QString::fromStdString(manifest.string()), true);
    // WaitForMoreEvents with a 50 ms cap sleeps while nothing is due rather than spinning.
    while (model.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!model.hasProject())
        std::abort();
    // Drains what the load left queued before the counters below are connected.
    QCoreApplication::processEvents();

    Figures figures;
    QObject::connect(&model, &reelyard::StudioModel::snapshotChanged, [&] { ++figures.publishes; });
    // Counts only a message being set; clearing it is not counted.
    QObject::connect(&model, &reelyard::StudioModel::errorMessageChanged, [&] {
        if (model.errorMessage())
            ++figures.errorsShown;
    });

    QElapsedTimer clock;
    clock.start();
    // A tick 7 ms after the last records 7 - 1 = 6 ms of stall, the 1 ms interval being
    // subtracted; PreciseTimer keeps the timer at millisecond accuracy.
    qint64 lastTick = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick - 1'000'000);
        lastTick = now;
    });
    probe.start();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    figures.idleStallMs = double(longest) / 1e6;
    // Reset so the storm's figure excludes the idle second.
    longest = 0;

    std::atomic<bool> written{false};
    std::atomic<qint64> writerEnd{0};
    std::thread writer([&] {
        // Written beside the real file, so the rename replaces it within one folder.
        const fs::path temporary = generated.folder / ".film-project.json.tmp";
        for (int n = 1; n <= writes; ++n) {
            const std::string& bytes = versions.number(n);
            if (byRename) {
                writeAll(temporary, bytes, O_WRONLY | O_CREAT | O_TRUNC);
                if (::rename(temporary.c_str(), file.c_str()) != 0)
                    std::abort();
            } else {
                writeAll(file, bytes, O_WRONLY | O_TRUNC);
            }
        }
        // writerEnd is stored before written is set, so the check that sees written true also sees
        // the end time.
        writerEnd = clock.nsecsElapsed();
        written = true;
    });

    // "Bench 0200" is 10 characters plus the terminator, within 16.
    char lastTitle[16];
    std::snprintf(lastTitle, sizeof lastTitle, "Bench %04d", writes);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        const bool shown = model.snapshot() && model.snapshot()->project.title == lastTitle;
        // Ends only after the writer has finished, on either the last title shown or the timeout.
        if (written && (shown || clock.nsecsElapsed() - writerEnd > settleTimeoutMs * 1'000'000LL))
            loop.quit();
    });
    check.start(1);
    loop.exec();
    const qint64 settled = clock.nsecsElapsed();
    // Anything still under way lands now, and must not move the model off the last write.
    QElapsedTimer grace;
    grace.start();
    while (grace.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    probe.stop();
    // Joined after the probe stops; the writer has already finished, since the loop above needs
    // written to be true.
    writer.join();

    figures.longestStallMs = double(longest) / 1e6;
    figures.writerMs = double(writerEnd) / 1e6;
    figures.settleMs = double(settled - writerEnd) / 1e6;
    // Compares the model's snapshot with the file loaded again from disk; a missing snapshot
    // counts as unequal.
    figures.finalEqual =
        model.snapshot() && *model.snapshot() == reelbase::ZuzaProjectLoader::load(manifest);
    return figures;
}

// One iteration per mode; the counters come from that single storm and the figures are kept under
// the mode's name for main's summary.
void BM_ReloadStorm(benchmark::State& state, bool byRename) {
    Figures figures;
    for (auto _ : state)
        figures = storm(byRename);
    state.counters["idle_stall_ms"] = figures.idleStallMs;
    state.counters["longest_stall_ms"] = figures.longestStallMs;
    state.counters["settle_ms"] = figures.settleMs;
    state.counters["publishes"] = figures.publishes;
    state.counters["errors_shown"] = figures.errorsShown;
    state.counters["final_equal"] = figures.finalEqual ? 1 : 0;
    results()[byRename ? "by rename" : "in place"] = figures;
}
BENCHMARK_CAPTURE(BM_ReloadStorm, in_place, false)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReloadStorm, by_rename, true)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// A QCoreApplication suffices: this benchmark creates no widgets.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("generated project: %.1f MB, film-project.json %.1f MB, %d replacing writes\n",
                double(bench::project().bytes()) / 1e6,
                double(bench::project().files.front().size()) / 1e6, writes);
    benchmark::RunSpecifiedBenchmarks();
    // Runs after every benchmark; std::map prints "by rename" before "in place".
    for (const auto& [mode, figures] : results()) {
        std::printf("%-9s longest GUI stall %.1f ms (target under 50; idle floor %.1f ms), writer "
                    "%.0f ms, shown %.0f ms after the last write, %d publishes, %d errors shown, "
                    "final snapshot %s the last write\n",
                    mode.c_str(), figures.longestStallMs, figures.idleStallMs, figures.writerMs,
                    figures.settleMs, figures.publishes, figures.errorsShown,
                    figures.finalEqual ? "equals" : "DIFFERS FROM");
    }
    benchmark::Shutdown();
    return 0;
}
