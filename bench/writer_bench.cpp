// The screen writer on the worst page (every cell another colour and
// character) and on the corpus screens, in each of the three formats. The
// writer's figure writes into memory, leaving out the file (its writes, the
// flush to the device and the rename), which the file system sets, not the
// writer; a second figure writes the file and closes it.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/startup.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/play_file.h"
#include "screenfiles/writer.h"

namespace ruzoruda::bench {
namespace {

const char* const FormatNames[3] = {"ANSI", "AVATAR", "ASCII"};

SaveFormat FormatOf(int format) {
    return format == 0 ? SaveFormat::Ansi : format == 1 ? SaveFormat::Avatar : SaveFormat::Ascii;
}

// The page written once: into bytes, or into the file at path (when not
// empty), closed. The bytes written, or -1 when it failed.
int64_t WriteOnce(SaveFormat format, const std::string& path, std::string& bytes) {
    bytes.clear();
    if (path.empty()) {
        WriteScreen(Canvas, nullptr, format, ScreenOutput{&bytes, nullptr});
        return static_cast<int64_t>(bytes.size());
    }
    TextFile file;
    AssignFile(file, path);
    if (WriteScreen(Canvas, nullptr, format, ScreenOutput{nullptr, &file}) != WriteResult::Written) return -1;
    return static_cast<int64_t>(file.BytesWritten);
}

void WorstPage() {
    for (int r = 0; r < PageRows; ++r)
        for (int c = 0; c < PageColumns; ++c) {
            int n = r * PageColumns + c;
            Canvas.Chars[r][c] = static_cast<uint8_t>(33 + n % 220);
            Canvas.Colors[r][c] = static_cast<uint8_t>(n * 37 % 128);
        }
}

// Each corpus screen played onto a cleared screen and taken into a page.
const std::vector<Page>& CorpusPages() {
    static std::vector<Page> pages = [] {
        std::vector<Page> out;
        static QuietHost host;
        for (const std::string& screen : CorpusScreens()) {
            ResetMachine(host);
            InterpreterLayerStartup();
            WriteCodes("\x1b[0m\x1b[2J");
            for (char b : WithoutBellsOrMusic(screen)) InterpretByte(static_cast<uint8_t>(b));
            Canvas = MakePage(PageRows, PageColumns);
            CaptureScreen(Canvas);
            out.push_back(Canvas);
        }
        return out;
    }();
    return pages;
}

// A file in memory where there is one, so that the figure is the writer's and
// not the disk's; else the benchmark directory.
// The median, as other work on a busy machine only ever adds time.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

std::string OutputPath() {
    static const std::string path = [] {
        static char shm[] = "/dev/shm/ruzoruda-writer-XXXXXX";
        struct stat st;
        if (stat("/dev/shm", &st) == 0 && mkdtemp(shm)) {
            std::atexit([] {
                unlink((std::string(shm) + "/OUT.SCR").c_str());
                rmdir(shm);
            });
            return std::string(shm) + "/OUT.SCR";
        }
        return BenchDir().Path + "/OUT.SCR";
    }();
    return path;
}

void WritePage(benchmark::State& state, bool include_close, const std::string& figure, double budget_us) {
    static QuietHost host;
    ResetMachine(host);
    const SaveFormat format = FormatOf(static_cast<int>(state.range(0)));
    std::string path = include_close ? OutputPath() : std::string();
    std::vector<double> times_us;
    int64_t bytes = 0;
    std::string out;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int64_t written = WriteOnce(format, path, out);
        times_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (written < 0) state.SkipWithError("the page could not be written");
        bytes += written;
    }
    state.SetBytesProcessed(bytes);
    if (!times_us.empty())
        ReportFigure(figure + ", " + FormatNames[state.range(0)] + " (median)", Median(times_us), budget_us, false,
                     "us");
}

void BM_WriterWorstPage(benchmark::State& state) {
    WorstPage();
    WritePage(state, false, "writer, worst-case page", 100);
}
BENCHMARK(BM_WriterWorstPage)->DenseRange(0, 2)->Iterations(2000);

void BM_SaveWorstPage(benchmark::State& state) {
    WorstPage();
    WritePage(state, true, "writer and close, worst-case page", 0);
}
BENCHMARK(BM_SaveWorstPage)->DenseRange(0, 2)->Iterations(200);

// All corpus pages in turn; the figure is per page.
void BM_WriterCorpusPages(benchmark::State& state) {
    static QuietHost host;
    const auto& pages = CorpusPages();
    if (pages.empty()) {
        state.SkipWithError("no corpus screens");
        return;
    }
    ResetMachine(host);
    const SaveFormat format = FormatOf(static_cast<int>(state.range(0)));
    std::vector<double> times_us;
    size_t next = 0;
    std::string out;
    for (auto _ : state) {
        Canvas = pages[next];
        next = (next + 1) % pages.size();
        auto start = std::chrono::steady_clock::now();
        int64_t written = WriteOnce(format, "", out);
        times_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (written < 0) state.SkipWithError("a page could not be written");
    }
    UseAnsiColors = UseAvatarColors = true;
    if (!times_us.empty())
        ReportFigure(std::string("writer, corpus page, ") + FormatNames[state.range(0)] + " (median)", Median(times_us),
                     0, false, "us");
}
BENCHMARK(BM_WriterCorpusPages)->DenseRange(0, 2)->Iterations(2000);

}  // namespace
}  // namespace ruzoruda::bench
