// Running a child program: fork and exec, no command string and no shell in
// between, so nothing in the path or the tail is ever parsed by a shell. The
// terminal is handed to the child for the time it runs, and this program
// waits for it, ignoring the keyboard's interrupt and quit signals meanwhile
// (they are the child's to act on).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_run.h"
#include "platform/host.h"
#include "platform/terminal/terminal_modes.h"

extern char** environ;

namespace ruzoruda {

namespace {

std::string FrontBlock;
int RunError = 0;

std::string_view EntryName(std::string_view entry) {
    size_t equals = entry.find('=');
    return equals == std::string_view::npos ? entry : entry.substr(0, equals);
}

std::vector<std::string> SplitTail(const std::string& tail) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && tail[i] == ' ') ++i;
        size_t start = i;
        while (i < tail.size() && tail[i] != ' ') ++i;
        if (i > start) words.push_back(tail.substr(start, i - start));
    }
    return words;
}

// Signal dispositions put aside while a child runs, and put back after.
struct SavedSignals {
    struct sigaction Interrupt, Quit, Child;
};

SavedSignals IgnoreKeyboardSignals() {
    SavedSignals saved;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved.Interrupt);
    sigaction(SIGQUIT, &ignore, &saved.Quit);
    // waitpid needs the child's status: SIGCHLD must not be ignored now.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, &saved.Child);
    return saved;
}

void RestoreSignals(const SavedSignals& saved) {
    sigaction(SIGINT, &saved.Interrupt, nullptr);
    sigaction(SIGQUIT, &saved.Quit, nullptr);
    sigaction(SIGCHLD, &saved.Child, nullptr);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(char* const* argv, char** envp, int error_pipe) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGCHLD, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    environ = envp;
    execvp(argv[0], argv);
    int error = errno;
    ssize_t ignored = write(error_pipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// An interactive shell may take the terminal for a process group of its
// own; when it leaves it behind, take it back.
void ReclaimTerminal(bool was_foreground) {
    if (!was_foreground || !isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp()) return;
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &saved);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigaction(SIGTTOU, &saved, nullptr);
}

// Waits for the child to end. A signal that ends this program is acted on
// at once, not when the child is gone: the host rescues the page then (a
// service manager's SIGKILL after its grace period must not lose it).
void WaitForChild(pid_t child) {
    int child_fd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool told = false;
    for (;;) {
        int status;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        if (!told && EndingSignalCaught()) {
            told = true;
            int pass_on = CurrentHost ? CurrentHost->EndingSignalDuringChild() : 0;
            if (pass_on) kill(child, pass_on);
        }
        DrainSignalPipe();
        // Without a process descriptor (an old kernel) the child's end is
        // looked for every tenth of a second.
        struct pollfd fds[2] = {{child_fd, POLLIN, 0}, {SignalPipe(), POLLIN, 0}};
        poll(fds, 2, child_fd >= 0 ? -1 : 100);
    }
    if (child_fd >= 0) close(child_fd);
}

}  // namespace

void ReplaceEnvironmentBlock(std::string_view block) { FrontBlock.assign(block); }

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> entries;
    for (size_t start = 0; start < FrontBlock.size();) {
        size_t end = FrontBlock.find('\0', start);
        if (end == std::string::npos) end = FrontBlock.size();
        if (end > start) entries.push_back(FrontBlock.substr(start, end - start));
        start = end + 1;
    }
    const size_t front = entries.size();
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view name = EntryName(*entry);
        bool shadowed = false;
        for (size_t i = 0; i < front && !shadowed; ++i) shadowed = EntryName(entries[i]) == name;
        if (!shadowed) entries.emplace_back(*entry);
    }
    return entries;
}

int LastRunError() { return RunError; }

bool RunProgram(const std::string& path, const std::string& tail) {
    RunError = ENOENT;
    if (path.empty()) return false;
    // Everything the child needs is built before the fork.
    std::vector<std::string> words = SplitTail(tail);
    words.insert(words.begin(), path);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) {
        RunError = errno;
        return false;
    }
    const bool was_foreground = isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
    SavedSignals saved = IgnoreKeyboardSignals();
    if (CurrentHost) {
        CurrentHost->Present();
        CurrentHost->SuspendForChild();
    }
    pid_t child = fork();
    if (child == 0) ExecChild(argv.data(), envp.data(), error_pipe[1]);
    RunError = child > 0 ? 0 : errno;
    close(error_pipe[1]);
    bool started = child > 0;
    if (started) {
        // The pipe closes unread when exec succeeds; it carries errno when
        // it fails.
        int error = 0;
        ssize_t n;
        do {
            n = read(error_pipe[0], &error, sizeof error);
        } while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof error)) {
            started = false;
            RunError = error;
        }
        WaitForChild(child);
    }
    close(error_pipe[0]);
    ReclaimTerminal(was_foreground);
    if (CurrentHost) CurrentHost->ResumeAfterChild();
    RestoreSignals(saved);
    return started;
}

}  // namespace ruzoruda
