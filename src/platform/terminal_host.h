// Runs the program in the user's terminal: the real host.
#pragma once

namespace ruzoruda {

// Sets up the terminal, runs RuzorudaMain and puts the terminal back on
// every way out. Returns the process exit code.
int RunInTerminal();

// The same around another program than the editor (for tests of the host's
// own ways out).
int RunInTerminalWith(int (*program)());

}  // namespace ruzoruda
