// The terminal's modes and the signals that can end or stop the program:
// raw mode in and out, a self-pipe that turns signals into input the host
// notices, and a last-resort restore for the paths that never return.
#pragma once

#include <cstdint>
#include <string>

namespace ruzoruda {

// Switches the terminal on fd to raw mode: no echo, no line editing, no
// signals or flow control from keys, no output processing. The modes the
// terminal had the first time are kept: they are the ones put back.
bool EnterRawMode(int fd);
// Puts back the modes of the first EnterRawMode, whatever changed them
// meanwhile (a child program that left the terminal raw, a stop). A second
// call does nothing. immediately: without waiting for output to drain (on
// the way out after a signal the terminal may not be reading).
void LeaveRawMode(bool immediately = false);
// Reapplies raw mode after something else (a stop and continue) changed it.
void ReapplyRawMode();

// Signals noticed into flags and a self-pipe: SIGWINCH, SIGTSTP, SIGCONT
// and every signal whose default would end the process (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals, ...). SIGPIPE
// and SIGXFSZ do nothing: the write fails and says why. The fatal signals,
// std::terminate and exit restore the terminal before the process goes.
void InstallSignalHandlers();
// Called inside the handler of a real fault, after the terminal is put
// back: must use async-signal-safe calls alone. None: the user is told
// that unsaved changes could not be rescued.
void SetFaultRescue(void (*rescue)(int signal_number));
void RemoveSignalHandlers();

// The read end of the self-pipe, for poll().
int SignalPipe();

// A set of signal numbers.
struct SignalSet {
    uint64_t Bits[2] = {0, 0};
    bool Has(int sig) const { return sig > 0 && sig < 128 && (Bits[sig / 64] >> (sig % 64)) & 1; }
    void Remove(int sig) {
        if (sig > 0 && sig < 128) Bits[sig / 64] &= ~(uint64_t{1} << (sig % 64));
    }
    bool Empty() const { return Bits[0] == 0 && Bits[1] == 0; }
};

// Empties the self-pipe, the signals themselves staying caught: for a wait
// that polls the pipe without handling what it wakes for.
void DrainSignalPipe();
// The signals caught since the last call.
SignalSet TakeCaughtSignals();
// True when a signal that ends the program is waiting to be handled.
bool EndingSignalCaught();
// True for the signals that end the program (all but WINCH, TSTP, CONT;
// the fault signals when sent by kill(2)).
bool IsEndingSignal(int sig);

// The bytes that put the user's screen back (leave the alternate screen,
// show the cursor, mouse off); written by the last-resort restore.
void SetEmergencyRestore(int fd, const std::string& bytes);
// Restores the terminal at once if the program still has it; safe to call
// from a signal handler.
void EmergencyRestore();
// The program has handed the terminal back in good order.
void ClearEmergencyRestore();

}  // namespace ruzoruda
