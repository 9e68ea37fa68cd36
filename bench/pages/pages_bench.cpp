// Every section's page and the inspector, on the rich fixture and on the generated 2,000-shot
// film (with a keyframe and a clip per shot): building the page and painting its first frame,
// and applying a snapshot with one changed shot to the page on screen (in place). Targets on
// the film: a build under 100 ms and at most 2x the overview's; in place at most 0.1x a build
// and under one frame (16 ms). Then the heavy films: Sound with 100,000 dialogue lines and
// Review with 10,000 requests, their build time and the process's resident memory after.
//
// Every page is one line of kPages; the figures and ratios are printed at the end.

#include "GeneratedProject.h"

#include "model/StudioModel.h"
#include "pages/delivery/DeliveryView.h"
#include "pages/development/DevelopmentView.h"
#include "pages/inspector/StudioInspector.h"
#include "pages/overview/StudioOverview.h"
#include "pages/review/ReviewView.h"
#include "pages/shots/ShotBoardView.h"
#include "pages/sound/SoundView.h"
#include "theme/StudioTheme.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Snapshot = reelbase::ZuzaWorkspaceSnapshot;
using PageMaker = std::function<QWidget*(reelyard::StudioModel&)>;

// The page area of the default window (1520 x 940 less sidebar, inspector, toolbar, Pi room);
// the inspector column is narrower.
constexpr QSize pageSize(990, 600);
constexpr QSize inspectorSize(320, 700);

template <typename Page> PageMaker withStudio() {
    return [](reelyard::StudioModel& studio) -> QWidget* { return new Page(studio); };
}
template <typename Page> PageMaker withoutStudio() {
    return [](reelyard::StudioModel&) -> QWidget* { return new Page; };
}

const struct PageKind {
    const char* name;
    PageMaker make;
    QSize size;
} kPages[] = {
    {"overview", withStudio<StudioOverview>(), pageSize},
    {"development", withoutStudio<DevelopmentView>(), pageSize},
    {"shots", withStudio<ShotBoardView>(), pageSize},
    {"sound", withoutStudio<SoundView>(), pageSize},
    {"review", withStudio<ReviewView>(), pageSize},
    {"delivery", withStudio<DeliveryView>(), pageSize},
    {"inspector", withStudio<StudioInspector>(), inspectorSize},
};

// Two snapshots of one project that differ as a reload after the film tools remade one shot:
// its dialogue line, prompt, take and a review note on it.
struct Fixture {
    std::string name;
    Snapshot a;
    Snapshot b;
    int repetitions;
};

Snapshot oneShotChanged(Snapshot snapshot) {
    snapshot.project.proof.review = !snapshot.project.proof.review;
    if (!snapshot.productionPlan || snapshot.productionPlan->shots.empty()) {
        return snapshot;
    }
    auto& shot = snapshot.productionPlan->shots.front();
    shot.prompt += " Closer.";
    shot.take += 1;
    if (!shot.dialogue.empty()) {
        shot.dialogue.front().text += " Now.";
    }
    for (auto& request : snapshot.project.reviewRequests) {
        if (request.shotId == shot.id) {
            request.note += " Again.";
            break;
        }
    }
    return snapshot;
}

bench::BenchProject& film() {
    static bench::BenchProject project(true);
    return project;
}

std::vector<Fixture>& fixtures() {
    static std::vector<Fixture> all = [] {
        std::vector<Fixture> list;
        const Snapshot rich = reelbase::ZuzaProjectLoader::load(
            std::filesystem::path(REELYARD_FIXTURES_DIR) / "projects/rich/run.json");
        list.push_back({"rich", rich, oneShotChanged(rich), 5});
        const Snapshot large = reelbase::ZuzaProjectLoader::load(film().folder / "run.json");
        list.push_back({"film", large, oneShotChanged(large), 5});
        return list;
    }();
    return all;
}

// Made and dropped inside main(), while the application lives.
std::unique_ptr<reelyard::StudioModel> studioModel;

reelyard::StudioModel& studio() {
    return *studioModel;
}

// Runs the layout passes a real frame would.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void paint(QWidget* page) {
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    page->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

QWidget* showPage(const PageKind& kind, const Snapshot& snapshot) {
    QWidget* page = kind.make(studio());
    page->resize(kind.size);
    dynamic_cast<StudioSnapshotView&>(*page).setSnapshot(snapshot);
    page->show();
    settle();
    return page;
}

