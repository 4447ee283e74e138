// Peak resident memory of the two programs, each run as a child to its end:
// the editor in an 80 x 25 pseudo-terminal, quitting at once (a key to end
// the title, then Esc and y) and after a long session of typing and pastes,
// and ruzoruda-convert on the 1 MB screen file.
// peak_rss_KB is the child's own high-water mark read as it exits;
// wait4_maxrss_KB is what wait4 reports, which on Linux also counts the
// resident set the child inherited from this benchmark process at fork.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace ruzoruda::bench {
namespace {

// The editor has 8 MiB; the converter, which keeps no more than one read
// buffer of its input, 4 MiB. The editor's first sound loads SDL2 and the
// fifty or so libraries it needs (X11, Wayland, PulseAudio, ALSA, codecs):
// some 6.5 MB more resident, nearly all of it their file pages, which other
// programs share and the kernel can drop. A run that makes a sound has
// 8 MiB more for them.
double MemoryBudgetMb(const std::string& name) {
    if (name.rfind("ruzoruda-convert", 0) == 0) return 4;
    // The tallest page, its history's copy of it and a full history.
    if (name.find("9,999 page") != std::string::npos) return 16;
    return name.find("a beep") != std::string::npos ? 16 : 8;
}

void ReportMemory(benchmark::State& state, const std::string& name, const ChildRun& peaks) {
    state.counters["peak_rss_KB"] = static_cast<double>(peaks.PeakRssKb);
    state.counters["wait4_maxrss_KB"] = static_cast<double>(peaks.Wait4MaxRssKb);
    // What was resident as it exited, split into its private memory and
    // the pages of files (its binary, the shared libraries).
    state.counters["anon_at_exit_KB"] = static_cast<double>(peaks.AnonRssKb);
    state.counters["file_at_exit_KB"] = static_cast<double>(peaks.FileRssKb);
    ReportFigure("peak resident memory, " + name, static_cast<double>(peaks.PeakRssKb) / 1024.0, MemoryBudgetMb(name),
                 false, "MB");
}

// Runs the child of options once per iteration and reports the highest
// figures under name. A run that does not end cleanly with its peak read
// skips the benchmark with failure; when shown is given, so does a run whose
// output lacks it, with not_shown.
void MeasurePeakMemory(benchmark::State& state, const ChildOptions& options, const std::string& name,
                       const char* failure, const char* shown = nullptr, const char* not_shown = nullptr) {
    ChildRun most;
    for (auto _ : state) {
        ChildRun run = RunChild(options);
        if (shown && run.Output.find(shown) == std::string::npos) {
            state.SkipWithError(not_shown);
            return;
        }
        if (!run.Exited || run.ExitCode != 0 || run.PeakRssKb < 0) {
            state.SkipWithError(failure);
            return;
        }
        most.PeakRssKb = std::max(most.PeakRssKb, run.PeakRssKb);
        most.Wait4MaxRssKb = std::max(most.Wait4MaxRssKb, run.Wait4MaxRssKb);
        most.AnonRssKb = std::max(most.AnonRssKb, run.AnonRssKb);
        most.FileRssKb = std::max(most.FileRssKb, run.FileRssKb);
    }
    ReportMemory(state, name, most);
}

// The editor in an 80 x 25 pty through the steps, to its end: from the
// title (a key during the slide-in ends it once it has slid in) to Esc y
// (Esc needs a pause after it to count as Esc and not as Alt with the next
// key).
void MeasureEditorPeakMemory(benchmark::State& state, const std::vector<PtyStep>& steps, const std::string& name) {
    std::string binary = BuiltProgram(state, "ruzoruda");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary};
    options.WorkDir = BenchDir().Path;
    options.UsePty = true;
    options.Trace = true;
    options.Steps = steps;
    options.TimeoutMs = 10000;
    MeasurePeakMemory(state, options, name, "ruzoruda did not quit on Esc y in its terminal", "Rezivavur",
                      "ruzoruda never showed its title in the terminal");
}

