// Interpreter throughput on four kinds of input, with libvterm's and the
// one-pass floor player's on the same bytes in the same run. For each input
// libvterm and the floor run first, so that ours can show how many times
// libvterm's throughput it reaches (x_libvterm) and how many times slower
// than the floor it is (floor_x).

#include <benchmark/benchmark.h>
#include <vterm.h>

#include "bench_support.h"
#include "floor_player.h"
#include "interpreter/interpreter.h"
#include "interpreter/startup.h"

namespace ruzoruda::bench {
namespace {

constexpr size_t InputSize = 1 << 20;

// Lines of ordinary text of varying length, each ended by CR LF.
std::string PlainText() {
    static const char words[] =
        "the caller logs on and reads the bulletin of the day before joining the message areas and file "
        "libraries where new uploads wait ";
    std::string out;
    size_t pos = 0;
    unsigned length = 17;
    while (out.size() < InputSize) {
        length = (length * 37 + 11) % 79 + 1;
        for (unsigned i = 0; i < length; ++i) {
            out += words[pos];
            pos = (pos + 1) % (sizeof words - 1);
        }
        out += "\r\n";
    }
    return out;
}

// A colour change before every cell: bright or not, foreground, background.
std::string ColourHeavy() {
    std::string out;
    unsigned n = 0;
    while (out.size() < InputSize) {
        for (int x = 1; x <= 79; ++x, ++n) {
            out += "\x1b[" + std::to_string(n % 2) + ";3" + std::to_string(n % 8) + ";4" + std::to_string((n / 8) % 8) +
                   "m";
            out += static_cast<char>(0xB0 + n % 4);
        }
        out += "\r\n";
    }
    return out;
}

// AVATAR as a writer emits it: a goto per row, attribute changes and runs
// of repeated characters.
std::string AvatarRepeats() {
    std::string out;
    unsigned n = 0;
    while (out.size() < InputSize) {
        for (int row = 1; row <= 24; ++row) {
            out += "\x16\x08";
            out += static_cast<char>(row);
            out += '\x01';
            int column = 1;
            while (column <= 79) {
                ++n;
                out += "\x16\x01";
                out += static_cast<char>(1 + n % 0x7E);
                int run = static_cast<int>(1 + (n * 7) % 20);
                run = std::min(run, 80 - column);
                if (n % 3 == 0) {
                    out += std::string("ANSI").substr(0, static_cast<size_t>(std::min(run, 4)));
                    column += std::min(run, 4);
                } else {
                    out += '\x19';
                    out += static_cast<char>(0xDB - n % 4);
                    out += static_cast<char>(run);
                    column += run;
                }
            }
        }
    }
    return out;
}

unsigned NextRandom(uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
}

// Random cursor codes, one glyph after each: positions (H and f), relative
// moves (A, B, C, D) and saves and restores.
std::string CursorHeavy() {
    std::string out;
    uint32_t seed = 1;
    static const char moves[] = "ABCD";
    while (out.size() < InputSize) {
        unsigned r = NextRandom(seed);
        switch (r % 8) {
            case 0:
            case 1:
                out += "\x1b[" + std::to_string(1 + NextRandom(seed) % 24) + ";" +
                       std::to_string(1 + NextRandom(seed) % 80) + (r % 8 == 0 ? "H" : "f");
                break;
            case 6: out += "\x1b[s"; break;
            case 7: out += "\x1b[u"; break;
            default: out += "\x1b[" + std::to_string(1 + NextRandom(seed) % 10) + moves[r % 8 - 2]; break;
        }
        out += static_cast<char>('A' + r % 26);
    }
    return out;
}

// Short lines, each ended by CR LF or by one to four bare LFs: the screen
// scrolls by several rows a line.
std::string ScrollHeavy() {
    std::string out;
    uint32_t seed = 2;
    while (out.size() < InputSize) {
        unsigned r = NextRandom(seed);
        out.append(1 + r % 8, static_cast<char>('a' + r % 26));
        if (r % 5 == 0)
            out += "\r\n";
        else
            out.append(1 + (r >> 3) % 4, '\n');
    }
    return out;
}

// The audit's: AVATAR repeats of LF, 255 line feeds in three bytes.
std::string LineFeedRepeats() {
    std::string out;
    while (out.size() < InputSize) out += "\x19\x0a\xff";
    return out;
}

// Repeats of each control code but the bell (which sounds), in changing
// counts, a glyph after each.
std::string ControlRepeats() {
    std::string out;
    uint32_t seed = 3;
    static const char codes[] = {'\n', '\r', '\b', '\t', '\f', '\n', '\n', '\r'};
    while (out.size() < InputSize) {
        unsigned r = NextRandom(seed);
        out += '\x19';
        out += codes[r % 8];
        out += static_cast<char>(r >> 4);
        out += static_cast<char>('A' + r % 26);
    }
    return out;
}

// The audit's worst: a pattern of AVATAR repeats of LF, 85 repeats of 255
// line feeds in seven bytes.
std::string LineFeedPatterns() {
    std::string out;
    while (out.size() < InputSize) out += "\x16\x19\x03\x19\x0a\xff\xff";
    return out;
}

// Patterns of control codes: repeats of LF in two colours in turn, repeats
// of BS, TAB and CR with text, and a pattern of those patterns.
std::string ControlPatterns() {
    static const std::string in_colours = "\x16\x19\x0c\x16\x01\x1f\x19\x0a\xff\x16\x01\x2f\x19\x0a\xff\xff";
    static const std::string moves =
        "\x16\x19\x0a\x19\x08\x20\x19\x09\x05"
        "AB\x19\x0d\x02\xff";
    static const std::string nested = "\x16\x19\x07\x16\x19\x03\x19\x0a\xff\xff\xff";
    std::string out;
    while (out.size() < InputSize) out += in_colours + moves + nested;
    return out;
}

std::string CorpusBytes() {
    std::string out;
    for (const auto& screen : CorpusScreens()) out += screen;
    return out;
}

// The input families. Those from LineFeedRepeats on are AVATAR control-code
// repeats and patterns, which neither libvterm nor the floor knows: they are
// judged by their throughput alone.
enum Kind { Plain, Corpus, Colour, Avatar, Cursor, Scroll, LfRepeats, Repeats, LfPatterns, Patterns, Kinds };

const std::string& Input(int kind) {
    static const std::string inputs[] = {PlainText(),        CorpusBytes(),    ColourHeavy(),     AvatarRepeats(),
                                         CursorHeavy(),      ScrollHeavy(),    LineFeedRepeats(), ControlRepeats(),
                                         LineFeedPatterns(), ControlPatterns()};
    return inputs[kind];
}

const char* const KindNames[] = {"plain_text",   "corpus",     "colour_heavy",    "avatar_repeats", "cursor_heavy",
                                 "scroll_heavy", "lf_repeats", "control_repeats", "lf_patterns",    "control_patterns"};

bool HasYardsticks(int kind) { return kind < LfRepeats; }
// libvterm knows the input (AVATAR it shows as text).
bool LibvtermKnows(int kind) { return kind != Avatar && kind < LfRepeats; }

double LibvtermMBps[Kinds] = {};
double FloorMBps[Kinds] = {};

double MBps(size_t bytes, double seconds) { return seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0; }

void DiscardOutput(const char*, size_t, void*) {}

void BM_Libvterm(benchmark::State& state, int kind) {
    const std::string& bytes = Input(kind);
    VTerm* vt = vterm_new(25, 80);
    vterm_output_set_callback(vt, DiscardOutput, nullptr);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // This libvterm crashes on very large single writes: 4 KB at a time.
        for (size_t at = 0; at < bytes.size(); at += 4096)
            vterm_input_write(vt, bytes.data() + at, std::min<size_t>(4096, bytes.size() - at));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LibvtermMBps[kind] = MBps(bytes.size() * static_cast<size_t>(state.iterations()), seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    vterm_free(vt);
}

void BM_Floor(benchmark::State& state, int kind) {
    const std::string& bytes = Input(kind);
    static Cell cells[ScreenHeight][ScreenWidth];
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FloorPlay(data, bytes.size(), cells);
        benchmark::DoNotOptimize(cells);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FloorMBps[kind] = MBps(bytes.size() * static_cast<size_t>(state.iterations()), seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// interpreter/X hands the whole input to InterpretBytes, the block path that
// the loader and ruzoruda-convert play a file's buffer through, and the
// editor's WriteCodes its text. interpreter_bytewise/X calls InterpretByte
// once per byte, the path the block player falls back to.
void BM_Interpreter(benchmark::State& state, int kind, bool bytewise) {
    const std::string& bytes = Input(kind);
    QuietHost host;
    ResetMachine(host);
    InterpreterLayerStartup();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (bytewise)
            for (size_t i = 0; i < bytes.size(); ++i) InterpretByte(data[i]);
        else
            InterpretBytes(data, bytes.size());
        benchmark::DoNotOptimize(ScreenCells);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double ours = MBps(bytes.size() * static_cast<size_t>(state.iterations()), seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["input_KB"] = static_cast<double>(bytes.size()) / 1024.0;
    std::string path = bytewise ? "InterpretByte" : "InterpretBytes";
    if (LibvtermMBps[kind] > 0) {
        double ratio = ours / LibvtermMBps[kind];
        state.counters["x_libvterm"] = ratio;
        // libvterm does not know AVATAR: that ratio is shown for scale only.
        double budget = !bytewise && LibvtermKnows(kind) ? 3.0 : 0;
        ReportFigure(path + " vs libvterm, " + KindNames[kind], ratio, budget, true, "x");
    }
    if (FloorMBps[kind] > 0 && ours > 0) {
        double slower = FloorMBps[kind] / ours;
        state.counters["floor_x"] = slower;
        if (!bytewise) ReportFigure(path + " time / one-pass floor, " + KindNames[kind], slower, 1.5, false, "x");
    }
    if (!bytewise && !HasYardsticks(kind))
        ReportFigure(path + " MB/s, " + KindNames[kind], ours, kind == LfPatterns ? 20.0 : 5.0, true, "MB/s");
}

// Interleaved so that ours follows libvterm's and the floor's on the same input.
[[maybe_unused]] const int Registered = [] {
    for (int kind = 0; kind < Kinds; ++kind) {
        if (HasYardsticks(kind)) {
            benchmark::RegisterBenchmark((std::string("libvterm/") + KindNames[kind]).c_str(), BM_Libvterm, kind);
            benchmark::RegisterBenchmark((std::string("floor/") + KindNames[kind]).c_str(), BM_Floor, kind);
        }
        benchmark::RegisterBenchmark((std::string("interpreter/") + KindNames[kind]).c_str(), BM_Interpreter, kind,
                                     false);
        benchmark::RegisterBenchmark((std::string("interpreter_bytewise/") + KindNames[kind]).c_str(), BM_Interpreter,
                                     kind, true);
    }
    return 0;
}();

}  // namespace

}  // namespace ruzoruda::bench
