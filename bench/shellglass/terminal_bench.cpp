// Four kinds of terminal output (short `yes` lines, 80-column lines, a mixed stream with
// colours and cursor moves, text full of emoji clusters), each fed through a shown TerminalView
// (screen model, scrollback, one paint per frame) and, in the same run, through two references:
// libvterm's own screen layer alone, and libvterm's state layer alone with empty callbacks (the
// ceiling of any screen built on its parser). Prints every rate and each ratio against its target.
// Then random bytes through the view, for the worst single write.
#include "shellglass/TerminalModel.h"
#include "shellglass/TerminalView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <vterm.h>

namespace {

// What one wake-up of the view finds waiting during a flood (the kernel buffers about 64 KiB
// of pseudo-terminal output) and feeds whole.
constexpr size_t kChunk = 64 * 1024;

std::string makeMixed(size_t total) {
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
    out.reserve(total + 256);
    while (out.size() < total) {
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
    out.resize(total);
    return out;
}

// `yes` through a terminal's output processing.
std::string makeShortLines(size_t total) {
    std::string out;
    out.reserve(total);
    while (out.size() + 3 <= total)
        out += "y\r\n";
    return out;
}

// Build-log lines that fill 80 columns exactly.
std::string makeWideLines(size_t total) {
    const std::string text = "[ 42%] Building CXX object shellglass/src/ScreenModel.cpp.o -- "
                             "compiling translation units for the terminal";
    std::string out;
    out.reserve(total);
    for (size_t i = 0; out.size() + 82 <= total; ++i) {
        for (size_t c = 0; c < 80; ++c)
            out += text[(c + i) % text.size()];
        out += "\r\n";
    }
    return out;
}

// What a coding agent's interface prints: status lines and lists full of emoji sequences (ZWJ,
// skin tones, flags, keycaps, VS16), CJK, combining marks and box drawing, in colours.
std::string makeClusters(size_t total) {
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* words[] = {
        "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
        "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
        "\xf0\x9f\x8f\xb3\xef\xb8\x8f\xe2\x80\x8d\xf0\x9f\x8c\x88",
        "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa",
        "1\xef\xb8\x8f\xe2\x83\xa3",
        "\xe2\x9c\x85",
        "\xe2\x9d\xa4\xef\xb8\x8f",
        "\xf0\x9f\xa5\xb1",
        "\xf0\x9f\x9a\x80",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
        "cafe\xcc\x81",
        "\xe2\x94\x82",
        "build",
        "tests passed",
        "reelyard"};
    std::string out;
    out.reserve(total + 256);
    while (out.size() < total) {
        if (pick(10) == 0)
            out += "\x1b[3" + std::to_string(pick(8)) + "m";
        const int count = 4 + pick(10);
        for (int i = 0; i < count; ++i) {
            out += words[pick(16)];
            out += ' ';
        }
        out += "\x1b[0m\r\n";
    }
    out.resize(total);
    return out;
}

struct Input {
    const char* name;
    std::string data;
    // Targets: view rate over the screen layer's, and over the state layer's.
    double overScreen;
    double overState;
};

std::vector<Input>& inputs() {
    static std::vector<Input> all = [] {
        std::vector<Input> made;
        made.reserve(4);
        made.push_back({"short lines", makeShortLines(4u << 20), 20.0, 0.4});
        made.push_back({"80-column lines", makeWideLines(16u << 20), 2.0, 0.6});
        // Its first target is today's view-over-screen-layer ratio (0.86, measured before the
        // screen model moved onto the state layer): not slower than before.
        made.push_back({"mixed stream", makeMixed(32u << 20), 0.86, 0.0});
        // Measured at 1.6x and 0.37x once clusters are drawn from images of their own.
        made.push_back({"emoji clusters", makeClusters(16u << 20), 1.2, 0.25});
        return made;
    }();
    return all;
}

std::map<std::string, double> g_seconds; // "<path>/<input>" -> seconds of the fastest round
std::map<std::string, int> g_frames;     // input -> frames the view painted in its fastest round

// Rounds alternate the three paths and each keeps its fastest, timed on this thread's CPU
// clock: other work on the machine then moves the figures, and their ratios, less.
constexpr int kRounds = 5;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class PaintCounter : public QObject {
public:
    int frames = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++frames;
        return false;
    }
};

struct ViewFixture {
    shellglass::TerminalModel model;
    shellglass::TerminalView view{QStringLiteral("exec sleep 600"), QString(), {}, &model};
    PaintCounter paints;
    ViewFixture() {
        view.resize(1000, 600);
        view.show();
        view.installEventFilter(&paints);
        QApplication::processEvents();
    }
};

std::unique_ptr<ViewFixture> g_fixture; // must go before the application does

ViewFixture& viewFixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<ViewFixture>();
    return *g_fixture;
}