void BM_EditorPeakMemory(benchmark::State& state) {
    MeasureEditorPeakMemory(state, {{"Rezivavur", 0, " "}, {"", 300, "\x1b"}, {"", 200, "y"}},
                            "ruzoruda (start, quit)");
}

// The editor's first sound: Backspace at row 1, column 1 beeps, and the
// first tone loads the sound library.
void BM_EditorPeakMemoryAfterABeep(benchmark::State& state) {
    MeasureEditorPeakMemory(state, {{"Rezivavur", 0, " "}, {"Alt-H", 300, "\x7f"}, {"", 800, "\x1b"}, {"", 200, "y"}},
                            "ruzoruda (start, a beep, quit)");
}

// A session of keys after the title and the welcome, ended by Alt-X and y:
// each key whole (an escape sequence split over two writes could read as a
// lone Esc), in writes of at most 64 bytes so that neither side of the
// terminal ever waits for the other.
std::vector<PtyStep> StepsOfKeys(std::vector<std::string> keys) {
    keys.push_back("\x1bx");  // Alt-X
    std::vector<PtyStep> steps{{"Rezivavur", 0, " "}, {"Alt-H", 300, ""}};
    std::string chunk;
    for (const std::string& key : keys) {
        if (chunk.size() + key.size() > 64) {
            steps.push_back({"", 0, chunk});
            chunk.clear();
        }
        chunk += key;
    }
    steps.push_back({"", 0, chunk});
    steps.push_back({"Quit anyway", 200, "y"});
    return steps;
}

// The keys of a long session, each key whole (an escape sequence split over
// two writes could read as a lone Esc), in writes of at most 64 bytes so that
// neither side of the terminal ever waits for the other.
std::vector<PtyStep> SessionSteps(int typed, int pastes) {
    const std::string PgUp = "\x1b[5~", PgDn = "\x1b[6~", Home = "\x1b[H", End = "\x1b[F", Down = "\x1b[B",
                      Right = "\x1b[C", AltM = "\x1bm", AltP = "\x1bp";
    std::vector<std::string> keys;
    // Characters: a full page at a time (24 x 79: the next would beep), a
    // different pattern on every page, each row one step of the history.
    for (int n = 0; n < typed; ++n) {
        if (n > 0 && n % 1896 == 0) {
            keys.push_back(PgUp);
            keys.push_back(Home);
        }
        keys.push_back(std::string(1, static_cast<char>('!' + (n + n / 1896) % 94)));
    }
    // The whole page into the block buffer, then pasted one row and column
    // further every other time, so that nearly every cell changes each time.
    for (const std::string& key : {PgUp, Home, AltM, PgDn, End, std::string("c")}) keys.push_back(key);
    for (int n = 0; n < pastes; ++n) {
        keys.push_back(PgUp + Home + (n % 2 ? Down + Right : ""));
        keys.push_back(AltP);
    }
    return StepsOfKeys(keys);
}

// The editor through a long session: 100,000 typed characters and 10,000
// pastes of a whole page, which fill the undo history to its byte limit.
void BM_EditorSessionPeakMemory(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary};
    options.WorkDir = BenchDir().Path;
    options.UsePty = true;
    options.Trace = true;
    options.Steps = SessionSteps(100000, 10000);
    options.TimeoutMs = 300000;
    MeasurePeakMemory(state, options, "ruzoruda (100,000 characters, 10,000 pastes)",
                      "ruzoruda did not finish the session in its terminal");
}

