// What an idle window costs: the studio window on the overview of the rich fixture, whose
// cinematographer runs (its glyph pulses), left alone for ten seconds of a real event loop.
// Measured: the GUI thread's CPU time (CLOCK_THREAD_CPUTIME_ID), the share of a core it is,
// and how many times a second the pulsing glyph paints. The same film with no department
// running shows what the window costs without the pulse. Target: under 1% of a core with the
// pulse running.

#include "OfflineStudio.h"
#include "model/StudioModel.h"
#include "pages/overview/DepartmentGlyph.h"
#include "shell/StudioSlots.h"
#include "shell/window/StudioMainWindow.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int idleSeconds = 10;

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop for `ms` of wall time without spinning: it sleeps while nothing is due.
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The measured stretch, a function of its own so a profiler can be told to look only here
// (valgrind --tool=callgrind --toggle-collect='*idleMeasured*').
[[gnu::noinline]] double idleMeasured(int ms) {
    const double start = threadCpuSeconds();
    idleFor(ms);
    return threadCpuSeconds() - start;
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The rich fixture copied to a scratch folder, every department finished when `pulse` is false.
fs::path filmIn(const fs::path& scratch, bool pulse) {
    const fs::path rich = fs::path(REELYARD_FIXTURES_DIR) / "projects/rich";
    fs::copy(rich, scratch, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    if (!pulse) {
        const fs::path file = scratch / "film-project.json";
        std::string text;
        {
            std::ifstream in(file, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string running = "\"role\": \"cinematographer\"";
        const std::size_t at = text.find(running);
        const std::size_t status = text.find("\"status\": \"running\"", at);
        if (at == std::string::npos || status == std::string::npos) {
            std::abort();
        }
        text.replace(status, std::strlen("\"status\": \"running\""), "\"status\": \"succeeded\"");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    return scratch / "run.json";
}

void BM_IdleOverview(benchmark::State& state, bool pulse) {
    char scratch[] = "/tmp/idle-overview-bench-XXXXXX";
    if (!::mkdtemp(scratch)) {
        std::abort();
    }
    const fs::path manifest = filmIn(fs::path(scratch) / "film", pulse);

    reelyard::StudioModel studio(offlineStudioServices());
    StudioMainWindow window(studio, StudioSlots::standard());
    window.resize(StudioMainWindow::defaultWindowSize);
    window.show();
    studio.openProject(QString::fromStdString(manifest.string()), true);
    studio.setSection(reelyard::StudioSection::overview);
    idleFor(1500); // the page's fade and the entrance springs end

    PaintCounter counter;
    int pulsing = 0;
    for (DepartmentGlyph* glyph : window.findChildren<DepartmentGlyph*>()) {
        glyph->installEventFilter(&counter);
        pulsing += glyph->isPulsing() ? 1 : 0;
    }
    double cpu = 0;
    for (auto _ : state) {
        cpu = idleMeasured(idleSeconds * 1000);
    }
    state.counters["pulsing_glyphs"] = pulsing;
    state.counters["gui_cpu_s_per_10s"] = cpu * 10.0 / idleSeconds;
    state.counters["core_percent"] = cpu * 100.0 / idleSeconds;
    state.counters["glyph_paints_per_s"] = double(counter.paints) / idleSeconds;
    std::printf("%s: GUI-thread CPU %.3f s per 10 s idle (%.2f%% of a core), glyphs painted "
                "%.1f times a second, %d pulsing\n",
                pulse ? "running department" : "no department running", cpu * 10.0 / idleSeconds,
                cpu * 100.0 / idleSeconds, double(counter.paints) / idleSeconds, pulsing);

    studio.closeProject();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}
BENCHMARK_CAPTURE(BM_IdleOverview, running_department, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOverview, no_department_running, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    Studio::applyApplicationTheme();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
