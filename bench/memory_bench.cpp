// Peak resident memory of the two programs, each run as a child to its end:
// the editor in an 80 x 25 pseudo-terminal, quitting at once (a key to end
// the title, then Esc and y), and ruzoruda-convert on the 1 MB screen file.
// peak_rss_KB is the child's own high-water mark read as it exits;
// wait4_maxrss_KB is what wait4 reports, which on Linux also counts the
// resident set the child inherited from this benchmark process at fork.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace ruzoruda::bench {
namespace {

void ReportMemory(benchmark::State& state, const std::string& name, long peak, long wait4_peak) {
    state.counters["peak_rss_KB"] = static_cast<double>(peak);
    state.counters["wait4_maxrss_KB"] = static_cast<double>(wait4_peak);
    ReportFigure("peak resident memory, " + name, static_cast<double>(peak) / 1024.0, 8, false, "MB");
}

void BM_EditorPeakMemory(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary};
    options.WorkDir = BenchDir().Path;
    options.UsePty = true;
    options.Trace = true;
    // A key during the slide-in ends the title once it has slid in; Esc
    // needs a pause after it to count as Esc and not as Alt with the next key.
    options.Steps = {{"Rezivavur", 0, " "}, {"", 300, "\x1b"}, {"", 200, "y"}};
    options.TimeoutMs = 10000;
    long peak = 0, wait4_peak = 0;
    for (auto _ : state) {
        ChildRun run = RunChild(options);
        if (run.Output.find("Rezivavur") == std::string::npos) {
            state.SkipWithError("ruzoruda never showed its title in the terminal");
            return;
        }
        if (!run.Exited || run.ExitCode != 0 || run.PeakRssKb < 0) {
            state.SkipWithError("ruzoruda did not quit on Esc y in its terminal");
            return;
        }
        peak = std::max(peak, run.PeakRssKb);
        wait4_peak = std::max(wait4_peak, run.Wait4MaxRssKb);
    }
    ReportMemory(state, "ruzoruda (start, quit)", peak, wait4_peak);
}

void BM_ConvertPeakMemory(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda-convert");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary, "--to", "json", MegabyteScreenFile()};
    options.WorkDir = BenchDir().Path;
    options.Trace = true;
    long peak = 0, wait4_peak = 0;
    for (auto _ : state) {
        ChildRun run = RunChild(options);
        if (!run.Exited || run.ExitCode != 0 || run.PeakRssKb < 0) {
            state.SkipWithError("ruzoruda-convert failed on the 1 MB file");
            return;
        }
        peak = std::max(peak, run.PeakRssKb);
        wait4_peak = std::max(wait4_peak, run.Wait4MaxRssKb);
    }
    ReportMemory(state, "ruzoruda-convert (1 MB to json)", peak, wait4_peak);
}

[[maybe_unused]] const auto* RegisteredEditor = benchmark::RegisterBenchmark("memory/ruzoruda", BM_EditorPeakMemory)
                                                    ->Iterations(2)
                                                    ->UseRealTime()
                                                    ->Unit(benchmark::kMillisecond);
[[maybe_unused]] const auto* RegisteredConvert =
    benchmark::RegisterBenchmark("memory/ruzoruda-convert", BM_ConvertPeakMemory)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ruzoruda::bench
