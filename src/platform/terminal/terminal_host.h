// Runs the program in the user's terminal: the real host.
#pragma once

namespace ruzoruda {

// What runs in the terminal: the program itself, and what it does with its
// unsaved work when it is ended from outside (a hang-up, SIGTERM, SIGQUIT,
// running out of memory; the signal's number, 0 for memory). The rescue is
// called after the terminal has been put back; it may be null.
struct TerminalProgram {
    int (*Run)() = nullptr;
    void (*Rescue)(int signal_number) = nullptr;
    // For a real fault, inside its signal handler (see SetFaultRescue).
    void (*FaultRescue)(int signal_number) = nullptr;
};

// Sets up the terminal, runs the program and puts the terminal back on
// every way out. Returns the process exit code.
int RunInTerminal(const TerminalProgram& program);

}  // namespace ruzoruda
