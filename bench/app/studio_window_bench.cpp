// The whole studio window on films of every size, each in a process of its own so that its
// resident memory is its own: the minimal and rich fixtures, the generated 2,000-shot film
// (a keyframe and a clip per shot) and the heavy film (the same with a 1 MB idea, 10,000
// issues and 10,000 review requests). For each: the time from opening the project to the
// first painted window, the longest GUI-thread stall of that opening, of showing each of
// the six sections once and of scrolling the shot board from top to bottom, the resident
// memory after those, and the longest stall of a burst of 200 rewrites of film-project.json
// while the shot board is shown (the reload benchmark's writer). A 2 ms timer on the GUI
// thread measures its own lateness. Targets: the first window within 1 s, no stall over
// 100 ms while switching sections, a reload stall with the board shown under 16 ms, memory
// under twice the rich fixture's plus the keyframe cache bound. And the first visit to Review
// in a fresh process on the rich fixture, straight after opening it: its longest stall, with
// the media backend's cache warm and cold (a fresh XDG_CACHE_HOME, so GStreamer rebuilds its
// plugin registry), with the start-up warm-up of the app and without it, and the time until
// the cut's first frame is on screen. Target: no stall over 100 ms.

#include "GeneratedProject.h"

#include "media/ArtifactImageLoader.h"
#include "media/CutPlayerView.h"
#if __has_include("media/MediaBackend.h")
#include "media/MediaBackend.h"
#define BENCH_HAS_MEDIA_WARM_UP 1
#endif
#include "OfflineStudio.h"
#include "model/StudioModel.h"
#include "pages/shots/ShotBoardView.h"
#include "shell/StudioSlots.h"
#include "shell/window/StudioMainWindow.h"
#include "theme/StudioTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using bench::json;

