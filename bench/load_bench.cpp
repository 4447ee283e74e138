// The load command's playing of a file from disk, with the keyboard watched
// as it plays (load/watched: a key stops the load) and without (load/
// unwatched, as the converter plays), on the same 16 MB file in the same
// run. The host here looks at its input with a poll() of a pipe and reads
// the real clock, as the terminal's host does, so the ratio is what the
// watching costs.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "input_families.h"
#include "platform/dos.h"
#include "screenfiles/play_file.h"

namespace ruzoruda::bench {
namespace {

constexpr size_t FileSize = 16u << 20;

struct PollingHost : QuietHost {
    int Pipe[2] = {-1, -1};
    PollingHost() {
        if (pipe(Pipe) != 0) Pipe[0] = Pipe[1] = -1;
    }
    ~PollingHost() override {
        for (int fd : Pipe)
            if (fd >= 0) close(fd);
    }
    void WaitForInput(int) override {
        struct pollfd p = {Pipe[0], POLLIN, 0};
        poll(&p, 1, 0);
    }
    uint64_t NowMs() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

// The bytes in a file of /tmp that is removed when the run ends; empty when it
// cannot be written.
std::string TemporaryFile(const std::string& bytes) {
    char name[] = "/tmp/ruzoruda-load-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return std::string();
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const std::string& path : made) unlink(path.c_str());
        });
    made.push_back(name);
    return written ? std::string(name) : std::string();
}

// Lines of text of 1 to 79 characters, each ended by CR LF.
const std::string& TextFilePath() {
    static const std::string path = [] {
        std::string text;
        unsigned length = 17;
        while (text.size() < FileSize) {
            length = (length * 37 + 11) % 79 + 1;
            for (unsigned i = 0; i < length; ++i) text += static_cast<char>('a' + (text.size() + i) % 26);
            text += "\r\n";
        }
        return TemporaryFile(text);
    }();
    return path;
}

// Plays the file at path into a page once, as Alt-L plays it (watched: a
// key can stop it) or as the converter does; the seconds it took, or a
// negative number when it did not play whole.
double PlayOnce(const std::string& path, bool watched) {
    auto start = std::chrono::steady_clock::now();
    TextFile file;
    AssignFile(file, path);
    ResetFile(file);
    Page page;
    std::optional<SauceRecord> sauce;
    bool whole =
        watched ? PlayFileIntoPageUntilKey(file, page, sauce) == PlayEnd::Whole : PlayFileIntoPage(file, page, sauce);
    CloseFile(file);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return whole ? seconds : -1;
}

// Plays the file at path once per iteration; the mean seconds of a play, or
// a negative number when the benchmark was skipped.
double SecondsPerPlay(benchmark::State& state, const std::string& path, bool watched) {
    if (path.empty()) {
        state.SkipWithError("cannot write the file in /tmp");
        return -1;
    }
    PollingHost host;
    ResetMachine(host);
    double total = 0;
    for (auto _ : state) {
        double seconds = PlayOnce(path, watched);
        if (seconds < 0) state.SkipWithError("the file did not play whole");
        total += seconds;
    }
    return total / static_cast<double>(state.iterations());
}

// The worst input of the interpreter's audit, a pattern of AVATAR repeats
// of LF over and over (4 MB), as Alt-L plays it: the keyboard watched.
void BM_LoadLineFeedPatterns(benchmark::State& state) {
    static const std::string path = TemporaryFile(LineFeedPatterns(FileSize / 4));
    double seconds = SecondsPerPlay(state, path, true);
    if (seconds < 0) return;
    const size_t size = FileSize / 4;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    double mbps = seconds > 0 ? static_cast<double>(size) / seconds / 1e6 : 0;
    ReportFigure("load MB/s watching the keyboard, 4 MB of LF-repeat patterns", mbps, 20, true, "MB/s");
}

// The pattern families that move or fill many cells a byte (4 MB of each),
// as Alt-L plays them: the keyboard watched, so that a key ends the load
// within a buffer's play.
void BM_LoadPatternFamily(benchmark::State& state, int kind) {
    static std::string paths[Kinds];
    static size_t sizes[Kinds];
    std::string& path = paths[kind];
    if (path.empty()) {
        const std::string bytes = Repeated(Input(kind), FileSize / 4);
        path = TemporaryFile(bytes);
        sizes[kind] = bytes.size();
    }
    double seconds = SecondsPerPlay(state, path, true);
    if (seconds < 0) return;
    const size_t bytes = sizes[kind];
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    double mbps = seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0;
    ReportFigure(std::string("load MB/s watching the keyboard, 4 MB of ") + KindNames[kind], mbps, 5, true, "MB/s");
}

void BM_Load(benchmark::State& state, bool watched) {
    double seconds = SecondsPerPlay(state, TextFilePath(), watched);
    if (seconds < 0) return;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileSize));
}

// The cost of watching: each iteration plays the file unwatched and then
// watched, and the figure is the median of the pairs' ratios. Two plays a
// few milliseconds apart see the same machine; two benchmarks a second
// apart did not (their ratio wandered by more than the budget).
void BM_LoadWatchedOverUnwatched(benchmark::State& state) {
    const std::string& path = TextFilePath();
    if (path.empty()) {
        state.SkipWithError("cannot write the file in /tmp");
        return;
    }
    PollingHost host;
    ResetMachine(host);
    std::vector<double> ratios;
    for (auto _ : state) {
        double unwatched = PlayOnce(path, false), watched = PlayOnce(path, true);
        if (unwatched <= 0 || watched < 0) {
            state.SkipWithError("the file did not play whole");
            return;
        }
        ratios.push_back(watched / unwatched);
    }
    std::sort(ratios.begin(), ratios.end());
    double ratio = ratios[ratios.size() / 2];
    state.counters["x_unwatched"] = ratio;
    state.counters["pairs"] = static_cast<double>(ratios.size());
    ReportFigure("load time watching the keyboard / without, 16 MB of text", ratio, 1.03, false, "x");
}

BENCHMARK_CAPTURE(BM_Load, unwatched, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Load, watched, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadWatchedOverUnwatched)
    ->Name("BM_Load/watched_over_unwatched")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_LoadLineFeedPatterns)->Name("BM_Load/watched_lf_patterns")->Unit(benchmark::kMillisecond)->MinTime(1.0);

[[maybe_unused]] const int RegisteredPatternLoads = [] {
    for (int kind = LineMoves; kind < Kinds; ++kind)
        benchmark::RegisterBenchmark((std::string("BM_Load/watched_") + KindNames[kind]).c_str(), BM_LoadPatternFamily,
                                     kind)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    return 0;
}();

}  // namespace
}  // namespace ruzoruda::bench
