// The tallest page: a 9,999-row screen file loaded (played, every row kept)
// and saved (the writer into memory, every row and column), and the view of
// a page scrolled by one row as the terminal is sent it, in bytes.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "interpreter/startup.h"
#include "platform/dos.h"
#include "platform/terminal/terminal_output.h"
#include "screenfiles/play_file.h"
#include "screenfiles/writer.h"

namespace ruzoruda::bench {
namespace {

// The generated file, the check after loading and the scroll range all depend on this one count.
// The save and scroll benchmarks load nothing themselves and stop with an error unless the shared
// page has exactly this many rows, so the load benchmark must run before them in the same process.
constexpr int TallRows = 9999;

// 9,999 rows of 80 columns in changing colours, as an ANSI file.
const std::string& TallFilePath() {
    // Built and written on the first call only; later calls return the same path.
    static const std::string path = [] {
        std::string text;
        for (int row = 0; row < TallRows; ++row) {
            for (int column = 0; column < 80; column += 10) {
                // The foreground changes every ten columns and the background every row: row 3,
                // column 20 gives 30 + 23 % 8 = 37 and 40 + 3 = 43.
                text += "\x1b[" + std::to_string(30 + (row + column) % 8) + ";" + std::to_string(40 + row % 8) + "m";
                for (int i = 0; i < 10; ++i) text += static_cast<char>('A' + (row + column + i) % 26);
            }
            // The row ends at column 80, where the cursor has already wrapped.
        }
        text += "\x1b[0m";
        return BenchDir().Write("TALL.ANS", text);
    }();
    return path;
}

double MedianOf(std::vector<double> values) {
    // Only the middle element is put in its sorted place, in a copy, so the caller's order is
    // kept. With 20 values it is index 10, the upper of the two middle ones. An empty vector has
    // no such element, so callers test for that first.
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

Page& TallPage() {
    static Page page;
    return page;
}

void BM_LoadTallPage(benchmark::State& state) {
    static QuietHost host;
    ResetMachine(host);
    ConsoleStartup();
    InterpreterLayerStartup();
    std::vector<double> times_ms;
    for (auto _ : state) {
        TextFile file;
        AssignFile(file, TallFilePath());
        ResetFile(file);
        std::optional<SauceRecord> sauce;
        // The clock starts once the file is open and stops before it is closed, so the median
        // covers the playing alone.
        auto start = std::chrono::steady_clock::now();
        bool whole = PlayFileIntoPage(file, TallPage(), sauce);
        times_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        CloseFile(file);
        if (!whole || TallPage().Rows != TallRows || TallPage().Columns != 80)
            state.SkipWithError("the tall file did not load whole");
    }
    if (!times_ms.empty()) ReportFigure("load, 9,999-row file (median)", MedianOf(times_ms), 100, false, "ms");
}
BENCHMARK(BM_LoadTallPage)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SaveTallPage(benchmark::State& state) {
    if (TallPage().Rows != TallRows) {
        state.SkipWithError("the tall page was not loaded");
        return;
    }
    std::vector<double> times_ms;
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        auto start = std::chrono::steady_clock::now();
        WriteScreen(TallPage(), nullptr, SaveFormat::Ansi, ScreenOutput{&bytes, nullptr});
        times_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The string is cleared before each save and so holds just the last one; the total is its size
    // times the iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    if (!times_ms.empty()) ReportFigure("save, 9,999-row page, ANSI (median)", MedianOf(times_ms), 50, false, "ms");
}
BENCHMARK(BM_SaveTallPage)->Iterations(20)->Unit(benchmark::kMillisecond);

// Rows top..top + 23 of the tall page on the screen, the status line under
// them, as the editor shows the page.
void ShowView(const Page& page, int top, Cell (&cells)[ScreenHeight][ScreenWidth]) {
    for (int y = 0; y < ScreenHeight - 1; ++y)
        for (int x = 0; x < ScreenWidth; ++x) cells[y][x] = Cell{page.Chars[top + y][x], page.Colors[top + y][x]};
    // The status line is the same in every view, so scrolling changes only the rows above it.
    for (int x = 0; x < ScreenWidth; ++x) cells[ScreenHeight - 1][x] = Cell{' ', 0x1B};
}

void BM_ViewScrollBytes(benchmark::State& state) {
    if (TallPage().Rows != TallRows) {
        state.SkipWithError("the tall page was not loaded");
        return;
    }
    TerminalCaps caps;
    static Cell cells[ScreenHeight][ScreenWidth];
    TerminalFrame frame;
    CursorView cursor;
    std::string out;
    ShowView(TallPage(), 0, cells);
    // This draws the starting view on a new frame. Its bytes are dropped, and the loop then
    // measures updates to a screen already shown.
    RenderFrame(frame, caps, cells, cursor, out);
    size_t scrolled = 0, whole = 0;
    int top = 0;
    for (auto _ : state) {
        // The largest top is 9,974, whose view ends at row 9,997, inside the page. The 100
        // iterations stop at top 100, long before the wrap to 0.
        top = top + 1 < TallRows - 24 ? top + 1 : 0;
        ShowView(TallPage(), top, cells);
        out.clear();
        RenderFrame(frame, caps, cells, cursor, out);
        scrolled = out.size();
    }
    // The last view again on a new frame gives the cost of a full draw, to set beside the scroll.
    TerminalFrame fresh;
    out.clear();
    RenderFrame(fresh, caps, cells, cursor, out);
    whole = out.size();
    state.counters["bytes_per_row_scrolled"] = static_cast<double>(scrolled);
    state.counters["bytes_whole_screen"] = static_cast<double>(whole);
    ReportFigure("terminal/view_scroll_by_a_row/24bit (bytes)", static_cast<double>(scrolled), 1000, false, "B");
}
BENCHMARK(BM_ViewScrollBytes)->Iterations(100);

}  // namespace
}  // namespace ruzoruda::bench