// The keys of a session on a page of 80 x 9,999: a row typed on every
// screen down the page, row operations that move every row below them, and
// undo and redo of them, so that the history is full of whole-page steps.
std::vector<PtyStep> TallSessionSteps(int screens, int row_operations) {
    const std::string PgDn = "\x1b[6~", CtrlHome = "\x1b[1;5H", AltI = "\x1bi", AltY = "\x1by", Down = "\x1b[B";
    std::vector<std::string> keys;
    for (int n = 0; n < screens; ++n) {
        for (int c = 0; c < 80; ++c) keys.push_back(std::string(1, static_cast<char>('!' + (n + c) % 94)));
        keys.push_back(PgDn);
    }
    keys.push_back(CtrlHome);
    for (int n = 0; n < row_operations; ++n) {
        keys.push_back(n % 2 ? AltY : AltI);
        keys.push_back(Down);
        if (n % 10 == 9) keys.push_back("\x1a\x19");  // Ctrl-Z, Ctrl-Y
    }
    return StepsOfKeys(keys);
}

// Undo's memory on the tallest page: the page, the history's copy of it and
// a history full of steps stay within 16 MB.
void BM_TallPeakMemory(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary, "--size", "80x9999"};
    options.WorkDir = BenchDir().Path;
    options.UsePty = true;
    options.Trace = true;
    options.Steps = TallSessionSteps(400, 200);
    options.TimeoutMs = 300000;
    MeasurePeakMemory(state, options, "ruzoruda (80 x 9,999 page, full history)",
                      "ruzoruda did not finish the session on the tall page");
}

BENCHMARK(BM_TallPeakMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConvertPeakMemory(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda-convert");
    if (binary.empty()) return;
    ChildOptions options;
    options.Args = {binary, "--to", "json", MegabyteScreenFile()};
    options.WorkDir = BenchDir().Path;
    options.Trace = true;
    MeasurePeakMemory(state, options, "ruzoruda-convert (1 MB to json)", "ruzoruda-convert failed on the 1 MB file");
}

// --to tones on 5.5 MB of music, about 170 MB of events: they are written
// out as they come, so the peak is that of a short tune.
void BM_ConvertTonesPeakMemory(benchmark::State& state) {
    std::string binary = BuiltProgram(state, "ruzoruda-convert");
    if (binary.empty()) return;
    static const std::string tune = [] {
        std::string one = "\x1b[MT255L64O6" + std::string(210, 'C') + "\x0e";
        return BenchDir().Write("TUNES.ANS", Repeated(one, 5500000));
    }();
    ChildOptions options;
    options.Args = {binary, "--to", "tones", tune};
    options.WorkDir = BenchDir().Path;
    options.Trace = true;
    MeasurePeakMemory(state, options, "ruzoruda-convert (5.5 MB of music to tones)",
                      "ruzoruda-convert failed on the music file");
}

[[maybe_unused]] const auto* RegisteredEditor = benchmark::RegisterBenchmark("memory/ruzoruda", BM_EditorPeakMemory)
                                                    -> Iterations(2) -> UseRealTime() -> Unit(benchmark::kMillisecond);
[[maybe_unused]] const auto* RegisteredSession =
    benchmark::RegisterBenchmark("memory/ruzoruda_session", BM_EditorSessionPeakMemory) -> Iterations(1)
        -> UseRealTime() -> Unit(benchmark::kMillisecond);
[[maybe_unused]] const auto* RegisteredConvert =
    benchmark::RegisterBenchmark("memory/ruzoruda-convert", BM_ConvertPeakMemory) -> Iterations(3) -> UseRealTime()
        -> Unit(benchmark::kMillisecond);
// Two runs each, timed by the clock (the work is the child's).
benchmark::internal::Benchmark* TwoRuns(benchmark::internal::Benchmark* b) {
    return b->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
}
[[maybe_unused]] const auto* RegisteredBeep =
    TwoRuns(benchmark::RegisterBenchmark("memory/ruzoruda_after_a_beep", BM_EditorPeakMemoryAfterABeep));
[[maybe_unused]] const auto* RegisteredTones =
    TwoRuns(benchmark::RegisterBenchmark("memory/ruzoruda-convert_tones", BM_ConvertTonesPeakMemory));

}  // namespace
}  // namespace ruzoruda::bench
