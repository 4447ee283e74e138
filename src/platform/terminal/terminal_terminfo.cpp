/*
 * Answers capability queries from the terminfo entry that TerminfoLoad reads; until a load
 * succeeds, each query gives its "lacks it" value.
 */
#include "platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace ruzoruda {

namespace {
bool Loaded = false;
}

bool TerminfoLoad() {
    int error = 0;
    // setupterm only reads the entry; it writes nothing and changes no mode.
    Loaded = setupterm(nullptr, STDOUT_FILENO, &error) == OK;
    return Loaded;
}

std::string TerminfoString(const char* name) {
    if (!Loaded) return "";
    char* value = tigetstr(const_cast<char*>(name));
    // Null means the capability is absent, (char*)-1 that the name is no string capability; both
    // become empty.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
    return value;
}

int TerminfoNumber(const char* name) {
    if (!Loaded) return -1;
    int value = tigetnum(const_cast<char*>(name));
    return value < 0 ? -1 : value;
}

bool TerminfoFlag(const char* name) { return Loaded && tigetflag(const_cast<char*>(name)) > 0; }

}  // namespace ruzoruda
