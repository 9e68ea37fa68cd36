// The shot board on the large generated project (2,000 planned shots, a keyframe and a clip
// each, linked from the fixture media): time to build the page, time to apply a new snapshot
// in place, and the longest GUI-thread stall while scrolling from the top to the bottom.
// Targets: build under 1 s, update at most 0.3x a build, no stall above 16 ms (medians).

#include "GeneratedZuzaProject.h"

#include "media/ArtifactImageLoader.h"
#include "model/StudioModel.h"
#include "pages/ShotBoardGrid.h"
#include "pages/ShotBoardView.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// The page area of the default window: 1520 x 940 less the sidebar, inspector, toolbar and Pi room.
constexpr int pageWidth = 990;
constexpr int pageHeight = 600;
constexpr int scrollStep = 40; // one wheel notch

struct Fixture {
    benchproject::BenchProject project{true};
    reelbase::ZuzaWorkspaceSnapshot snapshot =
        reelbase::ZuzaProjectLoader::load(project.folder / "run.json");
    // A reload after one shot was rerolled: its take and purpose changed, a keyframe was added.
    reelbase::ZuzaWorkspaceSnapshot rerolled = [this] {
        auto next = snapshot;
        auto& shot = next.productionPlan->shots[3];
        shot.take += 1;
        shot.purpose += " (rerolled)";
        reelbase::ZuzaArtifact keyframe;
        keyframe.kind = "shot-keyframe";
        keyframe.path = "media/frames/" + shot.id + ".png";
        next.project.artifacts.push_back(keyframe);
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

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// A page on screen with the first screenful painted.
std::unique_ptr<ShotBoardView> buildPage(ArtifactImageLoader& loader) {
    auto page = std::make_unique<ShotBoardView>(fixture().studio, nullptr, &loader);
    page->resize(pageWidth, pageHeight);
    page->setSnapshot(fixture().snapshot);
    page->show();
    page->repaint();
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
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        QElapsedTimer timer;
        timer.start();
        page->setSnapshot(flip ? fixture().rerolled : fixture().snapshot);
        page->repaint();
        const double ms = elapsedMs(timer);
        state.SetIterationTime(ms / 1e3);
        samples["update"].push_back(ms);
    }
}
BENCHMARK(BM_UpdateInPlace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// Scrolls a fresh page from top to bottom a notch at a time; each step is the scroll, the paint
// and whatever the event loop then has to do (thumbnails arriving from the decoders).
void BM_ScrollTopToBottom(benchmark::State& state) {
    for (auto _ : state) {
        ArtifactImageLoader loader;
        auto page = buildPage(loader);
        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        double longest = 0;
        double total = 0;
        int steps = 0;
        for (int value = 0; value <= bar->maximum(); value += scrollStep) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(value);
            page->repaint();
            QCoreApplication::processEvents();
            const double ms = elapsedMs(timer);
            longest = std::max(longest, ms);
            total += ms;
            ++steps;
        }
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
    if (build > 0) {
        std::printf("build %.2f ms (target under 1000), update %.2f ms, update/build %.2f "
                    "(target at most 0.30), longest scroll stall %.2f ms (target at most 16)\n",
                    build, update, update / build, stall);
    }
    benchmark::Shutdown();
    return 0;
}
