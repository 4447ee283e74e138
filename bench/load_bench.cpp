// The load command's playing of a file from disk, with the keyboard watched
// as it plays (load/watched: a key stops the load) and without (load/
// unwatched, as the converter plays), on the same 16 MB file in the same
// run. The host here looks at its input with a poll() of a pipe and reads
// the real clock, as the terminal's host does, so the ratio is what the
// watching costs.

#include <benchmark/benchmark.h>

#include "bench_support.h"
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

// Lines of text of 1 to 79 characters, each ended by CR LF, in a file that
// stays for the run.
const std::string& TextFilePath() {
    static const std::string path = [] {
        char name[] = "/tmp/ruzoruda-load-bench-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return std::string();
        std::string text;
        unsigned length = 17;
        while (text.size() < FileSize) {
            length = (length * 37 + 11) % 79 + 1;
            for (unsigned i = 0; i < length; ++i) text += static_cast<char>('a' + (text.size() + i) % 26);
            text += "\r\n";
        }
        bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written) return std::string();
        std::atexit([] { unlink(TextFilePath().c_str()); });
        return std::string(name);
    }();
    return path;
}

double UnwatchedSeconds = 0;

void BM_Load(benchmark::State& state, bool watched) {
    const std::string& path = TextFilePath();
    if (path.empty()) {
        state.SkipWithError("cannot write the file in /tmp");
        return;
    }
    PollingHost host;
    ResetMachine(host);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TextFile file;
        AssignFile(file, path);
        ResetFile(file);
        Page page;
        std::optional<SauceRecord> sauce;
        bool whole = watched ? PlayFileIntoPageUntilKey(file, page, sauce) == PlayEnd::Whole
                             : PlayFileIntoPage(file, page, sauce);
        CloseFile(file);
        if (!whole) state.SkipWithError("the file did not play whole");
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                     static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FileSize));
    if (!watched) {
        UnwatchedSeconds = seconds;
    } else if (UnwatchedSeconds > 0) {
        double ratio = seconds / UnwatchedSeconds;
        state.counters["x_unwatched"] = ratio;
        ReportFigure("load time watching the keyboard / without, 16 MB of text", ratio, 1.03, false, "x");
    }
}

BENCHMARK_CAPTURE(BM_Load, unwatched, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Load, watched, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace ruzoruda::bench
