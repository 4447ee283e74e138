// Bytes the terminal host sends, in each colour mode, rendered into a buffer:
// - terminal/first_frame: the program's first frame (the title) on a fresh terminal;
// - terminal/typed_char: the frame after one character is typed in the editor,
//   the frames before it sent in order as a session sends them;
// - terminal/cursor_move: the frame after one Right that follows;
// - terminal/repaint_editor and terminal/repaint_corpus: a whole repaint (as
//   after a resize) of the editor's first screen and of the busiest corpus screen.
// The screens come from the program itself, run in-process on a host that
// feeds three keys and keeps a copy of the screen at every wait.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "editor/edit_loop.h"
#include "interpreter/interpreter.h"
#include "interpreter/startup.h"
#include "platform/terminal/terminal_output.h"

namespace ruzoruda::bench {
namespace {

struct Snapshot {
    Cell Cells[ScreenHeight][ScreenWidth];
    CursorView Cursor;
};

Snapshot TakeSnapshot() {
    Snapshot s;
    std::memcpy(s.Cells, ScreenCells, sizeof s.Cells);
    s.Cursor.X = HardwareCursorX;
    s.Cursor.Y = HardwareCursorY;
    s.Cursor.TopLine = CursorTopLine;
    s.Cursor.BottomLine = CursorBottomLine;
    return s;
}

struct Finished {};

// Keys go in only when the program waits for one: a blocking wait, or a
// busy loop on KeyWaiting that has gone round a few times.
struct SnapshotHost : QuietHost {
    std::vector<uint8_t> Keys;  // 0 and a scan code for an extended key
    size_t Next = 0;
    int Polls = 0;
    std::vector<Snapshot> Waits;
    bool Presented = false;
    Snapshot First;

