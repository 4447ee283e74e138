// Runs the program in the user's terminal: the real host.
#pragma once

namespace ruzoruda {

// Sets up the terminal, runs RuzorudaMain and puts the terminal back on
// every way out. Returns the process exit code.
int RunInTerminal();

}  // namespace ruzoruda