constexpr QSize windowSize{2600, 1800};
constexpr int writes = 200;

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// Lateness of a fast timer on the GUI thread: the longest gap is the longest stall.
class StallProbe {
public:
    StallProbe() {
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last - 2'000'000);
            m_last = now;
        });
        m_timer.start();
    }
    // The longest stall since the last call, in milliseconds, counting the one under way.
    double take() {
        const qint64 now = m_clock.nsecsElapsed();
        const double ms = double(std::max(m_longest, now - m_last - 2'000'000)) / 1e6;
        m_longest = 0;
        m_last = now;
        return std::max(0.0, ms);
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void runFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes the generated film to `folder`; heavy adds the big idea, issues and requests.
fs::path writeFilm(const fs::path& folder, bool heavy) {
    fs::create_directories(folder);
    std::ofstream(folder / "run.json") << "{}";
    json project = bench::makeProject(true);
    if (heavy) {
        std::string idea;
        while (idea.size() < 1'000'000) {
            idea += "The keeper climbs the stair each night and counts the ships that pass. ";
        }
        idea.resize(1'000'000);
        project["idea"] = idea;
        json issues = json::array();
        json requests = json::array();
        for (int i = 0; i < 10000; ++i) {
            issues.push_back({{"code", "issue-" + std::to_string(i)},
                              {"message", "Shot " + bench::shotId(i % bench::kShots) +
                                              " needs another look at its framing."},
                              {"blocking", i % 3 == 0}});
            requests.push_back({{"shotId", bench::shotId(i % bench::kShots)},
                                {"note", "Tighten the framing and keep the lamp lit."},
                                {"status", i % 3 == 0 ? "applied" : "pending"},
                                {"recordedAt", "2026-02-04T08:" + std::to_string(10 + i % 50) +
                                                   ":" + std::to_string(10 + i / 50 % 50) + "Z"},
                                {"archivedTake", i % 4}});
        }
        project["issues"] = issues;
        project["reviewRequests"] = requests;
    }
    writeAll(folder / "film-project.json", project.dump(2));
    writeAll(folder / "production-plan.json", bench::makePlan().dump(2));
    writeAll(folder / "treatment.json", bench::makeTreatment().dump(2));
    const fs::path media = fs::path(REELYARD_FIXTURES_DIR) / "projects/rich/media";
    fs::create_directories(folder / "media/frames");
    fs::create_directories(folder / "media/clips");
    for (int i = 0; i < bench::kShots; ++i) {
        const std::string name = "S0" + std::to_string(i % 6 + 1);
        std::error_code ignored;
        fs::create_symlink(media / "frames" / (name + ".png"),
                           folder / "media/frames" / (bench::shotId(i) + ".png"), ignored);
        fs::create_symlink(media / "clips" / (name + ".mp4"),
                           folder / "media/clips" / (bench::shotId(i) + ".mp4"), ignored);
    }
    return folder / "run.json";
}

using Figures = std::map<std::string, double>;

ShotBoardView* boardIn(QWidget& window) {
    const auto boards = window.findChildren<ShotBoardView*>();
    return boards.isEmpty() ? nullptr : boards.front();
}

// The reload benchmark's writer: 200 rewrites of the project file, each with a new title.
double reloadBurst(reelyard::StudioModel& model, const fs::path& folder, StallProbe& probe) {
    const fs::path file = folder / "film-project.json";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = "\"title\": \"Bench\"";
    const std::size_t at = bytes.find(from);
    if (at == std::string::npos) {
        return -1;
    }
    bytes.replace(at, from.size(), "\"title\": \"Bench 0000\"");
    const std::size_t digits = at + from.size();
    std::atomic<bool> written{false};
    // The writer takes the bytes as they are: a copy of the 9 MB file made here would be
    // the GUI thread's own longest stall.
    probe.take();
    std::thread writer([&, bytes = std::move(bytes)]() mutable {
        for (int n = 1; n <= writes; ++n) {
            char text[8];
            std::snprintf(text, sizeof text, "%04d", n);
            bytes.replace(digits, 4, text);
            const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
            if (fd >= 0) {
                for (std::size_t done = 0; done < bytes.size();) {
                    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
                    if (w <= 0) {
                        break;
                    }
                    done += std::size_t(w);
                }
                ::close(fd);
            }
        }
        written = true;
    });
    char last[16];
    std::snprintf(last, sizeof last, "Bench %04d", writes);
    QElapsedTimer timer;
    timer.start();
    while (!(written && model.snapshot() && model.snapshot()->project.title == last) &&
           timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    runFor(300);
    writer.join();
    return probe.take();
}

// The first Review visit of a fresh process: "review_cold" / "review_warm" start as the app does
// (the media backend warming up at start); "review_cold_unwarmed" leaves that out.
int runReviewCase(const std::string& name) {
    int argc = 1;
    char arg0[] = "studio_window_bench";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    Studio::applyApplicationTheme();
    Figures figures;
#ifdef BENCH_HAS_MEDIA_WARM_UP
    if (name != "review_cold_unwarmed") {
        MediaBackend::warmUp();
    }
#endif
    reelyard::StudioModel studio(offlineStudioServices());
    StudioMainWindow window(studio, StudioSlots::standard());
    window.resize(QSize(1520, 940));
    window.show();
    const fs::path manifest = fs::path(REELYARD_FIXTURES_DIR) / "projects/rich/run.json";
    studio.openProject(QString::fromStdString(manifest.string()), true);
    runFor(400);

    StallProbe probe;
    runFor(100);
    probe.take();
    QElapsedTimer visit;
    visit.start();
    studio.setSection(reelyard::StudioSection::review);
    window.repaint();
    figures["review_paint_ms"] = double(visit.nsecsElapsed()) / 1e6;
    double firstFrame = -1;
    while (visit.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto* player = window.findChild<CutPlayerView*>();
        if (firstFrame < 0 && player && player->isVisible() && player->hasFrame()) {
            firstFrame = double(visit.nsecsElapsed()) / 1e6;
        }
        if (firstFrame >= 0 && visit.elapsed() > firstFrame + 500) {
            break;
        }
    }
    figures["review_stall_ms"] = probe.take();
    figures["review_first_frame_ms"] = firstFrame;
    for (const auto& [key, value] : figures) {
        std::printf("%s %.2f\n", key.c_str(), value);
    }
    std::fflush(stdout);
    return 0;
}

// One film in this process: prints its figures as "name value" lines.
int runCase(const std::string& name, const fs::path& scratch) {
    if (name.rfind("review_", 0) == 0) {
        return runReviewCase(name);
    }
    fs::path manifest;
    const bool generated = name == "film" || name == "heavy";
    if (generated) {
        manifest = writeFilm(scratch, name == "heavy");
    } else {
        manifest = fs::path(REELYARD_FIXTURES_DIR) / "projects" / name / "run.json";
    }
    int argc = 1;
    char arg0[] = "studio_window_bench";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    Studio::applyApplicationTheme();
    Figures figures;
    figures["before_open_mb"] = residentMb();

    reelyard::StudioModel studio(offlineStudioServices());
    StudioMainWindow window(studio, StudioSlots::standard());
    window.resize(windowSize);
    window.show();
    runFor(200);

    StallProbe probe;
    QElapsedTimer opening;
    opening.start();
    studio.openProject(QString::fromStdString(manifest.string()), true);
    while (studio.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    window.repaint();
    figures["first_window_ms"] = double(opening.nsecsElapsed()) / 1e6;
    runFor(600);
    figures["open_stall_ms"] = probe.take();

    double worst = 0;
    for (const reelyard::StudioSection section : reelyard::allStudioSections) {
        probe.take();
        const std::string key = reelyard::rawValue(section).toStdString();
        QElapsedTimer build;
        build.start();
        studio.setSection(section);
        figures["build_" + key + "_ms"] = double(build.nsecsElapsed()) / 1e6;
        window.repaint();
        figures["paint_" + key + "_ms"] = double(build.nsecsElapsed()) / 1e6;
        runFor(700);
        const double stall = probe.take();
        figures["stall_" + key + "_ms"] = stall;
        worst = std::max(worst, stall);
    }
    figures["sections_stall_ms"] = worst;
    ArtifactImageLoader::shared().waitForDecodes();
    runFor(200);
    figures["after_sections_mb"] = residentMb();

    studio.setSection(reelyard::StudioSection::shots);
    runFor(700);
    if (ShotBoardView* board = boardIn(window)) {
        QScrollBar* bar = board->scrollArea()->verticalScrollBar();
        probe.take();
        for (int value = 0; value <= bar->maximum(); value += 120) {
            bar->setValue(value);
            QCoreApplication::processEvents();
        }
        ArtifactImageLoader::shared().waitForDecodes();
        runFor(200);
        figures["scroll_stall_ms"] = probe.take();
        figures["after_scroll_mb"] = residentMb();
        figures["keyframe_cache_mb"] = double(ArtifactImageLoader::shared().cachedBytes()) / 1e6;
        bar->setValue(0);
        runFor(300);
        if (generated) {
            figures["board_reload_burst_stall_ms"] =
                reloadBurst(studio, manifest.parent_path(), probe);
        }
    }
    for (const auto& [key, value] : figures) {
        std::printf("%s %.2f\n", key.c_str(), value);
    }
    std::fflush(stdout);
    return 0;
}

std::string self;

// Runs one case in a child process and reads back its figures.
Figures runChild(const std::string& name) {
    char scratch[] = "/tmp/studio-window-bench-XXXXXX";
    if (!::mkdtemp(scratch)) {
        std::abort();
    }
    // Cold: GStreamer finds no registry in a fresh cache folder and rebuilds it.
    const std::string cache = name.find("_cold") != std::string::npos
                                  ? std::string("XDG_CACHE_HOME='") + scratch + "/cache' "
                                  : std::string();
    const std::string command = cache + "'" + self + "' --case " + name + " '" + scratch + "/film'";
    Figures figures;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char key[128];
        double value = 0;
        while (std::fscanf(pipe, "%127s %lf", key, &value) == 2) {
            figures[key] = value;
        }
        ::pclose(pipe);
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return figures;
}

std::map<std::string, Figures>& results() {
    static std::map<std::string, Figures> all;
    return all;
}

void BM_StudioWindow(benchmark::State& state, const char* name) {
    Figures figures;
    for (auto _ : state) {
        figures = runChild(name);
    }
    for (const auto& [key, value] : figures) {
        state.counters[key] = value;
    }
    results()[name] = figures;
}
BENCHMARK_CAPTURE(BM_StudioWindow, minimal, "minimal")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioWindow, rich, "rich")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioWindow, film, "film")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioWindow, heavy, "heavy")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioWindow, review_warm, "review_warm")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioWindow, review_cold, "review_cold")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudioWindow, review_cold_unwarmed, "review_cold_unwarmed")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0) {
        return runCase(argv[2], argv[3]);
    }
    self = fs::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    const double cacheBound = double(ArtifactImageLoader::defaultCostLimit) / 1e6;
    const double rich = results()["rich"]["after_sections_mb"];
    std::printf("window %dx%d; resident memory target under %.0f MB (twice the rich fixture's "
                "plus the %.0f MB keyframe cache bound)\n",
                windowSize.width(), windowSize.height(), 2 * rich + cacheBound, cacheBound);
    for (const auto& [name, f] : results()) {
        auto get = [&f](const char* key) {
            const auto found = f.find(key);
            return found == f.end() ? -1.0 : found->second;
        };
        if (name.rfind("review_", 0) == 0) {
            std::printf("%-21s first Review visit: longest stall %.0f ms (target 100), page "
                        "painted in %.0f ms, the cut's first frame after %.0f ms\n",
                        name.c_str(), get("review_stall_ms"), get("review_paint_ms"),
                        get("review_first_frame_ms"));
            continue;
        }
        std::printf("%-8s first window %.0f ms (target 1000), opening stall %.0f ms, longest "
                    "section-switch stall %.0f ms (target 100), board scroll stall %.0f ms, "
                    "board reload burst stall %.1f ms (target 16); resident %.0f MB after every "
                    "section, %.0f MB after scrolling the board (keyframe cache %.0f MB)\n",
                    name.c_str(), get("first_window_ms"), get("open_stall_ms"),
                    get("sections_stall_ms"), get("scroll_stall_ms"),
                    get("board_reload_burst_stall_ms"), get("after_sections_mb"),
                    get("after_scroll_mb"), get("keyframe_cache_mb"));
        for (const auto& [key, value] : f) {
            if (key.rfind("stall_", 0) == 0 || key.rfind("build_", 0) == 0 ||
                key.rfind("paint_", 0) == 0) {
                std::printf("           %s %.0f\n", key.c_str(), value);
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
