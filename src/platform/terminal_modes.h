// The terminal's modes and the signals that can end or stop the program:
// raw mode in and out, a self-pipe that turns signals into input the host
// notices, and a last-resort restore for the paths that never return.
#pragma once

#include <string>

namespace ruzoruda {

// Saves the terminal's modes on fd and switches it to raw mode: no echo, no
// line editing, no signals or flow control from keys, no output processing.
bool EnterRawMode(int fd);
// Puts back the modes saved by EnterRawMode (a second call does nothing).
void LeaveRawMode();
// Reapplies raw mode after something else (a stop and continue) changed it.
void ReapplyRawMode();

// Catches SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP and SIGCONT
// into flags and a self-pipe, and makes the fatal signals, std::terminate and
// exit restore the terminal before the process goes.
void InstallSignalHandlers();
void RemoveSignalHandlers();

// The read end of the self-pipe, for poll().
int SignalPipe();

// The signals caught since the last call, as a bit mask (1 << signal).
unsigned long TakeCaughtSignals();
// True when an ending signal (TERM, HUP, INT, QUIT) is waiting to be handled.
bool EndingSignalCaught();

// The bytes that put the user's screen back (leave the alternate screen,
// show the cursor, mouse off); written by the last-resort restore.
void SetEmergencyRestore(int fd, const std::string& bytes);
// Restores the terminal at once if the program still has it; safe to call
// from a signal handler.
void EmergencyRestore();
// The program has handed the terminal back in good order.
void ClearEmergencyRestore();

}  // namespace ruzoruda
