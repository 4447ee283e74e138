/*
 * Keeps one process-wide copy of the terminal's modes and one buffer of restore bytes, so that the
 * orderly way out and the sudden ones (a fatal signal, std::terminate, exit) can each put the
 * terminal back. HaveSaved and RestoreFd tell what is still to be undone; the path that undoes it
 * clears them, and later ones find nothing to do. Other signals only leave a bit in Caught and a
 * byte in the pipe, which wakes a poll so that ordinary code can act on them.
 */
#include "platform/terminal_modes.h"

#include <fcntl.h>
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
struct termios Saved;
volatile sig_atomic_t HaveSaved = 0;

int PipeFds[2] = {-1, -1};
std::atomic<unsigned long> Caught{0};

// The last-resort restore must work inside a signal handler: a fixed buffer.
char RestoreBytes[256];
volatile sig_atomic_t RestoreLength = 0;
volatile sig_atomic_t RestoreFd = -1;

constexpr int NoticedSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::terminate_handler PreviousTerminate = nullptr;
bool AtExitRegistered = false;

void Notice(int sig) {
    int saved_errno = errno;
    // The bit goes in before the byte, so a reader woken by the pipe finds it set. SIGTERM, 15,
    // becomes 0x8000.
    Caught.fetch_or(1UL << sig);
    char byte = static_cast<char>(sig);
    // The pipe does not block: when it is full the byte is lost, but the bit still records the
    // signal.
    ssize_t ignored = write(PipeFds[1], &byte, 1);
    (void)ignored;
    errno = saved_errno;
}

void Fatal(int sig) {
    EmergencyRestore();
    // Raising again under the default action lets the process end by the original signal, so its
    // parent sees the true cause.
    signal(sig, SIG_DFL);
    raise(sig);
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
    // Entering twice without leaving must not save again: the copy would then hold raw modes, and
    // restoring it would leave the terminal raw.
    if (!HaveSaved) {
        Saved = t;
        HaveSaved = 1;
    }
    ReapplyRawMode();
    return true;
}

void ReapplyRawMode() {
    if (!HaveSaved) return;
    struct termios t = Saved;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(TtyFd, TCSADRAIN, &t);
}

void LeaveRawMode() {
    if (!HaveSaved) return;
    tcsetattr(TtyFd, TCSADRAIN, &Saved);
    HaveSaved = 0;
}

void InstallSignalHandlers() {
    // Close-on-exec from the start: a program run from the editor must not
    // hold our wake-up pipe.
    if (PipeFds[0] < 0) {
        if (pipe2(PipeFds, O_CLOEXEC | O_NONBLOCK) != 0) PipeFds[0] = PipeFds[1] = -1;
    }
    Caught = 0;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a write blocked on a stuck terminal returns, so that an
    // ending signal is noticed.
    sa.sa_handler = Notice;
    for (int sig : NoticedSignals) sigaction(sig, &sa, nullptr);
    sa.sa_handler = Fatal;
    sa.sa_flags = SA_RESETHAND;
    for (int sig : FatalSignals) sigaction(sig, &sa, nullptr);
    PreviousTerminate = std::set_terminate(OnTerminate);
    if (!AtExitRegistered) {
        std::atexit(OnExit);
        AtExitRegistered = true;
    }
}

void RemoveSignalHandlers() {
    for (int sig : NoticedSignals) signal(sig, SIG_DFL);
    for (int sig : FatalSignals) signal(sig, SIG_DFL);
    std::set_terminate(PreviousTerminate);
}

int SignalPipe() { return PipeFds[0]; }

unsigned long TakeCaughtSignals() {
    char drain[64];
    // Drain first, take the bits second. The other way round, a signal arriving in between would
    // lose its byte while its bit stayed set, and no poll would wake for it.
    while (PipeFds[0] >= 0 && read(PipeFds[0], drain, sizeof drain) > 0) {
    }
    return Caught.exchange(0);
}

bool EndingSignalCaught() {
    unsigned long mask = (1UL << SIGTERM) | (1UL << SIGHUP) | (1UL << SIGINT) | (1UL << SIGQUIT);
    return (Caught.load() & mask) != 0;
}

void SetEmergencyRestore(int fd, const std::string& bytes) {
    size_t n = bytes.size() < sizeof RestoreBytes ? bytes.size() : sizeof RestoreBytes;
    std::memcpy(RestoreBytes, bytes.data(), n);
    RestoreLength = static_cast<sig_atomic_t>(n);
    // Set last, because a descriptor of 0 or more arms EmergencyRestore, which needs the bytes and
    // length in place.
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
    if (HaveSaved) {
        // TCSANOW, unlike the TCSADRAIN of LeaveRawMode, does not wait for output to drain, which
        // might never happen here.
        tcsetattr(TtyFd, TCSANOW, &Saved);
        HaveSaved = 0;
    }
}

void ClearEmergencyRestore() {
    RestoreFd = -1;
    RestoreLength = 0;
}

}  // namespace ruzoruda