// Delivers what an event loop would between frames (repaints, finished keyframe decodes), so
// nothing piles up in the queue across iterations.
void drain() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void dispose(QWidget* page) {
    delete page;
    drain();
}

double buildAndPaint(const PageKind& kind, const Snapshot& snapshot) {
    QElapsedTimer timer;
    timer.start();
    QWidget* page = showPage(kind, snapshot);
    paint(page);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    dispose(page);
    return seconds;
}

// Each build of a page is followed by a build of the overview on the same snapshot, so its
// ratio to the overview compares builds made moments apart: the machine's slow spells, which
// last seconds, fall on both alike.
void freshBuild(benchmark::State& state, const PageKind* kind, const Fixture* fixture) {
    const bool paired = kind != &kPages[0];
    double overview = 0;
    bool second = false;
    for (auto _ : state) {
        const Snapshot& snapshot = second ? fixture->b : fixture->a;
        second = !second;
        state.SetIterationTime(buildAndPaint(*kind, snapshot));
        if (paired) {
            overview += buildAndPaint(kPages[0], snapshot);
        }
    }
    if (paired) {
        state.counters["overview"] =
            benchmark::Counter(overview, benchmark::Counter::kAvgIterations);
    }
}

void inPlace(benchmark::State& state, const PageKind* kind, const Fixture* fixture) {
    std::unique_ptr<QWidget> page(showPage(*kind, fixture->a));
    paint(page.get());
    auto& view = dynamic_cast<StudioSnapshotView&>(*page);
    bool second = true;
    for (auto _ : state) {
        view.setSnapshot(second ? fixture->b : fixture->a);
        second = !second;
        settle();
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
    page.reset();
    drain();
    // A few fresh builds of the same page right after, for the update's ratio to a build
    // made beside it.
    constexpr int builds = 3;
    double built = 0;
    for (int i = 0; i < builds; ++i) {
        built += buildAndPaint(*kind, i % 2 ? fixture->b : fixture->a);
    }
    state.counters["build"] = built / builds;
}

// Keeps the time per iteration of every repetition, for medians and ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> medians;
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double each = run.real_accumulated_time / double(run.iterations);
                seconds[run.run_name.function_name].push_back(each);
                // Against the builds made beside it: the overview's for a build, the page's
                // own for an update.
                for (const char* beside : {"overview", "build"}) {
                    const auto found = run.counters.find(beside);
                    if (found != run.counters.end() && found->second.value > 0) {
                        shares[run.run_name.function_name].push_back(each / found->second.value);
                    }
                }
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians.push_back(run);
            }
        }
        ConsoleReporter::ReportRuns(medians);
    }
    double median(const std::string& name) { return middle(seconds[name]); }
    // The median over repetitions of a page's times against the builds made beside them.
    double share(const std::string& name) { return middle(shares[name]); }
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::vector<double>> shares;