template <typename Feed> double feedAll(const std::string& data, Feed feed) {
    const double start = threadSeconds();
    for (size_t at = 0; at < data.size(); at += kChunk)
        feed(data.data() + at, std::min(kChunk, data.size() - at));
    return threadSeconds() - start;
}

// The whole view path: screen model, scrollback and one paint per frame.
double viewRound(const Input& input, int& frames) {
    ViewFixture& fixture = viewFixture();
    fixture.view.feedOutput("\x1b[H\x1b[2J", 7);
    QApplication::processEvents();
    fixture.paints.frames = 0;
    const double seconds = feedAll(input.data, [&](const char* bytes, size_t size) {
        fixture.view.feedOutput(bytes, static_cast<qsizetype>(size));
        QApplication::processEvents(); // frames are painted here when due
    });
    frames = fixture.paints.frames;
    return seconds;
}

// libvterm's own screen layer alone.
double screenRound(const Input& input) {
    const QSize grid = viewFixture().view.terminalSize();
    VTerm* vt = vterm_new(grid.height(), grid.width());
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    const double seconds = feedAll(
        input.data, [&](const char* bytes, size_t size) { vterm_input_write(vt, bytes, size); });
    vterm_free(vt);
    return seconds;
}

// libvterm's state layer alone with empty callbacks: the ceiling of any screen on its parser.
double stateRound(const Input& input) {
    static const VTermStateCallbacks callbacks = [] {
        VTermStateCallbacks cb{};
        cb.putglyph = [](VTermGlyphInfo*, VTermPos, void*) { return 1; };
        cb.movecursor = [](VTermPos, VTermPos, int, void*) { return 1; };
        cb.scrollrect = [](VTermRect, int, int, void*) { return 1; };
        cb.erase = [](VTermRect, int, void*) { return 1; };
        cb.setpenattr = [](VTermAttr, VTermValue*, void*) { return 1; };
        cb.settermprop = [](VTermProp, VTermValue*, void*) { return 1; };
        return cb;
    }();
    const QSize grid = viewFixture().view.terminalSize();
    VTerm* vt = vterm_new(grid.height(), grid.width());
    vterm_set_utf8(vt, 1);
    VTermState* vts = vterm_obtain_state(vt);
    vterm_state_set_callbacks(vts, &callbacks, nullptr);
    vterm_state_reset(vts, 1);
    const double seconds = feedAll(
        input.data, [&](const char* bytes, size_t size) { vterm_input_write(vt, bytes, size); });
    vterm_free(vt);
    return seconds;
}

void BM_Terminal(benchmark::State& state, const Input& input) {
    const double mib = static_cast<double>(input.data.size()) / (1 << 20);
    for (auto _ : state) {
        double view = 0;
        double screen = 0;
        double ceiling = 0;
        int frames = 0;
        for (int round = 0; round < kRounds; ++round) {
            const double s = stateRound(input);
            const double c = screenRound(input);
            int painted = 0;
            const double v = viewRound(input, painted);
            if (round == 0 || s < ceiling)
                ceiling = s;
            if (round == 0 || c < screen)
                screen = c;
            if (round == 0 || v < view) {
                view = v;
                frames = painted;
            }
        }
        g_seconds[std::string("view/") + input.name] = view;
        g_seconds[std::string("screen/") + input.name] = screen;
        g_seconds[std::string("state/") + input.name] = ceiling;
        g_frames[input.name] = frames;
        state.SetIterationTime(view);
        state.counters["view_MiBps"] = mib / view;
        state.counters["screen_MiBps"] = mib / screen;
        state.counters["state_MiBps"] = mib / ceiling;
        state.counters["frames"] = frames;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.data.size()));
    state.counters["healthy"] = viewFixture().model.rendererHealthy() ? 1 : 0;
}

// Any bytes a program may print: 10 rounds of 200 MB of seeded random bytes, in writes of
// 64 KiB fed through a shown view as the Pi room feeds it, frames painted between writes. The
// figure that counts is the worst single write: none may take longer than a frame (16 ms). Each
// round is fed twice, each time to a new view, and a write counts with the lesser of its two
// times, so that a stall of the machine is not taken for one of the terminal.
constexpr int kRandomRounds = 10;
constexpr size_t kRandomBytes = 200'000'000;
constexpr double kFrameMs = 16.0;
double g_worstWriteMs = 0;
double g_randomMiBps = 0;

