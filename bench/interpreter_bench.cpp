// Interpreter throughput on four kinds of input, with libvterm's and the
// one-pass floor player's on the same bytes in the same run. For each input
// libvterm and the floor run first, so that ours can show how many times
// libvterm's throughput it reaches (x_libvterm) and how many times slower
// than the floor it is (floor_x).

#include <benchmark/benchmark.h>
#include <vterm.h>

#include "bench_support.h"
#include "floor_player.h"
#include "input_families.h"
#include "interpreter/interpreter.h"
#include "interpreter/startup.h"

namespace ruzoruda::bench {
namespace {

double LibvtermMBps[Kinds] = {};
double FloorMBps[Kinds] = {};

double MBps(size_t bytes, double seconds) { return seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0; }

void DiscardOutput(const char*, size_t, void*) {}

void BM_Libvterm(benchmark::State& state, int kind) {
    const std::string& bytes = Input(kind);
    VTerm* vt = vterm_new(25, 80);
    vterm_output_set_callback(vt, DiscardOutput, nullptr);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // This libvterm crashes on very large single writes: 4 KB at a time.
        for (size_t at = 0; at < bytes.size(); at += 4096)
            vterm_input_write(vt, bytes.data() + at, std::min<size_t>(4096, bytes.size() - at));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LibvtermMBps[kind] = MBps(bytes.size() * static_cast<size_t>(state.iterations()), seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    vterm_free(vt);
}

void BM_Floor(benchmark::State& state, int kind) {
    const std::string& bytes = Input(kind);
    static Cell cells[ScreenHeight][ScreenWidth];
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FloorPlay(data, bytes.size(), cells);
        benchmark::DoNotOptimize(cells);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FloorMBps[kind] = MBps(bytes.size() * static_cast<size_t>(state.iterations()), seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// interpreter/X hands the whole input to InterpretBytes, the block path that
// the loader and ruzoruda-convert play a file's buffer through, and the
// editor's WriteCodes its text. interpreter_bytewise/X calls InterpretByte
// once per byte, the path the block player falls back to.
void BM_Interpreter(benchmark::State& state, int kind, bool bytewise) {
    const std::string& bytes = Input(kind);
    QuietHost host;
    ResetMachine(host);
    InterpreterLayerStartup();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (bytewise)
            for (size_t i = 0; i < bytes.size(); ++i) InterpretByte(data[i]);
        else
            InterpretBytes(data, bytes.size());
        benchmark::DoNotOptimize(ScreenCells);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double ours = MBps(bytes.size() * static_cast<size_t>(state.iterations()), seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["input_KB"] = static_cast<double>(bytes.size()) / 1024.0;
    std::string path = bytewise ? "InterpretByte" : "InterpretBytes";
    if (LibvtermMBps[kind] > 0) {
        double ratio = ours / LibvtermMBps[kind];
        state.counters["x_libvterm"] = ratio;
        // libvterm does not know AVATAR: that ratio is shown for scale only.
        double budget = !bytewise && LibvtermKnows(kind) ? 3.0 : 0;
        ReportFigure(path + " vs libvterm, " + KindNames[kind], ratio, budget, true, "x");
    }
    if (FloorMBps[kind] > 0 && ours > 0) {
        double slower = FloorMBps[kind] / ours;
        state.counters["floor_x"] = slower;
        if (!bytewise) ReportFigure(path + " time / one-pass floor, " + KindNames[kind], slower, 1.5, false, "x");
    }
    if (!bytewise && !HasYardsticks(kind))
        ReportFigure(path + " MB/s, " + KindNames[kind], ours, kind == LfPatterns ? 20.0 : 5.0, true, "MB/s");
}

// Interleaved so that ours follows libvterm's and the floor's on the same input.
[[maybe_unused]] const int Registered = [] {
    for (int kind = 0; kind < Kinds; ++kind) {
        if (HasYardsticks(kind)) {
            benchmark::RegisterBenchmark((std::string("libvterm/") + KindNames[kind]).c_str(), BM_Libvterm, kind);
            benchmark::RegisterBenchmark((std::string("floor/") + KindNames[kind]).c_str(), BM_Floor, kind);
        }
        benchmark::RegisterBenchmark((std::string("interpreter/") + KindNames[kind]).c_str(), BM_Interpreter, kind,
                                     false);
        benchmark::RegisterBenchmark((std::string("interpreter_bytewise/") + KindNames[kind]).c_str(), BM_Interpreter,
                                     kind, true);
    }
    return 0;
}();

}  // namespace

}  // namespace ruzoruda::bench
