#include "platform/terminal/terminal_profile.h"

#include <cstdlib>

#include "platform/utf8.h"

namespace ruzoruda {

namespace {

constexpr int DefaultEscWaitMs = 30;
// Over a network link one Alt key's Esc and letter can arrive tens of
// milliseconds apart; a human's Esc followed by a key is slower still.
constexpr int SshEscWaitMs = 120;
constexpr int ShortestEscWaitMs = 5, LongestEscWaitMs = 1000;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A family name followed by nothing, or by "-" or "." and a variant.
bool InFamily(std::string_view term, std::string_view family) {
    if (!StartsWith(term, family)) return false;
    return term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.';
}

// Terminals without a terminfo entry here (new ones, or reached over SSH)
// still tell their family by name; these are families that all have colour.
bool ColourFamilyTerm(std::string_view term) {
    return XtermLikeTerm(term) || Cp437Term(term) || InFamily(term, "linux") || InFamily(term, "putty") ||
           InFamily(term, "cygwin") || InFamily(term, "mintty") || InFamily(term, "ms-terminal") ||
           InFamily(term, "iterm2") || InFamily(term, "ghostty");
}

bool DeclaresTrueColor(const TerminalFacts& facts) {
    return facts.ColorTerm == "truecolor" || facts.ColorTerm == "24bit";
}

ColorMode ChooseColours(const TerminalFacts& facts, int& colors) {
    colors = facts.Colors;
    if (!facts.HaveTerminfo && ColourFamilyTerm(facts.Term))
        colors = facts.Term.find("256col") != std::string::npos ? 256 : 16;
    if (colors < 8) return ColorMode::Monochrome;  // no colours at all: the monochrome adapter
    if (DeclaresTrueColor(facts) || KnownTrueColorTerminal(facts)) return ColorMode::TrueColor;
    if (colors >= 256) return ColorMode::Palette256;
    return ColorMode::Ansi16;
}

// The name as title text: valid UTF-8 characters other than controls (C0,
// DEL, C1), a "?" for each byte that is not part of one.
std::string PrintableTitleText(std::string_view name) {
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        char32_t cp = 0;
        size_t length = DecodeUtf8(name, i, cp);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) AppendUtf8(out, cp);
        i += length;
    }
    return out;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// One reply of the colour question, the bytes between ESC P and ST: an
// XTGETTCAP answer that has RGB or Tc, or the DECRQSS answer showing the
// direct colour set just before it (a terminal without 24-bit colour
// shows the nearest colour it has, or nothing).
bool SaysTrueColor(std::string_view body) {
    if (StartsWith(body, "1+r")) return Contains(body, "524742") || Contains(body, "5463");
    if (StartsWith(body, "1$r"))
        return Contains(body, "2:1:2:3") || Contains(body, "2;1;2;3") || Contains(body, "2::1:2:3");
    return false;
}

// A reply longer than this is no reply of ours: its bytes pass on as input.
constexpr size_t LongestReply = 256;

}  // namespace

bool KnownTrueColorTerminal(const TerminalFacts& facts) {
    static const char* const families[] = {"xterm-kitty", "kitty",   "xterm-ghostty", "ghostty", "alacritty",
                                           "foot",        "wezterm", "ms-terminal",   "iterm2"};
    for (const char* family : families)
        if (InFamily(facts.Term, family)) return true;
    // Inside tmux or screen the variables describe the terminal outside,
    // whose colours the multiplexer may not pass on.
    if (facts.InMultiplexer || StartsWith(facts.Term, "screen") || StartsWith(facts.Term, "tmux")) return false;
    if (facts.KittyWindow || facts.GhosttyResources || facts.AlacrittyWindow || facts.WeztermPane || facts.WtSession)
        return true;
    const std::string& program = facts.TermProgram;
    if (program == "iTerm.app" || program == "WezTerm" || program == "ghostty" || program == "kitty") return true;
    return facts.LcTerminal == "iTerm2";
}

MusicRoute ChooseMusicRoute(const TerminalFacts& facts) {
    if (facts.Music == "local") return MusicRoute::Local;
    if (facts.Music == "terminal") return MusicRoute::Terminal;
    if (facts.Music == "off") return MusicRoute::Off;
    if (InFamily(facts.Term, "syncterm")) return MusicRoute::Terminal;
    if (facts.OverSsh) return MusicRoute::Off;
    return MusicRoute::Local;
}

std::string ColourQueryBytes() {
    return "\x1bP+q524742\x1b\\"                    // XTGETTCAP RGB
           "\x1bP+q5463\x1b\\"                      // XTGETTCAP Tc
           "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"  // a direct colour, read back
           "\x1b[c";                                // device attributes: the end of the answers
}

std::string ScanColourReplies(ColourQueryScan& scan, std::string_view bytes) {
    std::string in = scan.Held;
    in.append(bytes);
    scan.Held.clear();
    std::string rest;
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] != '\x1b') {
            rest += in[i++];
            continue;
        }
        std::string_view tail = std::string_view(in).substr(i);
        if (tail.size() == 1) {
            scan.Held = std::string(tail);
            break;
        }
        if (tail[1] == 'P') {
            size_t end = tail.find("\x1b\\", 2);
            if (end == std::string_view::npos) {
                // Held while its ST could still end within LongestReply.
                if (tail.size() < LongestReply + 2) {
                    scan.Held = std::string(tail);
                    break;
                }
            } else if (end <= LongestReply) {
                if (SaysTrueColor(tail.substr(2, end - 2))) scan.TrueColor = true;
                i += end + 2;
                continue;
            }
        } else if (tail[1] == '[' && (tail.size() == 2 || tail[2] == '?')) {
            size_t j = 3;
            while (j < tail.size() && j < LongestReply && ((tail[j] >= '0' && tail[j] <= '9') || tail[j] == ';')) ++j;
            if (j >= tail.size()) {
                scan.Held = std::string(tail);
                break;
            }
            if (tail[j] == 'c' && tail.size() > 2) {
                scan.Ended = true;
                i += j + 1;
                continue;
            }
        }
        rest += in[i++];
    }
    return rest;
}