std::vector<double> randomPass(const std::string& data) {
    ViewFixture fixture;
    std::vector<double> seconds;
    seconds.reserve(data.size() / kChunk + 1);
    for (size_t at = 0; at < data.size(); at += kChunk) {
        const double start = threadSeconds();
        fixture.view.feedOutput(data.data() + at,
                                static_cast<qsizetype>(std::min(kChunk, data.size() - at)));
        seconds.push_back(threadSeconds() - start);
        QApplication::processEvents();
    }
    return seconds;
}

void BM_RandomBytes(benchmark::State& state) {
    std::string data(kRandomBytes, '\0');
    for (auto _ : state) {
        double worst = 0;
        double total = 0;
        for (int round = 0; round < kRandomRounds; ++round) {
            std::mt19937_64 rng(20261216 + static_cast<unsigned>(round));
            for (size_t at = 0; at < data.size(); at += 8) {
                const uint64_t word = rng();
                std::memcpy(data.data() + at, &word, std::min<size_t>(8, data.size() - at));
            }
            const std::vector<double> first = randomPass(data);
            const std::vector<double> second = randomPass(data);
            double firstTotal = 0;
            double secondTotal = 0;
            for (size_t i = 0; i < first.size(); ++i) {
                worst = std::max(worst, std::min(first[i], second[i]));
                firstTotal += first[i];
                secondTotal += second[i];
            }
            total += std::min(firstTotal, secondTotal);
        }
        state.SetIterationTime(total);
        g_worstWriteMs = worst * 1e3;
        g_randomMiBps = kRandomRounds * static_cast<double>(kRandomBytes) / (1 << 20) / total;
        state.counters["worst_write_ms"] = g_worstWriteMs;
        state.counters["MiBps"] = g_randomMiBps;
    }
}

void registerAll() {
    for (const Input& input : inputs()) {
        std::string tag = input.name;
        for (char& c : tag)
            if (c == ' ' || c == '-')
                c = '_';
        benchmark::RegisterBenchmark((std::string("BM_Terminal/") + tag).c_str(),
                                     [&input](benchmark::State& s) { BM_Terminal(s, input); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RandomBytes", BM_RandomBytes)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

bool report() {
    bool allMet = true;
    std::printf(
        "\nMiB/s on this thread's CPU clock, fastest of %d alternating rounds; grid %dx%d\n",
        kRounds, viewFixture().view.terminalSize().width(),
        viewFixture().view.terminalSize().height());
    std::printf("%-16s %12s %12s %12s %22s %22s %7s\n", "input", "view MiB/s", "screen MiB/s",
                "state MiB/s", "view/screen (target)", "view/state (target)", "frames");
    for (const Input& input : inputs()) {
        const double view = g_seconds[std::string("view/") + input.name];
        const double screen = g_seconds[std::string("screen/") + input.name];
        const double state = g_seconds[std::string("state/") + input.name];
        if (view <= 0 || screen <= 0 || state <= 0)
            continue;
        const double mib = static_cast<double>(input.data.size()) / (1 << 20);
        const double overScreen = screen / view;
        const double overState = state / view;
        const bool met = overScreen >= input.overScreen && overState >= input.overState;
        allMet = allMet && met;
        char screenTarget[32];
        char stateTarget[32];
        std::snprintf(screenTarget, sizeof screenTarget, "%.2fx (>= %.2fx)", overScreen,
                      input.overScreen);
        if (input.overState > 0)
            std::snprintf(stateTarget, sizeof stateTarget, "%.2fx (>= %.2fx)", overState,
                          input.overState);
        else
            std::snprintf(stateTarget, sizeof stateTarget, "%.2fx", overState);
        std::printf("%-16s %12.1f %12.1f %12.1f %22s %22s  %s\n", input.name, mib / view,
                    mib / screen, mib / state, screenTarget, stateTarget, met ? "met" : "MISSED");
    }
    if (g_randomMiBps > 0) {
        const bool met = g_worstWriteMs <= kFrameMs;
        allMet = allMet && met;
        std::printf("%-16s %12.1f MiB/s, worst 64 KiB write %.2f ms (<= %.0f ms)  %s\n",
                    "random bytes", g_randomMiBps, g_worstWriteMs, kFrameMs,
                    met ? "met" : "MISSED");
    }
    return allMet;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    inputs();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    g_fixture.reset();
    return 0;
}
