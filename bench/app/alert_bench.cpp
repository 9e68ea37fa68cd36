// The alert on a program's long standard error. Layout: the time from handing the alert a
// message to its painted window, for a 40-line traceback, 1 MB and 8 MB. Failure: the whole
// window on the rich fixture, an approval whose film tool (a script) fails with that much
// standard error, measured from the click to the painted alert, with the GUI thread's longest
// stall meanwhile (a 2 ms timer measures its own lateness) and its CPU time until then.
// Targets: the alert within 0.5 s, no stall over 100 ms, at every size.

#include "OfflineStudio.h"
#include "model/PlatformServices.h"
#include "model/StudioModel.h"
#include "shell/StudioSlots.h"
#include "shell/window/StudioAlert.h"
#include "shell/window/StudioMainWindow.h"
#include "shell/window/StudioRootView.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr long long fortyLines = 40 * 64;
constexpr long long oneMB = 1 << 20;
constexpr long long eightMB = 8 << 20;

// `bytes` of a traceback-like standard error, 64 bytes a line, the reason on the last.
QString stderrText(long long bytes, QChar first) {
    const QString line =
        QStringLiteral("  File \"/films/tools/run.py\", line 42, in step ......\n");
    QString text;
    text.reserve(bytes);
    while (text.size() + line.size() <= bytes) {
        text += line;
    }
    text += QString(bytes - text.size(), u'x');
    text[0] = first;
    return text;
}

double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_AlertLayout(benchmark::State& state) {
    const long long bytes = state.range(0);
    reelyard::HeadlessPlatformServices platform;
    QWidget window;
    window.resize(1180, 1000);
    auto* alert = new StudioAlert(platform, &window);
    window.show();
    runFor(50);
    // Two texts that differ, so each round lays one out afresh.
    const QString texts[] = {stderrText(bytes, u'A'), stderrText(bytes, u'B')};
    int round = 0;
    double presentMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        alert->present(texts[round++ % 2]);
        presentMs += double(step.nsecsElapsed()) / 1e6;
        step.restart();
        window.repaint();
        paintMs += double(step.nsecsElapsed()) / 1e6;
    }
    state.counters["present_ms"] = presentMs / double(state.iterations());
    state.counters["paint_ms"] = paintMs / double(state.iterations());
    alert->present(std::nullopt);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_AlertLayout)
    ->Arg(fortyLines)
    ->Arg(oneMB)
    ->Arg(eightMB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A film tool that writes `bytes` of standard error and fails.
fs::path failingTool(const fs::path& folder, long long bytes) {
    const fs::path tool = folder / "failing-film-tools";
    std::ofstream(tool) << "#!/bin/sh\n"
                        << "yes '  File \"/films/tools/run.py\", line 42, in step ........' | "
                        << "head -c " << bytes - 32 << " >&2\n"
                        << "printf 'ValueError: the gate is closed\\n' >&2\n"
                        << "exit 1\n";
    ::chmod(tool.c_str(), 0755);
    return tool;
}

void BM_FailureToAlert(benchmark::State& state) {
    const long long bytes = state.range(0);
    char scratch[] = "/tmp/alert-bench-XXXXXX";
    if (!::mkdtemp(scratch)) {
        std::abort();
    }
    const fs::path folder(scratch);
    fs::copy(fs::path(REELYARD_FIXTURES_DIR) / "projects/rich", folder / "film",
             fs::copy_options::recursive);
    const fs::path tool = failingTool(folder, bytes);

    reelyard::StudioModel studio(offlineStudioServices());
    StudioMainWindow window(studio, StudioSlots::standard());
    window.resize(1180, 1000);
    window.show();
    studio.openProject(QString::fromStdString((folder / "film/run.json").string()), true);
    runFor(1500); // the film opens, the page's fade and the entrance springs end
    studio.setZuzaToolExecutable(QString::fromStdString(tool.string()));
    StudioAlert* alert = window.rootView()->alert();

    double alertMs = 0;
    double stallMs = 0;
    double guiCpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        QElapsedTimer beat;
        double longest = 0;
        QTimer heart;
        heart.setInterval(2);
        QObject::connect(&heart, &QTimer::timeout, [&] {
            longest = std::max(longest, double(beat.nsecsElapsed()) / 1e6 - 2);
            beat.restart();
        });
        heart.start();
        const double cpuBefore = threadCpuMs();
        clock.start();
        beat.start();
        studio.approve(studio.pendingGate().value_or(QStringLiteral("brief")));
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (alert->isPresented() || clock.elapsed() > 60000) {
                loop.quit();
            }
        });
        poll.start(1);
        loop.exec();
        window.repaint();
        alertMs = double(clock.nsecsElapsed()) / 1e6;
        guiCpuMs = threadCpuMs() - cpuBefore;
        runFor(300); // whatever the alert does after it shows counts too
        heart.stop();
        stallMs = longest;
        state.SetIterationTime(alertMs / 1000);
        studio.setErrorMessage(std::nullopt);
    }
    state.counters["alert_ms"] = alertMs;
    state.counters["longest_stall_ms"] = stallMs;
    // The GUI thread's own work until the alert is painted: a stall longer than it waited for
    // a core on a busy machine.
    state.counters["gui_cpu_ms"] = guiCpuMs;
    std::printf("%lld bytes of standard error: the alert after %.0f ms, longest stall %.1f ms, "
                "GUI thread busy %.1f ms, %s\n",
                bytes, alertMs, stallMs, guiCpuMs,
                alert->message().endsWith(QStringLiteral("closed\n")) ? "its reason kept"
                                                                      : "REASON LOST");

    studio.closeProject();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_FailureToAlert)
    ->Arg(fortyLines)
    ->Arg(oneMB)
    ->Arg(eightMB)
    ->Iterations(1)
    ->UseManualTime()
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
