// ruzoruda-convert against the smallest libvterm player (bench/vterm_player.cpp)
// as whole processes on the same files: one real screen, and 1, 10 and 100 MB
// of corpus screens. Each round runs the two programs one after the other,
// alternating which goes first; the figures are the medians of the rounds.
// The converter writes the page as JSON to /dev/null; the libvterm player
// writes nothing.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace ruzoruda::bench {
namespace {

// The largest corpus screen, cut at its SUB, without bells or music, so that
// neither program has a tune or a chime to skip: what a user converts.
const std::string& OneScreenFile() {
    static const std::string path = [] {
        std::string largest;
        for (const std::string& screen : CorpusScreens())
            if (screen.size() > largest.size()) largest = screen;
        return largest.empty() ? std::string() : BenchDir().Write("SCREEN.ANS", WithoutBellsOrMusic(largest));
    }();
    return path;
}

const std::string& FileOfMegabytes(int megabytes) {
    static std::map<int, std::string> paths;
    std::string& path = paths[megabytes];
    if (path.empty()) {
        std::string bytes = CorpusFileOfSize(static_cast<size_t>(megabytes) << 20);
        if (!bytes.empty()) path = BenchDir().Write("CORPUS" + std::to_string(megabytes) + "MB.ANS", bytes);
    }
    return path;
}

void BM_Process(benchmark::State& state, int megabytes, int rounds) {
    std::string ours = BuiltProgram(state, "ruzoruda-convert");
    std::string theirs = BuiltProgram(state, "bench/vterm-player");
    if (ours.empty() || theirs.empty()) return;
    const std::string& file = megabytes ? FileOfMegabytes(megabytes) : OneScreenFile();
    if (file.empty()) {
        state.SkipWithError("the corpus folder is missing");
        return;
    }
    std::vector<double> our_ms, their_ms;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double a = -1, b = -1;
            if (round % 2) {
                b = TimedRunMs({theirs, file});
                a = TimedRunMs({ours, "--to", "json", file});
            } else {
                a = TimedRunMs({ours, "--to", "json", file});
                b = TimedRunMs({theirs, file});
            }
            if (a < 0 || b < 0) {
                state.SkipWithError(a < 0 ? "ruzoruda-convert failed" : "vterm-player failed");
                return;
            }
            our_ms.push_back(a);
            their_ms.push_back(b);
        }
    }
    double our_median = Median(our_ms), their_median = Median(their_ms);
    state.counters["ruzoruda_ms"] = our_median;
    state.counters["libvterm_ms"] = their_median;
    state.counters["x_libvterm"] = our_median > 0 ? their_median / our_median : 0;
    std::string name = megabytes ? std::to_string(megabytes) + " MB of corpus screens" : "one real screen";
    // One screen: ours at most 0.8 of libvterm's time, its time at least
    // 1.25 x ours.
    ReportFigure("whole process vs libvterm player, " + name, our_median > 0 ? their_median / our_median : 0,
                 megabytes ? 0 : 1.25, true, "x");
    if (!megabytes) ReportFigure("ruzoruda-convert, one real screen, whole process", our_median, 0, false, "ms");
}

[[maybe_unused]] const int Registered = [] {
    const struct {
        const char* Name;
        int Megabytes, Rounds;
    } runs[] = {
        {"process/one_screen", 0, 201}, {"process/1MB", 1, 21}, {"process/10MB", 10, 5}, {"process/100MB", 100, 3}};
    for (const auto& run : runs)
        benchmark::RegisterBenchmark(run.Name, BM_Process, run.Megabytes, run.Rounds)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
}  // namespace ruzoruda::bench