std::string ColourQueryRelease(ColourQueryScan& scan) {
    std::string held = std::move(scan.Held);
    scan.Held.clear();
    return held;
}

bool XtermLikeTerm(std::string_view term) {
    static const char* const families[] = {"xterm",   "screen", "tmux",  "rxvt",    "alacritty", "kitty",  "foot",
                                           "wezterm", "vte",    "gnome", "konsole", "st-",       "contour"};
    for (const char* family : families)
        if (StartsWith(term, family)) return true;
    return false;
}

bool Cp437Term(std::string_view term) {
    return InFamily(term, "syncterm") || InFamily(term, "ansi") || InFamily(term, "pcansi");
}

int EscWaitFor(std::string_view escdelay, bool over_ssh) {
    const int fallback = over_ssh ? SshEscWaitMs : DefaultEscWaitMs;
    if (escdelay.empty()) return fallback;
    long value = 0;
    for (char c : escdelay) {
        if (c < '0' || c > '9') return fallback;
        if (value <= LongestEscWaitMs) value = value * 10 + (c - '0');
    }
    if (value < ShortestEscWaitMs) return ShortestEscWaitMs;
    if (value > LongestEscWaitMs) return LongestEscWaitMs;
    return static_cast<int>(value);
}

TerminalProfile ChooseTerminalProfile(const TerminalFacts& facts) {
    TerminalProfile p;
    const std::string& term = facts.Term;
    bool xterm_like = XtermLikeTerm(term);

    int colors = -1;
    p.Caps.Colors = ChooseColours(facts, colors);
    p.Caps.BrightByBold = colors >= 8 && colors < 16 && facts.HasBold;
    p.Caps.CursorStyles = facts.HasCursorStyle || xterm_like;
    // Without terminfo an xterm-like terminal is taken to clear in the pen's colour.
    p.Caps.BackColorErase = facts.HaveTerminfo ? facts.HasBackColorErase : xterm_like;

    bool cp437 = Cp437Term(term);
    if (facts.Charset == "cp437") cp437 = true;
    if (facts.Charset == "utf8") cp437 = false;
    p.Caps.Cp437Output = cp437;
    p.Cp437Input = cp437;

    p.EscWaitMs = EscWaitFor(facts.EscDelay, facts.OverSsh);
    // Off by the user's choice: the terminal's own selection all the time.
    p.MouseCapable = (facts.HasMouse || xterm_like) && facts.Mouse != "off";
    p.Titles = xterm_like;
    p.Music = ChooseMusicRoute(facts);
    // Only xterm-like terminals are asked: a DCS means something else to
    // the Linux console, and the CP437 terminals have 16 colours. (A
    // terminal that declares 24-bit colour has it already, or is monochrome.)
    p.AskTrueColor =
        xterm_like && !cp437 && p.Caps.Colors != ColorMode::TrueColor && p.Caps.Colors != ColorMode::Monochrome;

    // On: the alternate screen; Alt as an Esc prefix (xterm's own setting
    // saved first, so that it can be put back as it was); bracketed paste;
    // the user's window title pushed on the terminal's title stack (the host
    // then sets its own).
    p.EnterBytes = facts.EnterCa.empty() ? "\x1b[?1049h" : facts.EnterCa;
    if (xterm_like) p.EnterBytes += "\x1b[?1036s\x1b[?1036h";
    std::string paste_on = !facts.PasteOn.empty() ? facts.PasteOn : xterm_like ? "\x1b[?2004h" : "";
    std::string paste_off = !facts.PasteOff.empty() ? facts.PasteOff : xterm_like ? "\x1b[?2004l" : "";
    p.EnterBytes += paste_on;
    if (p.Titles) p.EnterBytes += "\x1b[22;2t";

    if (p.MouseCapable) {
        p.MouseOnBytes = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
        p.MouseOffBytes = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
    }

    // Off in reverse order; the cursor visible and in the terminal's own shape.
    p.LeaveBytes = "\x1b[0m" + p.MouseOffBytes + paste_off;
    if (xterm_like) p.LeaveBytes += "\x1b[?1036r";
    if (p.Caps.CursorStyles) p.LeaveBytes += "\x1b[0 q";
    p.LeaveBytes += "\x1b[?25h";
    if (p.Titles) p.LeaveBytes += "\x1b[23;2t";
    p.LeaveBytes += facts.LeaveCa.empty() ? "\x1b[?1049l" : facts.LeaveCa;
    return p;
}

std::string WindowTitleBytes(std::string_view file_name, bool unsaved) {
    size_t slash = file_name.find_last_of('/');
    if (slash != std::string_view::npos) file_name = file_name.substr(slash + 1);
    std::string title = "RUZORUDA";
    std::string name = PrintableTitleText(file_name);
    if (!name.empty()) title += " - " + name;
    if (unsaved) title += " *";
    return "\x1b]2;" + title + "\a";
}

}  // namespace ruzoruda
