// ruzoruda-convert as a whole process against the smallest libvterm player
// (bench/vterm_player.cpp) and the one-pass floor as a program of its own
// (bench/floor_player.cpp), on the same files. Every program is timed from
// its spawn to its exit; a round runs each once, in an order shuffled round
// by round; the figures are the medians of the rounds.
//
// - process/one_screen/NAME: each corpus screen, cut at its SUB, without
//   bells or music, the job users run: the converter's --to json against
//   the libvterm player.
// - process/1MB, 10MB, 100MB: the corpus screens repeated to that size.
// - process/family/X: about 1 MB of each input family of the in-process
//   benchmark (input_families.h), net of process start: each program is
//   also timed on an empty file and its median there taken off. "Ours" is
//   --to tones, which plays the whole file and writes only its sound (none
//   in these inputs), so it does the floor's work and no more; --to json,
//   which also keeps the page and writes it, is shown beside it for scale.

#include <benchmark/benchmark.h>

#include <random>

#include "bench_support.h"
#include "input_families.h"

namespace ruzoruda::bench {
namespace {

const std::string& FileOfMegabytes(int megabytes) {
    static std::map<int, std::string> paths;
    std::string& path = paths[megabytes];
    if (path.empty()) {
        std::string bytes = CorpusFileOfSize(static_cast<size_t>(megabytes) << 20);
        if (!bytes.empty()) path = BenchDir().Write("CORPUS" + std::to_string(megabytes) + "MB.ANS", bytes);
    }
    return path;
}

// One corpus screen without bells or music, under its own name (which
// says it is ANSI, as the loader reads the name), so that neither program
// has a tune or a chime to skip.
const std::string& OneScreenFile(const std::string& name) {
    static std::map<std::string, std::string> paths;
    std::string& path = paths[name];
    if (path.empty()) {
        std::string bytes = WithoutBellsOrMusic(CorpusScreen(name));
        if (!bytes.empty()) path = BenchDir().Write(name, bytes);
    }
    return path;
}

// Runs every command once a round, rounds times (or, given seconds, more
// rounds up to max_rounds while the rounds so far took less than that), and
// gives each one's median. Each round runs the commands in an order of its
// own, shuffled from a fixed seed, so that no command always follows the
// same one: a short run that comes right after a long one (libvterm on a
// megabyte) is slower, and with a fixed order that would always fall on the
// same command. Empty after a failed run, the benchmark marked with the
// failure.
std::vector<double> MedianRuns(benchmark::State& state, const std::vector<std::vector<std::string>>& commands,
                               int rounds, double seconds = 0, int max_rounds = 0, int* rounds_run = nullptr) {
    const size_t count = commands.size();
    std::vector<std::vector<double>> times(count);
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    std::mt19937 shuffle(28);
    const auto start = std::chrono::steady_clock::now();
    int round = 0;
    for (; round < rounds || (round < max_rounds && MsSince(start) < seconds * 1e3); ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (const size_t which : order) {
            double ms = TimedRunMs(commands[which]);
            if (ms < 0) {
                std::string program = commands[which][0].substr(commands[which][0].rfind('/') + 1);
                state.SkipWithError((program + " failed on " + commands[which].back()).c_str());
                return {};
            }
            times[which].push_back(ms);
        }
    }
    if (rounds_run) *rounds_run = round;
    std::vector<double> medians;
    for (const auto& runs : times) medians.push_back(Median(runs));
    return medians;
}

// ruzoruda-convert --to json against the libvterm player on file: the
// counters, and libvterm's median time over ours (negative when skipped).
double OursAgainstLibvterm(benchmark::State& state, const std::string& ours, const std::string& theirs,
                           const std::string& file, int rounds) {
    std::vector<double> medians;
    for (auto _ : state) medians = MedianRuns(state, {{ours, "--to", "json", file}, {theirs, file}}, rounds);
    if (medians.empty()) return -1;
    const double ratio = medians[0] > 0 ? medians[1] / medians[0] : 0;
    state.counters["ruzoruda_ms"] = medians[0];
    state.counters["libvterm_ms"] = medians[1];
    state.counters["x_libvterm"] = ratio;
    return ratio;
}

void BM_Process(benchmark::State& state, int megabytes, int rounds) {
    std::string ours = BuiltProgram(state, "ruzoruda-convert");
    std::string theirs = BuiltProgram(state, "bench/vterm-player");
    if (ours.empty() || theirs.empty()) return;
    const std::string& file = FileOfMegabytes(megabytes);
    if (file.empty()) {
        state.SkipWithError("the corpus folder is missing");
        return;
    }
    const double ratio = OursAgainstLibvterm(state, ours, theirs, file, rounds);
    if (ratio < 0) return;
    ReportFigure("whole process vs libvterm player, " + std::to_string(megabytes) + " MB of corpus screens", ratio, 0,
                 true, "x");
}

// The worst ratio over the screens measured so far in this run.
double WorstOneScreen = 0;
int OneScreensMeasured = 0;

void BM_OneScreen(benchmark::State& state, std::string name, int rounds) {
    std::string ours = BuiltProgram(state, "ruzoruda-convert");
    std::string theirs = BuiltProgram(state, "bench/vterm-player");
    if (ours.empty() || theirs.empty()) return;
    const std::string& file = name.empty() ? name : OneScreenFile(name);
    if (file.empty()) {
        state.SkipWithError(name.empty() ? "the corpus folder is missing" : "the screen is empty");
        return;
    }
    const double ratio = OursAgainstLibvterm(state, ours, theirs, file, rounds);
    if (ratio < 0) return;
    // Ours at most 0.8 of libvterm's time: its time at least 1.25 x ours,
    // on every screen.
    ReportFigure("whole process vs libvterm player, one screen, " + name, ratio, 1.25, true, "x");
    WorstOneScreen = OneScreensMeasured++ ? std::min(WorstOneScreen, ratio) : ratio;
    ReportFigure("whole process vs libvterm player, one screen, the worst", WorstOneScreen, 1.25, true, "x");
}

// A family's file: about a megabyte of its bytes (the corpus, 31 KB, over
// and over), named .AVT so that the converter plays AVATAR codes, as the
// in-process benchmark does.
const std::string& FamilyFile(int kind) {
    static std::string paths[Kinds];
    std::string& path = paths[kind];
    if (path.empty()) {
        const std::string& bytes = Input(kind);
        if (bytes.empty()) return path;
        path = BenchDir().Write(std::string(KindNames[kind]) + ".AVT", Repeated(bytes, InputSize));
    }
    return path;
}

const std::string& EmptyFile() {
    static const std::string path = BenchDir().Write("EMPTY.AVT", "");
    return path;
}

void BM_Family(benchmark::State& state, int kind, int rounds) {
    std::string ours = BuiltProgram(state, "ruzoruda-convert");
    std::string floor = BuiltProgram(state, "bench/floor-player");
    std::string theirs = BuiltProgram(state, "bench/vterm-player");
    if (ours.empty() || floor.empty() || theirs.empty()) return;
    const std::string& file = FamilyFile(kind);
    if (file.empty()) {
        state.SkipWithError("the corpus folder is missing");
        return;
    }
    const std::string& empty = EmptyFile();
    const bool with_libvterm = HasYardsticks(kind);
    std::vector<std::vector<std::string>> commands = {
        {ours, "--to", "tones", file},  {ours, "--to", "json", file},  {floor, file},
        {ours, "--to", "tones", empty}, {ours, "--to", "json", empty}, {floor, empty}};
    if (with_libvterm) {
        commands.push_back({theirs, file});
        commands.push_back({theirs, empty});
    }
    std::vector<double> medians;
    // A net figure is the difference of two medians of a few milliseconds
    // each: the cheap families get more rounds, up to about 10 s of them.
    int rounds_run = 0;
    for (auto _ : state) medians = MedianRuns(state, commands, rounds, 10.0, 201, &rounds_run);
    if (medians.empty()) return;
    const double tones_net = medians[0] - medians[3], json_net = medians[1] - medians[4],
                 floor_net = medians[2] - medians[5];
    const double megabytes = static_cast<double>(ReadFile(file).size()) / 1e6;
    state.counters["tones_ms"] = medians[0];
    state.counters["start_ms"] = medians[3];
    state.counters["tones_net_ms"] = tones_net;
    state.counters["json_net_ms"] = json_net;
    state.counters["floor_net_ms"] = floor_net;
    state.counters["floor_start_ms"] = medians[5];
    state.counters["rounds"] = rounds_run;
    const std::string name = KindNames[kind];
    const std::string what = "whole process net of start, ";
    if (floor_net > 0) {
        state.counters["floor_x"] = tones_net / floor_net;
        state.counters["json_floor_x"] = json_net / floor_net;
        // The floor does not play the AVATAR control-code families (it takes a
        // repeat of LF for 255 glyphs): there the ratio is for scale only.
        ReportFigure(what + "tones / floor, " + name, tones_net / floor_net, HasYardsticks(kind) ? 1.5 : 0, false, "x");
        ReportFigure(what + "json / floor, " + name, json_net / floor_net, 0, false, "x");
    }
    if (with_libvterm) {
        const double libvterm_net = medians[6] - medians[7];
        state.counters["libvterm_net_ms"] = libvterm_net;
        state.counters["libvterm_start_ms"] = medians[7];
        if (tones_net > 0) {
            state.counters["x_libvterm"] = libvterm_net / tones_net;
            ReportFigure(what + "libvterm / tones, " + name, libvterm_net / tones_net, LibvtermKnows(kind) ? 3.0 : 0,
                         true, "x");
        }
    } else if (tones_net > 0) {
        ReportFigure(what + "tones MB/s, " + name, megabytes / (tones_net / 1e3), kind == LfPatterns ? 20.0 : 5.0, true,
                     "MB/s");
    }
}

[[maybe_unused]] const int Registered = [] {
    std::vector<std::string> screens = CorpusScreenNames();
    if (screens.empty()) screens.push_back("");
    for (const std::string& name : screens)
        benchmark::RegisterBenchmark((name.empty() ? "process/one_screen" : "process/one_screen/" + name).c_str(),
                                     BM_OneScreen, name, 201)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    const struct {
        const char* Name;
        int Megabytes, Rounds;
    } runs[] = {{"process/1MB", 1, 21}, {"process/10MB", 10, 5}, {"process/100MB", 100, 3}};
    for (const auto& run : runs)
        benchmark::RegisterBenchmark(run.Name, BM_Process, run.Megabytes, run.Rounds)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    for (int kind = 0; kind < Kinds; ++kind)
        benchmark::RegisterBenchmark((std::string("process/family/") + KindNames[kind]).c_str(), BM_Family, kind, 21)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
}  // namespace ruzoruda::bench
