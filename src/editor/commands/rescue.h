// What the program does with an unsaved page when the terminal goes away or
// it is told to end.
#pragma once

#include <string>

namespace ruzoruda {

// Handed to RunInTerminal, which calls it (outside any signal handler) after
// it has put the terminal back, so that its message lands in the user's own
// screen, and before it exits.
void RescueBeforeExit(int signal_number);

// Handed to RunInTerminal for a real fault (a crash), and called inside the
// signal handler: writes an unsaved page as RUZORUDA.RESCUE.ANS (or .1 ...)
// in the working directory, else /tmp, with async-signal-safe calls alone,
// and says where on standard error.
void RescueAfterFault(int signal_number);

// Saves an unsaved page as RUZORUDA.RESCUE.ANS (a number added when that
// exists, in exactly that case) in the working directory, else the home
// directory, else $TMPDIR, else /tmp. An existing file is never replaced.
// Returns the path written, or empty when nothing was unsaved or nothing
// could be written.
std::string RescueUnsavedPage();

}  // namespace ruzoruda