    void Present() override {
        if (!Presented) First = TakeSnapshot();
        Presented = true;
    }
    void WaitForInput(int timeout_ms) override {
        if (timeout_ms >= 0 && ++Polls < 5) return;
        Polls = 0;
        Waits.push_back(TakeSnapshot());
        if (Next >= Keys.size()) throw Finished{};
        PushKey(Keys[Next++]);
        if (Keys[Next - 1] == 0) PushKey(Keys[Next++]);
    }
};

struct Screens {
    bool Ok = false;         // the program reached the editor
    bool HasCorpus = false;  // and a corpus screen was played
    Snapshot First, Editor, Typed1, Typed2, Moved, Corpus;
};

const Screens& ProgramScreens() {
    static Screens screens = [] {
        Screens s;
        SnapshotHost host;
        host.Keys = {' ', 'a', 'b', 0, 77};  // title, two characters, Right
        ResetMachine(host);
        try {
            RuzorudaMain();
        } catch (const Finished&) {
        }
        // Waits: the title, the welcome, after 'a', after 'b', after Right.
        if (host.Waits.size() < 5 || !host.Presented) return s;
        s.First = host.First;
        s.Editor = host.Waits[1];
        s.Typed1 = host.Waits[2];
        s.Typed2 = host.Waits[3];
        s.Moved = host.Waits[4];

        // The corpus screen that takes the most bytes in 24-bit colour.
        size_t most = 0;
        for (const std::string& file : CorpusScreens()) {
            QuietHost quiet;
            ResetMachine(quiet);
            InterpreterLayerStartup();
            std::string bytes = WithoutBellsOrMusic(file);
            InterpretBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            Snapshot shot = TakeSnapshot();
            TerminalFrame frame;
            std::string out;
            RenderFrame(frame, TerminalCaps{}, shot.Cells, shot.Cursor, out);
            if (out.size() > most) {
                most = out.size();
                s.Corpus = shot;
            }
        }
        s.Ok = true;
        s.HasCorpus = most > 0;
        return s;
    }();
    return screens;
}

TerminalCaps CapsFor(int mode) {
    TerminalCaps caps;
    caps.Colors = static_cast<ColorMode>(mode);
    return caps;
}

const char* ModeName(int mode) {
    static const char* const names[] = {"24bit", "256", "16", "mono"};
    return names[mode];
}

// Bytes of a whole frame on a fresh or cleared terminal.
size_t FrameBytes(const TerminalCaps& caps, const Snapshot& to, std::string& out) {
    TerminalFrame frame;
    out.clear();
    RenderFrame(frame, caps, to.Cells, to.Cursor, out);
    return out.size();
}

// A whole frame on a fresh or cleared terminal.
void Measure(benchmark::State& state, const char* what, Snapshot Screens::*to, double budget) {
    const Screens& s = ProgramScreens();
    if (!s.Ok) {
        state.SkipWithError("the program did not reach the editor with the keys given");
        return;
    }
    if (to == &Screens::Corpus && !s.HasCorpus) {
        state.SkipWithError("no corpus screen to play: " RUZORUDA_CORPUS_DIR " holds no .ANS file");
        return;
    }
    int mode = static_cast<int>(state.range(0));
    TerminalCaps caps = CapsFor(mode);
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = FrameBytes(caps, s.*to, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    std::string name = std::string("terminal/") + what + "/" + ModeName(mode) + " (bytes)";
    ReportFigure(name, static_cast<double>(bytes), budget, false, "B");
    if (budget > 0 && static_cast<double>(bytes) >= budget) state.SkipWithError("over the byte budget");
}

void BM_TerminalFirstFrame(benchmark::State& state) {
    Measure(state, "first_frame", &Screens::First, state.range(0) == 0 ? 16 * 1024 : 0);
}

// The frames of a session in order, as the terminal receives them: the
// editor's first screen, 'a', 'b', Right. Returns the bytes of frame `which`
// (2: the frame after 'b', 3: the frame after Right).
size_t SessionFrameBytes(const TerminalCaps& caps, int which, std::string& out) {
    const Screens& s = ProgramScreens();
    const Snapshot* frames[] = {&s.Editor, &s.Typed1, &s.Typed2, &s.Moved};
    TerminalFrame frame;
    size_t bytes = 0;
    for (int i = 0; i <= which; ++i) {
        out.clear();
        RenderFrame(frame, caps, frames[i]->Cells, frames[i]->Cursor, out);
        bytes = out.size();
    }
    return bytes;
}

void MeasureSessionFrame(benchmark::State& state, const char* what, int which) {
    const Screens& s = ProgramScreens();
    if (!s.Ok) {
        state.SkipWithError("the program did not reach the editor with the keys given");
        return;
    }
    int mode = static_cast<int>(state.range(0));
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = SessionFrameBytes(CapsFor(mode), which, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    ReportFigure(std::string("terminal/") + what + "/" + ModeName(mode) + " (bytes)", static_cast<double>(bytes), 40,
                 false, "B");
    if (bytes >= 40) state.SkipWithError("over the byte budget");
}

void BM_TerminalTypedChar(benchmark::State& state) { MeasureSessionFrame(state, "typed_char", 2); }

void BM_TerminalCursorMove(benchmark::State& state) { MeasureSessionFrame(state, "cursor_move", 3); }

void BM_TerminalRepaintEditor(benchmark::State& state) {
    // A nearly empty page: cleared in its commonest colour, then the rest.
    Measure(state, "repaint_editor", &Screens::Editor, state.range(0) == 0 ? 500 : 0);
}

void BM_TerminalRepaintCorpus(benchmark::State& state) { Measure(state, "repaint_corpus", &Screens::Corpus, 0); }

BENCHMARK(BM_TerminalFirstFrame)->DenseRange(0, 3);
BENCHMARK(BM_TerminalTypedChar)->DenseRange(0, 3);
BENCHMARK(BM_TerminalCursorMove)->DenseRange(0, 3);
BENCHMARK(BM_TerminalRepaintEditor)->DenseRange(0, 3);
BENCHMARK(BM_TerminalRepaintCorpus)->DenseRange(0, 3);

}  // namespace
}  // namespace ruzoruda::bench
