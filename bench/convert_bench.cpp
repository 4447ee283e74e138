// ruzoruda-convert end to end, as a user runs it: fork, exec, play a 1 MB
// screen file through the interpreter, write the JSON, exit.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace ruzoruda::bench {
namespace {

void BM_ConvertToJson(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda-convert");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary, "--to", "json", MegabyteScreenFile()};
    options.WorkDir = BenchDir().Path;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ChildRun run = RunChild(options);
        if (!run.Exited || run.ExitCode != 0) {
            state.SkipWithError(("ruzoruda-convert failed, exit code " + std::to_string(run.ExitCode)).c_str());
            return;
        }
    }
    double ms = MsSince(start) / static_cast<double>(state.iterations());
    struct stat st {};
    stat(MegabyteScreenFile().c_str(), &st);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * st.st_size);
    ReportFigure("ruzoruda-convert --to json, 1 MB file", ms, 50, false, "ms");
}

[[maybe_unused]] const auto* Registered = benchmark::RegisterBenchmark("convert/json_1MB", BM_ConvertToJson)
                                              -> UseRealTime() -> Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ruzoruda::bench
