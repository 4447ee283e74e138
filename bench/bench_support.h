// Shared by the benchmark files: a quiet host, the test inputs, running the
// program's binaries as children (optionally in a pseudo-terminal, with their
// peak memory taken as they exit), and the budget summary printed at the end
// of a run.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace ruzoruda::bench {

// A host that never waits and never sounds: the interpreter's inputs here
// carry no bells or music, and Present has nothing to show.
struct QuietHost : Host {
    uint64_t Now = 0;
    void Present() override {}
    void WaitForInput(int) override {}
    void Sleep(int ms) override { Now += static_cast<uint64_t>(ms); }
    void Tone(int) override {}
    uint64_t NowMs() override { return Now; }
};

// The machine as a fresh program finds it: blank screen, full window,
// cursor home, empty key buffer and pool.
inline void ResetMachine(Host& host) { PowerOnMachine(host); }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The names of the corpus screens (*.ANS), in name order; none when the
// corpus folder is missing.
inline std::vector<std::string> CorpusScreenNames() {
    std::vector<std::string> names;
    if (DIR* d = opendir(RUZORUDA_CORPUS_DIR)) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ANS") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One corpus screen, cut at its SUB as the loader does.
inline std::string CorpusScreen(const std::string& name) {
    std::string bytes = ReadFile(std::string(RUZORUDA_CORPUS_DIR) + "/" + name);
    if (auto sub = bytes.find('\x1a'); sub != std::string::npos) bytes.resize(sub);
    return bytes;
}

// The corpus screens in name order, each cut at its SUB as the loader does.
inline std::vector<std::string> CorpusScreens() {
    std::vector<std::string> screens;
    for (const auto& name : CorpusScreenNames()) screens.push_back(CorpusScreen(name));
    return screens;
}

// Drops what would make a player wait: BEL bytes and ANSI music strings
// (ESC [ M up to its terminator).
inline std::string WithoutBellsOrMusic(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x07') continue;
        if (bytes.compare(i, 3, "\x1b[M") == 0) {
            size_t end = bytes.find_first_of(std::string("\x03\x0e", 2), i + 3);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        out += bytes[i];
    }
    return out;
}

// unit over and over, until there are at least size bytes (none of an
// empty unit).
inline std::string Repeated(const std::string& unit, size_t size) {
    std::string out;
    if (unit.empty()) return out;
    while (out.size() < size) out += unit;
    return out;
}

// Whole corpus screens, each starting from a cleared screen, repeated up to
// at least size bytes.
inline std::string CorpusFileOfSize(size_t size) {
    std::string one;
    for (const auto& screen : CorpusScreens()) one += "\x1b[0m\x1b[2J" + WithoutBellsOrMusic(screen);
    return Repeated(one, size);
}

// A scratch directory under TMPDIR, removed with its files at exit.
struct TempDir {
    std::string Path;
    TempDir() {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/ruzoruda-bench-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) Path = buf.data();
    }
    ~TempDir() {
        if (Path.empty()) return;
        if (DIR* d = opendir(Path.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..") unlink((Path + "/" + name).c_str());
            }
            closedir(d);
        }
        rmdir(Path.c_str());
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string full = Path + "/" + name;
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }
};

inline TempDir& BenchDir() {
    static TempDir dir;
    return dir;
}

// The corpus screens without bells or music, repeated to 1 MB, so that a
// converter's figure is its own work and not the speaker's waits.
inline const std::string& MegabyteScreenFile() {
    static const std::string path = BenchDir().Write("MEGABYTE.ANS", CorpusFileOfSize(1 << 20));
    return path;
}

inline std::string BinaryPath(const char* name) { return std::string(RUZORUDA_BINARY_DIR) + "/" + name; }

inline bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The path of a program of the build, or empty (the benchmark marked
// skipped) when it has not been built.
inline std::string BuiltProgram(benchmark::State& state, const char* name) {
    std::string path = BinaryPath(name);
    if (IsExecutable(path)) return path;
    state.SkipWithError((std::string(name) + " is not built").c_str());
    return "";
}

// ---- Running a child ----------------------------------------------------

// What happened to one child run.
struct ChildRun {
    bool Started = false;
    bool Exited = false;  // ended by itself (not killed by us)
    int ExitCode = -1;
    double FirstByteMs = -1;  // from fork to the first byte it wrote (pty runs)
    double MarkerMs = -1;     // from fork to the first sight of the marker text
    long PeakRssKb = -1;      // VmHWM as it exited: its own resident peak
    long AnonRssKb = -1;      // RssAnon as it exited: its private memory
    long FileRssKb = -1;      // RssFile as it exited: pages of its files, shared libraries among them
    long Wait4MaxRssKb = -1;  // ru_maxrss from wait4
    std::string Output;       // what it wrote to the pty
};

// One step of a pty conversation: wait for text (or for a pause of quiet
// output), then send bytes.
struct PtyStep {
    std::string WaitFor;  // empty: no wait
    int QuietMs = 0;      // then wait until output has been quiet this long
    std::string Send;
};

struct ChildOptions {
    std::vector<std::string> Args;  // Args[0] is the program path
    std::string WorkDir;
    bool UsePty = false;
    bool Trace = false;          // stop it at exit to read its peak memory
    std::string Marker;          // pty: note when this text first appears
    bool StopAtMarker = false;   // pty: kill it once the marker was seen
    std::vector<PtyStep> Steps;  // pty: the conversation
    int TimeoutMs = 10000;
};

// A "Field:   N kB" line of /proc/PID/status, or -1.
inline long ReadStatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0 && line.size() > field.size() && line[field.size()] == ':')
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

inline long ReadPeakRssKb(pid_t pid) { return ReadStatusKb(pid, "VmHWM"); }

inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs a child to its end. Its peak memory is read from /proc at the
// moment it exits (ptrace's exit stop), because the ru_maxrss that wait4
// reports also counts the resident set it inherited from this process at
// fork, which here is the benchmark's own, libvterm and buffers included.
inline ChildRun RunChild(const ChildOptions& options) {
    ChildRun run;
    std::vector<char*> argv;
    for (const auto& a : options.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    auto start = std::chrono::steady_clock::now();
    int master = -1;
    pid_t pid;
    if (options.UsePty) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&master, nullptr, nullptr, &size);
    } else {
        pid = fork();
    }
    if (pid < 0) return run;
    if (pid == 0) {
        if (!options.UsePty) {
            int null_fd = open("/dev/null", O_RDWR);
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        if (!options.WorkDir.empty() && chdir(options.WorkDir.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        if (options.Trace) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    run.Started = true;

    bool traced = false;
    if (options.Trace) {
        int status = 0;
        // The exec stop comes first.
        if (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            traced = true;
        }
    }

    size_t step = 0;
    auto step_since = std::chrono::steady_clock::now();
    auto last_output = std::chrono::steady_clock::now();
    bool killed = false;
    bool ended = false;
    int status = 0;
    rusage usage{};
    while (!ended) {
        if (master >= 0) {
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, 2) > 0) {
                char buf[8192];
                ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) {
                    if (run.FirstByteMs < 0) run.FirstByteMs = MsSince(start);
                    run.Output.append(buf, static_cast<size_t>(n));
                    last_output = std::chrono::steady_clock::now();
                    if (run.MarkerMs < 0 && !options.Marker.empty() &&
                        run.Output.find(options.Marker) != std::string::npos) {
                        run.MarkerMs = MsSince(start);
                        if (options.StopAtMarker) {
                            kill(pid, SIGKILL);
                            killed = true;
                        }
                    }
                } else {
                    close(master);
                    master = -1;
                }
            }
            if (!killed && step < options.Steps.size()) {
                const PtyStep& s = options.Steps[step];
                bool seen = s.WaitFor.empty() || run.Output.find(s.WaitFor) != std::string::npos;
                bool quiet = MsSince(last_output) >= s.QuietMs && MsSince(step_since) >= s.QuietMs;
                if (seen && quiet) {
                    if (!s.Send.empty()) {
                        ssize_t sent = write(master, s.Send.data(), s.Send.size());
                        (void)sent;  // a child that has gone shows up as its exit below
                    }
                    ++step;
                    step_since = std::chrono::steady_clock::now();
                }
            }
        } else {
            usleep(1000);
        }

        pid_t got;
        while ((got = wait4(pid, &status, WNOHANG | __WALL, &usage)) == pid) {
            if (WIFSTOPPED(status)) {
                int sig = WSTOPSIG(status);
                if (traced && sig == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
                    run.PeakRssKb = ReadPeakRssKb(pid);
                    run.AnonRssKb = ReadStatusKb(pid, "RssAnon");
                    run.FileRssKb = ReadStatusKb(pid, "RssFile");
                    sig = 0;
                }
                if (sig == SIGTRAP) sig = 0;
                ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(sig)));
                continue;
            }
            ended = true;
            break;
        }
        if (!ended && !killed && MsSince(start) > options.TimeoutMs) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    if (master >= 0) close(master);
    run.Wait4MaxRssKb = usage.ru_maxrss;
    if (!killed && WIFEXITED(status)) {
        run.Exited = true;
        run.ExitCode = WEXITSTATUS(status);
    }
    return run;
}

// Runs a program to its end with its output to /dev/null: the milliseconds
// from its start to its exit, or -1 when it did not exit with status 0. It
// blocks in waitpid, so the figure carries no polling delay (RunChild above
// polls, which is too coarse for a 1 ms program). It is started with
// posix_spawn, which does not copy this process (the C library's vfork): a
// fork would first copy the page tables of the benchmark program itself,
// tens of megabytes of inputs and libvterm, which costs the child a few
// tenths of a millisecond that are neither program's and vary with what the
// benchmark holds at that moment.
inline double TimedRunMs(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double ms = MsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// ---- The budget summary --------------------------------------------------

// The figures a run measured, against their budgets, printed to stderr when
// the benchmark program ends (so that JSON output on stdout stays clean).
struct Figure {
    double Value = 0;
    double Budget = 0;     // 0: shown for information, no budget
    bool AtLeast = false;  // true: the value must reach the budget; false: stay under it
    std::string Unit;
};

struct BudgetReport {
    std::map<std::string, Figure> Figures;
    ~BudgetReport() {
        if (Figures.empty()) return;
        std::fprintf(stderr, "\nBudgets (figures from the last run of each benchmark):\n");
        for (const auto& [name, f] : Figures) {
            if (f.Budget <= 0) {
                std::fprintf(stderr, "  %-56s %10.2f %-3s  (no budget)\n", name.c_str(), f.Value, f.Unit.c_str());
                continue;
            }
            bool met = f.AtLeast ? f.Value >= f.Budget : f.Value < f.Budget;
            std::fprintf(stderr, "  %-56s %10.2f %-3s  budget %s %g %-3s  %s\n", name.c_str(), f.Value, f.Unit.c_str(),
                         f.AtLeast ? ">=" : "< ", f.Budget, f.Unit.c_str(), met ? "met" : "MISSED");
        }
    }
};

inline BudgetReport& Budgets() {
    static BudgetReport report;
    return report;
}

inline void ReportFigure(const std::string& name, double value, double budget, bool at_least, const std::string& unit) {
    Budgets().Figures[name] = Figure{value, budget, at_least, unit};
}

}  // namespace ruzoruda::bench
