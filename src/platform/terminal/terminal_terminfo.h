// The terminal's terminfo entry, read through ncurses' tinfo. Kept to this
// one small file because term.h defines macros with everyday names.
#pragma once

#include <string>

namespace ruzoruda {

// Loads the entry for TERM; false when there is none (the host then relies
// on the forms every xterm-like terminal understands).
bool TerminfoLoad();

// A string capability, empty when the terminal lacks it.
std::string TerminfoString(const char* name);

// A numeric capability, -1 when the terminal lacks it.
int TerminfoNumber(const char* name);

// A boolean capability, false when the terminal lacks it.
bool TerminfoFlag(const char* name);

}  // namespace ruzoruda
