// Start-up to the first frame, two ways:
// - startup/in_process: RuzorudaMain on a host whose first Present ends the
//   run: the program's own start-up work, nothing of the operating system;
// - startup/exec_to_first_frame: the real binary started in an 80 x 25
//   pseudo-terminal, timed from fork to the moment the title's wallpaper
//   text arrives, which is what a user waits for. The exec, the dynamic
//   loader, the terminal set-up and the first frame's bytes are all in it.
// The title's timed slide-in (25 steps of 50 ms) is left out in both: the
// clock stops at the first frame of it.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editor/edit_loop.h"

namespace ruzoruda::bench {
namespace {

struct FirstFrame {};

struct FirstFrameHost : QuietHost {
    void Present() override { throw FirstFrame{}; }
};

void BM_StartupInProcess(benchmark::State& state) {
    FirstFrameHost host;
    bool presented = true;
    for (auto _ : state) {
        ResetMachine(host);
        try {
            RuzorudaMain();
            presented = false;
        } catch (const FirstFrame&) {
        }
    }
    if (!presented) state.SkipWithError("the program ended without presenting a frame");
}

// The credits text of the title's wallpaper: the first frame shows it.
constexpr const char* FirstFrameMarker = "Rezivavur";

void BM_StartupExecToFirstFrame(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary};
    options.WorkDir = BenchDir().Path;
    options.UsePty = true;
    options.Marker = FirstFrameMarker;
    options.StopAtMarker = true;
    options.TimeoutMs = 3000;
    double first_byte = 0, first_frame = 0;
    for (auto _ : state) {
        ChildRun run = RunChild(options);
        if (run.MarkerMs < 0) {
            state.SkipWithError(run.Output.empty() ? "ruzoruda wrote nothing to its terminal"
                                                   : "ruzoruda's first frame never showed the title");
            return;
        }
        state.SetIterationTime(run.MarkerMs / 1000.0);
        first_byte += run.FirstByteMs;
        first_frame += run.MarkerMs;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["first_byte_ms"] = first_byte / n;
    state.counters["first_frame_ms"] = first_frame / n;
    ReportFigure("start-up, exec to first frame", first_frame / n, 20, false, "ms");
}

[[maybe_unused]] const auto* RegisteredInProcess =
    benchmark::RegisterBenchmark("startup/in_process", BM_StartupInProcess) -> Unit(benchmark::kMicrosecond);
[[maybe_unused]] const auto* RegisteredExec =
    benchmark::RegisterBenchmark("startup/exec_to_first_frame", BM_StartupExecToFirstFrame) -> UseManualTime()
        -> Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ruzoruda::bench
