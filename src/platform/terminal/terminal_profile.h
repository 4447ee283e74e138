// What the host makes of the user's terminal: colours, character set,
// mouse, the modes it switches on while it runs and the bytes that switch
// them off again. Worked out from plain facts (the environment and the
// terminfo entry) so that every rule can be tested without a terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/terminal_output.h"

namespace ruzoruda {

// What the environment and terminfo say about the terminal.
struct TerminalFacts {
    std::string Term;         // TERM
    std::string ColorTerm;    // COLORTERM
    std::string Charset;      // RUZORUDA_CHARSET: "cp437", "utf8" or empty
    std::string EscDelay;     // ESCDELAY (milliseconds), empty when unset
    std::string Mouse;        // RUZORUDA_MOUSE: "off" keeps mouse reporting off
    bool OverSsh = false;     // SSH_CONNECTION or SSH_TTY is set
    bool HaveTerminfo = false;
    int Colors = -1;          // terminfo colors, -1 when absent
    bool HasBold = false;     // terminfo bold
    bool HasCursorStyle = false;  // terminfo Ss
    bool HasBackColorErase = false;  // terminfo bce
    bool HasMouse = false;        // terminfo kmous
    std::string EnterCa, LeaveCa;  // terminfo smcup, rmcup
    std::string PasteOn, PasteOff; // terminfo BE, BD (bracketed paste)
};

struct TerminalProfile {
    TerminalCaps Caps;
    bool Cp437Input = false;   // typed bytes are CP437, not UTF-8
    bool MouseCapable = false; // the terminal sends xterm's mouse reports
    bool Titles = false;       // OSC 2 window titles and xterm's title stack
                               // (EnterBytes pushes the user's title, LeaveBytes pops it)
    int EscWaitMs = 30;        // how long a lone Esc waits for the rest of a sequence
    std::string EnterBytes;    // alternate screen and the session's modes
    std::string LeaveBytes;    // everything back as it was; mouse reporting off
    std::string MouseOnBytes, MouseOffBytes;
};

// True for TERM names of the xterm-like families (xterm, screen, tmux,
// rxvt, kitty, foot, ...), which understand xterm's private modes.
bool XtermLikeTerm(std::string_view term);
// True for TERM names of terminals that speak code page 437 (syncterm and
// the ansi, pcansi and ansi.sys families).
bool Cp437Term(std::string_view term);

// The Esc wait for an ESCDELAY value: the default when unset or not a
// number (longer over SSH, where the bytes of one key can arrive apart),
// else the value kept within 5..1000 ms.
int EscWaitFor(std::string_view escdelay, bool over_ssh = false);

TerminalProfile ChooseTerminalProfile(const TerminalFacts& facts);

// The window title for a file name (only its last path component), as
// an OSC 2 sequence; an empty name gives the program's name alone. Control
// characters and malformed UTF-8 never reach the terminal.
std::string WindowTitleBytes(std::string_view file_name);

}  // namespace ruzoruda
