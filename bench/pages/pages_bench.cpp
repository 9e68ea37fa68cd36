// Applying a new snapshot to a page already on screen (in place) against building the page
// fresh with it, on the rich fixture and on the large generated project. Targets: in place at
// most 0.5x a fresh build, and under one frame (16 ms, median) on the rich fixture.
//
// Every page is one line of kPages; the figures and ratios are printed at the end.

#include "GeneratedProject.h"

#include "model/StudioModel.h"
#include "pages/delivery/DeliveryView.h"
#include "pages/review/ReviewView.h"
#include "pages/sound/SoundView.h"
#include "theme/StudioTheme.h"

#include <reelbase/ZuzaProjectLoader.h>

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Snapshot = reelbase::ZuzaWorkspaceSnapshot;
using PageMaker = std::function<QWidget*(reelyard::StudioModel&)>;

template <typename Page> PageMaker withStudio() {
    return [](reelyard::StudioModel& studio) -> QWidget* { return new Page(studio); };
}
template <typename Page> PageMaker withoutStudio() {
    return [](reelyard::StudioModel&) -> QWidget* { return new Page; };
}

const struct PageKind {
    const char* name;
    PageMaker make;
} kPages[] = {
    {"sound", withoutStudio<SoundView>()},
    {"review", withStudio<ReviewView>()},
    {"delivery", withStudio<DeliveryView>()},
};

// Two snapshots of one project that differ as a reload after a step of the film tools does:
// a proof flag, a review note, a dialogue line and the score prompt.
struct Fixture {
    std::string name;
    Snapshot a;
    Snapshot b;
    int repetitions;
};

Snapshot changed(Snapshot snapshot) {
    snapshot.project.proof.review = !snapshot.project.proof.review;
    if (!snapshot.project.reviewRequests.empty()) {
        snapshot.project.reviewRequests.front().note += " Again.";
    }
    if (snapshot.productionPlan) {
        snapshot.productionPlan->scorePrompt += " Louder.";
        for (auto& shot : snapshot.productionPlan->shots) {
            if (!shot.dialogue.empty()) {
                shot.dialogue.front().text += " Now.";
                break;
            }
        }
    }
    return snapshot;
}

std::vector<Fixture>& fixtures() {
    static std::vector<Fixture> all = [] {
        std::vector<Fixture> list;
        const Snapshot rich = reelbase::ZuzaProjectLoader::load(
            std::filesystem::path(REELYARD_FIXTURES_DIR) / "projects/rich/run.json");
        list.push_back({"rich", rich, changed(rich), 5});
        const Snapshot large =
            reelbase::ZuzaProjectLoader::load(bench::project().folder / "run.json");
        list.push_back({"large", large, changed(large), 3});
        return list;
    }();
    return all;
}

reelyard::StudioModel& studio() {
    static reelyard::StudioModel model{reelyard::StudioServices{}};
    return model;
}

// Runs the layout passes a real frame would, without painting.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QWidget* showPage(const PageKind& kind, const Snapshot& snapshot) {
    QWidget* page = kind.make(studio());
    page->resize(1000, 900);
    dynamic_cast<StudioSnapshotView&>(*page).setSnapshot(snapshot);
    page->show();
    settle();
    return page;
}

void freshBuild(benchmark::State& state, const PageKind* kind, const Fixture* fixture) {
    bool second = false;
    for (auto _ : state) {
        QWidget* page = showPage(*kind, second ? fixture->b : fixture->a);
        second = !second;
        state.PauseTiming();
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void inPlace(benchmark::State& state, const PageKind* kind, const Fixture* fixture) {
    std::unique_ptr<QWidget> page(showPage(*kind, fixture->a));
    auto& view = dynamic_cast<StudioSnapshotView&>(*page);
    bool second = true;
    for (auto _ : state) {
        view.setSnapshot(second ? fixture->b : fixture->a);
        second = !second;
        settle();
    }
}

// Keeps the time per iteration of every repetition, for medians and ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> medians;
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                              double(run.iterations));
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians.push_back(run);
            }
        }
        ConsoleReporter::ReportRuns(medians);
    }
    double median(const std::string& name) {
        std::vector<double>& values = seconds[name];
        if (values.empty()) {
            return 0;
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    std::map<std::string, std::vector<double>> seconds;
};

std::string benchName(const PageKind& kind, const Fixture& fixture, const char* how) {
    return std::string("page/") + kind.name + "/" + fixture.name + "/" + how;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Studio::applyApplicationTheme();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const PageKind& kind : kPages) {
        for (const Fixture& fixture : fixtures()) {
            for (auto [how, body] :
                 {std::pair{"fresh", &freshBuild}, std::pair{"in_place", &inPlace}}) {
                benchmark::RegisterBenchmark(benchName(kind, fixture, how).c_str(), body, &kind,
                                             &fixture)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.05)
                    ->Repetitions(fixture.repetitions);
            }
        }
    }
    std::printf("large project: %d plan shots, %d artifacts, %d review requests\n", bench::kShots,
                bench::kArtifacts, bench::kReviewRequests);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-10s %-6s %12s %12s %7s  %s\n", "page", "set", "fresh ms", "in place ms",
                "ratio", "targets");
    for (const PageKind& kind : kPages) {
        for (const Fixture& fixture : fixtures()) {
            const double fresh = reporter.median(benchName(kind, fixture, "fresh"));
            const double place = reporter.median(benchName(kind, fixture, "in_place"));
            if (fresh <= 0) {
                continue;
            }
            const double ratio = place / fresh;
            const bool frame = fixture.name != "rich" || place < 0.016;
            std::printf("%-10s %-6s %12.3f %12.3f %7.3f  %s\n", kind.name, fixture.name.c_str(),
                        fresh * 1e3, place * 1e3, ratio, ratio <= 0.5 && frame ? "met" : "MISSED");
        }
    }
    benchmark::Shutdown();
    return 0;
}
