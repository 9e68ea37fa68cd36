// The shot board on the large generated project (2,000 planned shots, a keyframe and a clip
// each, linked from the fixture media): time to build the page, time to apply a new snapshot
// in place, and the longest GUI-thread stall while scrolling from the top to the bottom; and a
// reload (the same film loaded again from disk) with the board filling a 2600 x 1800 window,
// scrolled to the middle with a shot selected: its time with the paint that follows.
// And the pointer hovering card after card over real clips, each preview started and torn down
// in turn: the longest GUI-thread stall per card.
// Targets: build under 1 s, update at most 0.3x a build, no stall above 16 ms, a reload under
// 16 ms (medians), no hover stall above 16 ms.

#include "GeneratedProject.h"

#include "media/ArtifactImageLoader.h"
#include "model/StudioModel.h"
#include "pages/shots/ShotBoardGrid.h"
#include "pages/shots/ShotBoardView.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The page area of the default window: 1520 x 940 less the sidebar, inspector, toolbar and Pi room.
constexpr int pageWidth = 990;
constexpr int pageHeight = 600;
constexpr int scrollStep = 40; // one wheel notch
constexpr int updateRuns = 15;

struct Fixture {
    bench::BenchProject project{true};
    reelbase::ZuzaWorkspaceSnapshot snapshot =
        reelbase::ZuzaProjectLoader::load(project.folder / "run.json");
    // Successive reloads, each after one more shot was rerolled: its take and purpose change
    // and the film tools append its new keyframe record.
    std::vector<reelbase::ZuzaWorkspaceSnapshot> rerolls = [this] {
        std::vector<reelbase::ZuzaWorkspaceSnapshot> next;
        next.reserve(updateRuns); // `last` points into it
        const reelbase::ZuzaWorkspaceSnapshot* last = &snapshot;
        for (int i = 0; i < updateRuns; ++i) {
            next.push_back(*last);
            auto& shot = next.back().productionPlan->shots[std::size_t(i % 9)];
            shot.take += 1;
            shot.purpose += " (rerolled)";
            reelbase::ZuzaArtifact keyframe;
            keyframe.kind = "shot-keyframe";
            keyframe.path = "media/frames/" + shot.id + ".png";
            next.back().project.artifacts.push_back(keyframe);
            last = &next.back();
        }
        return next;
    }();
    reelyard::StudioModel studio{reelyard::StudioServices{}};
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::map<std::string, std::vector<double>> samples; // milliseconds, per measure

// Counts the widgets painted, to see what a step repaints.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// A page on screen with the first screenful painted. Paints happen as the event loop runs them,
// so each measure paints exactly what its step made dirty.
std::unique_ptr<ShotBoardView> buildPage(ArtifactImageLoader& loader) {
    auto page = std::make_unique<ShotBoardView>(fixture().studio, nullptr, &loader);
    page->resize(pageWidth, pageHeight);
    page->setSnapshot(fixture().snapshot);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

void BM_BuildPage(benchmark::State& state) {
    for (auto _ : state) {
        ArtifactImageLoader loader; // cold: nothing decoded yet
        QElapsedTimer timer;
        timer.start();
        auto page = buildPage(loader);
        const double ms = elapsedMs(timer);
        state.SetIterationTime(ms / 1e3);
        samples["build"].push_back(ms);
        // The same page once its first screenful of thumbnails has arrived and been painted.
        loader.waitForDecodes();
        QCoreApplication::processEvents();
        samples["build_with_pictures"].push_back(elapsedMs(timer));
        page.reset();
        loader.waitForDecodes();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BuildPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_UpdateInPlace(benchmark::State& state) {
    ArtifactImageLoader loader;
    auto page = buildPage(loader);
    loader.waitForDecodes();
    QCoreApplication::processEvents();
    std::size_t next = 0;
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        page->setSnapshot(fixture().rerolls[next++]);
        const double applied = elapsedMs(timer);
        QCoreApplication::processEvents();
        const double ms = elapsedMs(timer);
        samples["update_apply"].push_back(applied);
        state.counters["paints"] = counter.paints;
        state.SetIterationTime(ms / 1e3);
        samples["update"].push_back(ms);
    }
}
BENCHMARK(BM_UpdateInPlace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(updateRuns);

// Scrolls a fresh page from top to bottom a notch at a time; each step is the scroll (cards
// built and dropped), the paint and whatever else the event loop then has to do (thumbnails
// arriving from the decoders).
void BM_ScrollTopToBottom(benchmark::State& state) {
    for (auto _ : state) {
        ArtifactImageLoader loader;
        auto page = buildPage(loader);
        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        double longest = 0;
        double total = 0;
        int steps = 0;
        int over = 0;
        double phases[3] = {0, 0, 0}; // of the longest step: scroll, paint, events
        for (int value = 0; value <= bar->maximum(); value += scrollStep) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(value);
            const double scrolled = elapsedMs(timer);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const double painted = elapsedMs(timer);
            QCoreApplication::processEvents();
            const double ms = elapsedMs(timer);
            if (ms > longest) {
                longest = ms;
                state.counters["worst_step"] = steps;
                phases[0] = scrolled;
                phases[1] = painted - scrolled;
                phases[2] = ms - painted;
            }
            over += ms > 16 ? 1 : 0;
            total += ms;
            ++steps;
        }
        state.counters["over_16ms"] = over;
        state.counters["worst_scroll_ms"] = phases[0];
        state.counters["worst_paint_ms"] = phases[1];
        state.counters["worst_events_ms"] = phases[2];
        state.SetIterationTime(total / 1e3);
        state.counters["steps"] = steps;
        state.counters["longest_ms"] = longest;
        state.counters["cards_built"] = page->grid()->builtCount();
        samples["stall"].push_back(longest);
        page.reset();
        loader.waitForDecodes();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollTopToBottom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One step of GUI-thread work, timed as wall time and as the thread's own CPU time (the
// second holds on a loaded machine, where the first also counts time the thread waited to run).
struct Stall {
    double wall = 0;
    double cpu = 0;
    void add(const QElapsedTimer& wall0, double cpu0) {
        wall = std::max(wall, elapsedMs(wall0));
        cpu = std::max(cpu, threadCpuMs() - cpu0);
    }
};

// Runs the events that are due, one turn at a time, for `ms`; `stall` keeps the longest turn.
// Returns early once `done` holds.
template <typename Done> void restOn(int ms, Stall& stall, Done done) {
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < ms && !done()) {
        QElapsedTimer turn;
        turn.start();
        const double cpu = threadCpuMs();
        QCoreApplication::processEvents();
        stall.add(turn, cpu);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

constexpr int hoveredCards = 12;
constexpr int shownCards = 4; // two rows of two on the page

// The pointer rests on each card on screen until its preview shows a frame (at most 3 s, a
// hang guard) and 300 ms more, then moves on: the move is the previous preview's teardown and
// the next one's start. A card's stall is the longest of its move and the turns that follow.
void BM_HoverAcrossCards(benchmark::State& state) {
    ArtifactImageLoader loader;
    auto page = buildPage(loader);
    loader.waitForDecodes();
    QCoreApplication::processEvents();
    QWindow* window = page->windowHandle();
    std::vector<double> wall;
    std::vector<double> cpu;
    int previewed = 0;
    for (auto _ : state) {
        for (int step = 0; step < hoveredCards; ++step) {
            // The cards on screen, twice over.
            ShotCard* card = page->grid()->card(step % shownCards);
            const QPoint centre = card ? card->mapTo(page.get(), card->rect().center()) : QPoint();
            if (!card || !page->rect().contains(centre)) {
                break;
            }
            Stall stall;
            QElapsedTimer move;
            move.start();
            const double cpu0 = threadCpuMs();
            QTest::mouseMove(window, centre);
            stall.add(move, cpu0);
            restOn(3000, stall, [card] { return card->preview() && card->preview()->hasFrame(); });
            previewed += card->preview() && card->preview()->hasFrame() ? 1 : 0;
            restOn(300, stall, [] { return false; });
            wall.push_back(stall.wall);
            cpu.push_back(stall.cpu);
            samples["hover_wall"].push_back(stall.wall);
            samples["hover_cpu"].push_back(stall.cpu);
        }
        // Off the board: the last preview goes too.
        Stall stall;
        QElapsedTimer move;
        move.start();
        const double cpu0 = threadCpuMs();
        QTest::mouseMove(window, QPoint(pageWidth / 2, 2));
        stall.add(move, cpu0);
        restOn(600, stall, [] { return false; });
        wall.push_back(stall.wall);
        cpu.push_back(stall.cpu);
        samples["hover_wall"].push_back(stall.wall);
        samples["hover_cpu"].push_back(stall.cpu);
    }
    state.counters["cards"] = double(wall.size());
    state.counters["previews_with_frames"] = previewed;
    state.counters["worst_wall_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["worst_cpu_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["median_wall_ms"] = median(wall);
    state.counters["median_cpu_ms"] = median(cpu);
    state.counters["over_16ms"] =
        double(std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 16; }));
}
BENCHMARK(BM_HoverAcrossCards)->Unit(benchmark::kMillisecond)->Iterations(1);

// The page area of a 2600 x 1800 window.
constexpr int largePageWidth = 2070;
constexpr int largePageHeight = 1700;

void BM_ReloadLargeWindow(benchmark::State& state) {
    ArtifactImageLoader loader;
    auto page = std::make_unique<ShotBoardView>(fixture().studio, nullptr, &loader);
    page->resize(largePageWidth, largePageHeight);
    page->setSnapshot(fixture().snapshot);
    page->show();
    QCoreApplication::processEvents();
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    fixture().studio.setSelectedShotId(QStringLiteral("S1000"));
    loader.waitForDecodes();
    // The pictures' fade-in and the selection's outline finish before the reloads start.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const int scrolled = bar->value();
    // Each reload is a snapshot read from disk again: equal values, fresh objects.
    std::vector<reelbase::ZuzaWorkspaceSnapshot> reloads;
    for (int i = 0; i < 2; ++i) {
        reloads.push_back(reelbase::ZuzaProjectLoader::load(fixture().project.folder / "run.json"));
    }
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    std::size_t next = 0;
    for (auto _ : state) {
        counter.paints = 0;
        QElapsedTimer timer;
        timer.start();
        page->setSnapshot(reloads[next++ % reloads.size()]);
        QCoreApplication::processEvents();
        loader.waitForDecodes();
        QCoreApplication::processEvents();
        const double ms = elapsedMs(timer);
        state.SetIterationTime(ms / 1e3);
        samples["reload"].push_back(ms);
        state.counters["paints"] = counter.paints;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    state.counters["cards_built"] = page->grid()->builtCount();
    state.counters["scroll_kept"] = bar->value() == scrolled ? 1 : 0;
    state.counters["decoded_thumbnails"] = double(loader.cachedCount());
    fixture().studio.setSelectedShotId(std::nullopt);
}
BENCHMARK(BM_ReloadLargeWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::printf("generated project: %zu plan shots, %zu artifacts; page %dx%d\n",
                fixture().snapshot.productionPlan->shots.size(),
                fixture().snapshot.project.artifacts.size(), pageWidth, pageHeight);
    benchmark::RunSpecifiedBenchmarks();
    const double build = median(samples["build"]);
    const double update = median(samples["update"]);
    const double stall = median(samples["stall"]);
    std::printf("build with the first screenful of pictures %.2f ms; update without its paint "
                "%.2f ms\n",
                median(samples["build_with_pictures"]), median(samples["update_apply"]));
    if (build > 0) {
        std::printf("build %.2f ms (target under 1000), update %.2f ms, update/build %.2f "
                    "(target at most 0.30), longest scroll stall %.2f ms (target at most 16)\n",
                    build, update, update / build, stall);
    }
    std::printf("reload with the board filling a 2600x1800 window %.2f ms (target under 16)\n",
                median(samples["reload"]));
    if (!samples["hover_wall"].empty()) {
        const auto& wall = samples["hover_wall"];
        const auto& cpu = samples["hover_cpu"];
        std::printf("hover card after card: worst GUI stall per card %.2f ms wall, %.2f ms thread "
                    "CPU; median %.2f ms wall (target at most 16)\n",
                    *std::max_element(wall.begin(), wall.end()),
                    *std::max_element(cpu.begin(), cpu.end()), median(wall));
    }
    benchmark::Shutdown();
    return 0;
}
