// 32 MiB of mixed terminal output fed through a shown TerminalView (screen model, scrollback,
// frame-coalesced painting) against libvterm alone, once each; prints both rates and the ratio.
#include "shellglass/TerminalModel.h"
#include "shellglass/TerminalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vterm.h>

namespace {

constexpr size_t kTotalBytes = 32u << 20;
constexpr size_t kChunk = 16 * 1024;
constexpr int kChunksPerWakeup = 4; // the view reads this much per event-loop pass

double g_viewSeconds = 0;
double g_vtermSeconds = 0;

std::string makeOutput() {
    std::mt19937 rng(20261215);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* words[] = {"render",
                           "shot",
                           "keyframe",
                           "treatment",
                           "pipeline",
                           "approve",
                           "caf\xc3\xa9",
                           "\xe6\x97\xa5\xe6\x9c\xac",
                           "\xe2\x94\x80\xe2\x94\x80",
                           "delivery",
                           "0x7f3a",
                           "--dry-run"};
    std::string out;
    out.reserve(kTotalBytes + 256);
    while (out.size() < kTotalBytes) {
        const int kind = pick(20);
        if (kind == 0) {
            out += "\x1b[" + std::to_string(1 + pick(24)) + ";" + std::to_string(1 + pick(80)) +
                   "H\x1b[K";
        } else if (kind == 1) {
            out += "\x1b[2J\x1b[H";
        } else if (kind == 2) {
            out += "\x1b[?1049h\x1b[H";
            for (int i = 0; i < 10; ++i)
                out += "\x1b[" + std::to_string(1 + i) + ";1H\x1b[7m status \x1b[0m line";
            out += "\x1b[?1049l";
        }
        const int count = 3 + pick(14);
        for (int i = 0; i < count; ++i) {
            switch (pick(6)) {
            case 0:
                out += "\x1b[3" + std::to_string(pick(8)) + "m";
                break;
            case 1:
                out += "\x1b[38;5;" + std::to_string(pick(256)) + "m";
                break;
            case 2:
                out += "\x1b[38;2;" + std::to_string(pick(256)) + ";" + std::to_string(pick(256)) +
                       ";" + std::to_string(pick(256)) + "m";
                break;
            case 3:
                out += "\x1b[1;4m";
                break;
            default:
                break;
            }
            out += words[pick(12)];
            out += pick(8) == 0 ? "\t" : " ";
            if (pick(4) == 0)
                out += "\x1b[0m";
        }
        out += "\x1b[0m\r\n";
    }
    out.resize(kTotalBytes);
    return out;
}

const std::string& output() {
    static const std::string data = makeOutput();
    return data;
}

struct ViewFixture {
    shellglass::TerminalModel model;
    shellglass::TerminalView view{QStringLiteral("exec sleep 600"), QString(), {}, &model};
    ViewFixture() {
        view.resize(1000, 600);
        view.show();
        QApplication::processEvents();
    }
};

std::unique_ptr<ViewFixture> g_fixture; // must go before the application does

ViewFixture& viewFixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<ViewFixture>();
    return *g_fixture;
}

void BM_TerminalView(benchmark::State& state) {
    const std::string& data = output();
    ViewFixture& fixture = viewFixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int chunks = 0;
        for (size_t at = 0; at < data.size(); at += kChunk) {
            fixture.view.feedOutput(data.data() + at,
                                    static_cast<qsizetype>(std::min(kChunk, data.size() - at)));
            if (++chunks % kChunksPerWakeup == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        g_viewSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(g_viewSeconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["healthy"] = fixture.model.rendererHealthy() ? 1 : 0;
}

void BM_LibvtermAlone(benchmark::State& state) {
    const std::string& data = output();
    const QSize grid = viewFixture().view.terminalSize();
    for (auto _ : state) {
        VTerm* vt = vterm_new(grid.height(), grid.width());
        vterm_set_utf8(vt, 1);
        VTermScreen* screen = vterm_obtain_screen(vt);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at < data.size(); at += kChunk)
            vterm_input_write(vt, data.data() + at, std::min(kChunk, data.size() - at));
        g_vtermSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(g_vtermSeconds);
        vterm_free(vt);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_LibvtermAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    output();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    if (g_viewSeconds > 0 && g_vtermSeconds > 0) {
        const double mib = static_cast<double>(kTotalBytes) / (1 << 20);
        std::printf("libvterm alone:   %.1f MiB/s\n", mib / g_vtermSeconds);
        std::printf("TerminalView:     %.1f MiB/s\n", mib / g_viewSeconds);
        std::printf("ratio:            %.2fx (target >= 0.70x)\n", g_vtermSeconds / g_viewSeconds);
    }
    return 0;
}
