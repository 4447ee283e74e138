#include "platform/terminal/terminal_modes.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace ruzoruda {

namespace {

int TtyFd = -1;
struct termios Startup;  // the modes the terminal had when we first took it
volatile sig_atomic_t HaveStartup = 0;
volatile sig_atomic_t InRawMode = 0;

int PipeFds[2] = {-1, -1};
std::atomic<uint64_t> Caught[2] = {0, 0};
uint64_t EndingMask[2] = {0, 0};
pthread_t MainThread;

// The last-resort restore must work inside a signal handler: a fixed buffer.
char RestoreBytes[256];
volatile sig_atomic_t RestoreLength = 0;
volatile sig_atomic_t RestoreFd = -1;

constexpr int ControlSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
// The signals whose default action ends the process, the fatal ones aside;
// the real-time signals join them at run time.
constexpr int EndingSignals[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Ignored in effect: the write they stand for fails with EPIPE or EFBIG and
// says so. A handler rather than SIG_IGN, so that a child program gets
// them back at their default.
constexpr int QuietSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void (*volatile FaultRescue)(int) = nullptr;

std::terminate_handler PreviousTerminate = nullptr;
bool AtExitRegistered = false;

bool Valid(int sig) { return sig > 0 && sig < 128; }

template <typename F>
void ForEachEndingSignal(F f) {
    for (int sig : EndingSignals) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

void Notice(int sig) {
    int saved_errno = errno;
    if (Valid(sig)) Caught[sig / 64].fetch_or(uint64_t{1} << (sig % 64));
    char byte = static_cast<char>(sig);
    ssize_t ignored = write(PipeFds[1], &byte, 1);
    (void)ignored;
    // Only the main thread's blocked calls must end: a signal that landed
    // on another thread (the sound library's) is passed on to it.
    if (!pthread_equal(pthread_self(), MainThread)) pthread_kill(MainThread, sig);
    errno = saved_errno;
}

void Quiet(int) {}

// The messages of a real fault: written with write(2) alone.
void Say(const char* text) {
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void SayFault(int sig) {
    const char* what = sig == SIGSEGV  ? "SIGSEGV"
                       : sig == SIGBUS ? "SIGBUS"
                       : sig == SIGFPE ? "SIGFPE"
                       : sig == SIGILL ? "SIGILL"
                                       : "SIGABRT";
    Say("ruzoruda: ended by a fault (");
    Say(what);
    Say(")\n");
}

// A fault signal sent by someone (kill, sigqueue, tgkill from another
// process) is a request to end like SIGTERM: noticed, and the program ends
// in good order with its rescue. A real fault in this process (and abort())
// allows only async-signal-safe calls here: the terminal is put back, the
// program's fault rescue (written for this) runs, and the signal takes its
// course.
void Fatal(int sig, siginfo_t* info, void*) {
    bool self_raised = info->si_code == SI_TKILL && info->si_pid == getpid();
    // A signal another thread of ours passed on was noticed there already.
    bool passed_on = self_raised && Valid(sig) && (Caught[sig / 64].load() >> (sig % 64)) & 1;
    bool sent = info->si_code == SI_USER || info->si_code == SI_QUEUE || (info->si_code == SI_TKILL && !self_raised);
    if (sent || passed_on) {
        if (!passed_on || !pthread_equal(pthread_self(), MainThread)) Notice(sig);
        return;
    }
    EmergencyRestore();
    SayFault(sig);
    if (FaultRescue)
        FaultRescue(sig);
    else
        Say("ruzoruda: unsaved changes could not be rescued\n");
    signal(sig, SIG_DFL);
    raise(sig);  // a real fault comes again as the handler returns, now at the default
}

void OnTerminate() {
    EmergencyRestore();
    if (PreviousTerminate) PreviousTerminate();
    std::abort();
}

void OnExit() { EmergencyRestore(); }

}  // namespace

bool EnterRawMode(int fd) {
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return false;
    TtyFd = fd;
    if (!HaveStartup) {
        Startup = t;
        HaveStartup = 1;
    }
    InRawMode = 1;
    ReapplyRawMode();
    return true;
}

void ReapplyRawMode() {
    if (!HaveStartup || !InRawMode) return;
    struct termios t = Startup;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(TtyFd, TCSADRAIN, &t);
}

void LeaveRawMode(bool immediately) {
    if (!HaveStartup || !InRawMode) return;
    tcsetattr(TtyFd, immediately ? TCSANOW : TCSADRAIN, &Startup);
    InRawMode = 0;
}

void InstallSignalHandlers() {
    // Close-on-exec from the start: a program run from the editor must not
    // hold our wake-up pipe.
    if (PipeFds[0] < 0) {
        if (pipe2(PipeFds, O_CLOEXEC | O_NONBLOCK) != 0) PipeFds[0] = PipeFds[1] = -1;
    }
    MainThread = pthread_self();
    Caught[0] = Caught[1] = 0;
    EndingMask[0] = EndingMask[1] = 0;
    ForEachEndingSignal([](int sig) {
        if (Valid(sig)) EndingMask[sig / 64] |= uint64_t{1} << (sig % 64);
    });
    // Sent from outside, the fault signals end the program as the others do.
    for (int sig : FatalSignals) EndingMask[sig / 64] |= uint64_t{1} << (sig % 64);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a read or write blocked on a stuck terminal or file
    // returns, so that an ending signal is noticed.
    sa.sa_handler = Notice;
    for (int sig : ControlSignals) sigaction(sig, &sa, nullptr);
    ForEachEndingSignal([&sa](int sig) { sigaction(sig, &sa, nullptr); });
    sa.sa_handler = Quiet;
    sa.sa_flags = SA_RESTART;
    for (int sig : QuietSignals) sigaction(sig, &sa, nullptr);
    sa.sa_handler = nullptr;
    sa.sa_sigaction = Fatal;
    sa.sa_flags = SA_SIGINFO;
    for (int sig : FatalSignals) sigaction(sig, &sa, nullptr);
    PreviousTerminate = std::set_terminate(OnTerminate);
    if (!AtExitRegistered) {
        std::atexit(OnExit);
        AtExitRegistered = true;
    }
}

void RemoveSignalHandlers() {
    for (int sig : ControlSignals) signal(sig, SIG_DFL);
    ForEachEndingSignal([](int sig) { signal(sig, SIG_DFL); });
    for (int sig : QuietSignals) signal(sig, SIG_DFL);
    for (int sig : FatalSignals) signal(sig, SIG_DFL);
    std::set_terminate(PreviousTerminate);
}

void SetFaultRescue(void (*rescue)(int)) { FaultRescue = rescue; }

int SignalPipe() { return PipeFds[0]; }

void DrainSignalPipe() {
    char drain[64];
    while (PipeFds[0] >= 0 && read(PipeFds[0], drain, sizeof drain) > 0) {
    }
}

SignalSet TakeCaughtSignals() {
    DrainSignalPipe();
    SignalSet set;
    set.Bits[0] = Caught[0].exchange(0);
    set.Bits[1] = Caught[1].exchange(0);
    return set;
}

bool EndingSignalCaught() { return (Caught[0].load() & EndingMask[0]) != 0 || (Caught[1].load() & EndingMask[1]) != 0; }

bool IsEndingSignal(int sig) { return Valid(sig) && (EndingMask[sig / 64] >> (sig % 64)) & 1; }

void SetEmergencyRestore(int fd, const std::string& bytes) {
    size_t n = bytes.size() < sizeof RestoreBytes ? bytes.size() : sizeof RestoreBytes;
    std::memcpy(RestoreBytes, bytes.data(), n);
    RestoreLength = static_cast<sig_atomic_t>(n);
    RestoreFd = fd;
}

void EmergencyRestore() {
    if (RestoreFd >= 0 && RestoreLength > 0) {
        // Never block here: the terminal may be gone.
        int fd = RestoreFd;
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        ssize_t ignored = write(fd, RestoreBytes, static_cast<size_t>(RestoreLength));
        (void)ignored;
        if (flags >= 0) fcntl(fd, F_SETFL, flags);
    }
    RestoreFd = -1;
    if (HaveStartup && InRawMode) {
        tcsetattr(TtyFd, TCSANOW, &Startup);
        InRawMode = 0;
    }
}

void ClearEmergencyRestore() {
    RestoreFd = -1;
    RestoreLength = 0;
}

}  // namespace ruzoruda
