// What the host makes of the user's terminal: colours, character set,
// mouse, the modes it switches on while it runs and the bytes that switch
// them off again. Worked out from plain facts (the environment and the
// terminfo entry) so that every rule can be tested without a terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/terminal/terminal_output.h"

namespace ruzoruda {

// What the environment and terminfo say about the terminal.
struct TerminalFacts {
    std::string Term;       // TERM
    std::string ColorTerm;  // COLORTERM
    std::string Charset;    // RUZORUDA_CHARSET: "cp437", "utf8" or empty
    std::string EscDelay;   // ESCDELAY (milliseconds), empty when unset
    std::string Mouse;      // RUZORUDA_MOUSE: "off" keeps mouse reporting off
    bool OverSsh = false;   // SSH_CONNECTION or SSH_TTY is set
    bool HaveTerminfo = false;
    int Colors = -1;                 // terminfo colors, -1 when absent
    bool HasBold = false;            // terminfo bold
    bool HasCursorStyle = false;     // terminfo Ss
    bool HasBackColorErase = false;  // terminfo bce
    bool HasMouse = false;           // terminfo kmous
    std::string EnterCa, LeaveCa;    // terminfo smcup, rmcup
    std::string PasteOn, PasteOff;   // terminfo BE, BD (bracketed paste)
    std::string Music;               // RUZORUDA_MUSIC: "local", "terminal", "off" or empty
    bool InMultiplexer = false;      // TMUX or STY is set: the variables below are the outer terminal's
    // What terminals with 24-bit colour leave in the environment.
    std::string TermProgram;        // TERM_PROGRAM
    std::string LcTerminal;         // LC_TERMINAL (iTerm2 sets it; ssh passes LC_* on)
    bool WtSession = false;         // WT_SESSION (Windows Terminal)
    bool KittyWindow = false;       // KITTY_WINDOW_ID
    bool GhosttyResources = false;  // GHOSTTY_RESOURCES_DIR
    bool AlacrittyWindow = false;   // ALACRITTY_WINDOW_ID or ALACRITTY_SOCKET
    bool WeztermPane = false;       // WEZTERM_PANE or WEZTERM_EXECUTABLE
};

struct TerminalProfile {
    TerminalCaps Caps;
    bool Cp437Input = false;    // typed bytes are CP437, not UTF-8
    bool MouseCapable = false;  // the terminal sends xterm's mouse reports
    bool Titles = false;        // OSC 2 window titles and xterm's title stack
                                // (EnterBytes pushes the user's title, LeaveBytes pops it)
    int EscWaitMs = 30;         // how long a lone Esc waits for the rest of a sequence
    MusicRoute Music = MusicRoute::Local;
    // Nothing says whether the terminal has 24-bit colour: it is asked
    // (ColourQueryBytes) before the first frame.
    bool AskTrueColor = false;
    std::string EnterBytes;  // alternate screen and the session's modes
    std::string LeaveBytes;  // everything back as it was; mouse reporting off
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

// True when TERM or the environment names a terminal known to show 24-bit
// colour (kitty, ghostty, alacritty, foot, wezterm, Windows Terminal,
// iTerm2): they have it even where COLORTERM did not come along (ssh does
// not pass it on).
bool KnownTrueColorTerminal(const TerminalFacts& facts);

// Where a file's music goes: RUZORUDA_MUSIC when it names a route; else
// the terminal when it plays ANSI music itself (SyncTERM); else, over SSH,
// nowhere (the speaker is the server's), and the speaker here otherwise.
MusicRoute ChooseMusicRoute(const TerminalFacts& facts);

// The window title for a file name (only its last path component), as
// an OSC 2 sequence; an empty name gives the program's name alone, and
// unsaved changes add " *". Control characters and malformed UTF-8 never
// reach the terminal.
std::string WindowTitleBytes(std::string_view file_name, bool unsaved = false);

// The question whether the terminal shows 24-bit colour: XTGETTCAP for
// RGB and Tc, a direct colour set and read back with DECRQSS, and a
// primary device-attributes request whose answer ends the replies.
std::string ColourQueryBytes();

// Reading the terminal's answers to ColourQueryBytes out of its input.
struct ColourQueryScan {
    std::string Held;        // the start of a reply not complete yet
    bool TrueColor = false;  // a reply said yes
    bool Ended = false;      // the device attributes came: no reply follows
};
// Takes the replies out of bytes (with what was held before) and returns
// the rest, the user's keys, in order. A lone Esc or an unfinished reply at
// the end is held for the next call; ColourQueryRelease gives it back.
std::string ScanColourReplies(ColourQueryScan& scan, std::string_view bytes);
std::string ColourQueryRelease(ColourQueryScan& scan);

}  // namespace ruzoruda