private:
    static double middle(std::vector<double>& values) {
        if (values.empty()) {
            return 0;
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
};

std::string benchName(const PageKind& kind, const Fixture& fixture, const char* how) {
    return std::string("page/") + kind.name + "/" + fixture.name + "/" + how;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The heavy films: built once each (plus a second build, the one reported), painted, and the
// resident memory read while the page is still on screen.
void heavyFilms() {
    const Snapshot& base = fixtures()[1].a;
    Snapshot dialogue = base;
    for (auto& shot : dialogue.productionPlan->shots) {
        shot.dialogue.clear();
        for (int k = 0; k < 50; ++k) {
            reelbase::ZuzaDialogueLine line;
            line.speaker = k % 2 ? "tomas" : "mara";
            line.text = "Line " + std::to_string(k + 1) + " of the scene.";
            line.startSeconds = 0.05 * k;
            shot.dialogue.push_back(line);
        }
    }
    Snapshot requests = base;
    requests.project.reviewRequests.clear();
    for (int i = 0; i < 10000; ++i) {
        reelbase::ZuzaReviewRequest request;
        request.shotId = bench::shotId(i % bench::kShots);
        request.note = "Tighten the framing and keep the lamp lit.";
        requests.project.reviewRequests.push_back(request);
    }
    const struct {
        const char* what;
        const PageKind* kind;
        const Snapshot* snapshot;
    } cases[] = {
        {"sound, 100,000 dialogue lines", &kPages[3], &dialogue},
        {"review, 10,000 requests", &kPages[4], &requests},
    };
    std::printf("\n%-32s %10s %14s %14s\n", "heavy film", "build ms", "RSS before MB",
                "RSS after MB");
    for (const auto& heavy : cases) {
        const double before = residentMegabytes();
        double best = 0;
        QWidget* page = nullptr;
        for (int run = 0; run < 3; ++run) {
            if (page) {
                dispose(page);
            }
            QElapsedTimer timer;
            timer.start();
            page = showPage(*heavy.kind, *heavy.snapshot);
            paint(page);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            best = run == 0 ? ms : std::min(best, ms);
        }
        std::printf("%-32s %10.1f %14.1f %14.1f\n", heavy.what, best, before, residentMegabytes());
        dispose(page);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Studio::applyApplicationTheme();
    studioModel = std::make_unique<reelyard::StudioModel>(reelyard::StudioServices{});
    // The image plugins load on the main thread first, not in the board's first decodes.
    QImageReader(QString::fromUtf8(REELYARD_FIXTURES_DIR "/projects/rich/media/frames/S01.png"))
        .read();
    // The repetitions of every page run in random order, so a slow spell of the machine
    // falls on all pages alike rather than on the ones measured then: the ratios compare
    // medians taken at different times.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    // PAGES_BENCH_MIN_MS lengthens each repetition, for a profiler to see enough of one page.
    const int minMs = qEnvironmentVariableIntValue("PAGES_BENCH_MIN_MS");
    const double minSeconds = minMs > 0 ? minMs / 1000.0 : 0.05;
    for (const PageKind& kind : kPages) {
        for (const Fixture& fixture : fixtures()) {
            for (auto [how, body] :
                 {std::pair{"fresh", &freshBuild}, std::pair{"in_place", &inPlace}}) {
                auto* bench = benchmark::RegisterBenchmark(benchName(kind, fixture, how).c_str(),
                                                           body, &kind, &fixture);
                if (body == &freshBuild) {
                    bench->UseManualTime();
                }
                bench->Unit(benchmark::kMillisecond)
                    ->MinTime(minSeconds)
                    ->Repetitions(fixture.repetitions);
            }
        }
    }
    std::printf("film: %d plan shots, %zu artifacts, %zu review requests\n", bench::kShots,
                fixtures()[1].a.project.artifacts.size(),
                fixtures()[1].a.project.reviewRequests.size());
    // The heavy films first, so the resident memory is theirs and not the other runs'.
    heavyFilms();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nbuild = build and first paint; update = one changed shot, in place (medians);\n"
                "/overview and /build = against the overview's and the page's own builds made\n"
                "beside each repetition (medians of the repetitions' ratios)\n");
    std::printf("%-12s %-5s %10s %11s %10s %10s  %s\n", "page", "set", "build ms", "/overview",
                "update ms", "/build", "targets (film)");
    for (const Fixture& fixture : fixtures()) {
        for (const PageKind& kind : kPages) {
            const double fresh = reporter.median(benchName(kind, fixture, "fresh"));
            const double place = reporter.median(benchName(kind, fixture, "in_place"));
            if (fresh <= 0) {
                continue;
            }
            const double share =
                &kind == &kPages[0] ? 1.0 : reporter.share(benchName(kind, fixture, "fresh"));
            const double ratio = reporter.share(benchName(kind, fixture, "in_place"));
            const bool met = fresh < 0.100 && share <= 2.0 && ratio <= 0.1 && place < 0.016;
            std::printf("%-12s %-5s %10.2f %11.2f %10.3f %10.3f  %s\n", kind.name,
                        fixture.name.c_str(), fresh * 1e3, share, place * 1e3, ratio,
                        fixture.name != "film" ? ""
                        : met                  ? "met"
                                               : "MISSED");
        }
    }
    std::printf("\nresident memory after every run: %.1f MB\n", residentMegabytes());
    benchmark::Shutdown();
    std::fflush(stdout);
    // The shot board's builds leave keyframe decodes queued on the shared loader's pool; they
    // would outlive the application and its image plugins, so the process ends here.
    std::_Exit(0);
}
