#include "platform/terminal/terminal_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pc_keys.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_terminfo.h"

namespace ruzoruda {

namespace {

constexpr char Esc = 0x1B;

// The cursor pad in PC order, with its scan codes plain, with Ctrl and with Alt.
enum PadKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, PadKeys };
constexpr uint8_t PadPlain[PadKeys] = {Scan::Up,  Scan::Down, Scan::Left, Scan::Right, Scan::Home,
                                       Scan::End, Scan::PgUp, Scan::PgDn, Scan::Ins,   Scan::Del};
constexpr uint8_t PadCtrl[PadKeys] = {141, 145, 115, 116, Scan::CtrlHome, Scan::CtrlEnd, 132, 118, 146, 147};
constexpr uint8_t PadAlt[PadKeys] = {152, 160, 155, 157, 151, 159, 153, 161, 162, 163};

enum Modifier { ShiftBit = 1, AltBit = 2, CtrlBit = 4, MetaBit = 8 };

// The xterm modifier parameter: 1 + the bits above; absent means none.
int ModifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }
bool HasAlt(int bits) { return bits & (AltBit | MetaBit); }

uint8_t PadScan(PadKey key, int bits) {
    if (HasAlt(bits)) return PadAlt[key];
    if (bits & CtrlBit) return PadCtrl[key];
    return PadPlain[key];
}

uint8_t FunctionScan(int n, int bits) {  // n = 1..12
    bool low = n <= 10;
    int base = HasAlt(bits)        ? (low ? 103 : 139)
               : (bits & CtrlBit)  ? (low ? 93 : 137)
               : (bits & ShiftBit) ? (low ? 83 : 135)
                                   : (low ? 58 : 133);
    return static_cast<uint8_t>(base + (low ? n : n - 11));
}

// The scan code of Alt with a character key, 0 when the PC has none.
uint8_t AltScan(uint8_t ch) {
    static const char* const rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const uint8_t first[3] = {16, 30, 44};
    uint8_t lower = (ch >= 'A' && ch <= 'Z') ? static_cast<uint8_t>(ch + 32) : ch;
    for (int r = 0; r < 3; ++r)
        if (const char* at = std::strchr(rows[r], lower); at && lower)
            return static_cast<uint8_t>(first[r] + (at - rows[r]));
    if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(120 + (ch - '1'));
    switch (ch) {
        case '0': return 129;
        case '-': return 130;
        case '=': return 131;
        case '[': return 26;
        case ']': return 27;
        case ';': return 39;
        case '\'': return 40;
        case '`': return 41;
        case '\\': return 43;
        case ',': return 51;
        case '.': return 52;
        case '/': return 53;
        case 13: return 28;
        case 9: return 165;
        case 8:
        case 127: return 14;
        case 27: return 1;
        default: return 0;
    }
}

// The Alt form of an extended key; the key itself when the PC has none
// (Shift-Tab, Ctrl-@, keys that already carry Alt).
uint8_t AltOfScan(uint8_t scan) {
    for (int k = 0; k < PadKeys; ++k)
        if (scan == PadPlain[k] || scan == PadCtrl[k]) return PadAlt[k];
    if (scan >= 59 && scan <= 68) return static_cast<uint8_t>(scan + 45);                 // F1-F10
    if (scan >= 84 && scan <= 103) return static_cast<uint8_t>(104 + (scan - 84) % 10);   // Shift, Ctrl
    if (scan >= 133 && scan <= 138) return static_cast<uint8_t>(139 + (scan - 133) % 2);  // F11, F12
    return scan;
}

struct Output {
    std::vector<TerminalInput>& Input;
    uint32_t Paste = 0;
    void Key(int code) { Input.push_back({TerminalInput::InputKind::Key, code, 0, Paste}); }
    void Extended(int scan) { Input.push_back({TerminalInput::InputKind::ExtendedKey, scan, 0, 0}); }
};

// The Backspace key as terminfo has it, and the terminal's erase
// character too: a set-up that sends ^H where terminfo says DEL still
// deletes to the left. An erase character of 0 is none (Ctrl-@ sends 0).
bool IsBackspace(const KeyDecoder& decoder, uint8_t b) {
    return b != 0 && (b == decoder.BackspaceByte || b == decoder.EraseByte);
}

// A plain byte from the keyboard.
void ByteKey(const KeyDecoder& decoder, uint8_t b, Output& out) {
    if (b == 0) {
        out.Extended(3);  // Ctrl-@: the PC gives 0 and scan code 3
    } else if (b == 8 || b == 127) {
        out.Key(IsBackspace(decoder, b) ? 8 : 127);
    } else {
        out.Key(b);
    }
}

void AltKey(const KeyDecoder& decoder, uint8_t ch, Output& out) {
    uint8_t scan = AltScan(IsBackspace(decoder, ch) ? uint8_t{8} : ch);
    if (scan)
        out.Extended(scan);
    else
        ByteKey(decoder, ch, out);
}

// A key given by its character code with modifiers (CSI 27;m;c~ and CSI c;m u).
void CodedKey(const KeyDecoder& decoder, int code, int bits, Output& out) {
    if (code <= 0 || code > 127) return;
    if (code == 13 && (bits & CtrlBit)) return out.Key(10);
    if (code == 9 && (bits & ShiftBit)) return out.Extended(15);
    if (HasAlt(bits)) return AltKey(decoder, static_cast<uint8_t>(code), out);
    if ((bits & CtrlBit) && code >= 0x40 && code < 0x80)
        return ByteKey(decoder, static_cast<uint8_t>(code & 0x1F), out);
    ByteKey(decoder, static_cast<uint8_t>(code), out);
}

struct Params {
    int Value[8] = {};
    int Count = 0;
    int Get(int i, int fallback) const { return i < Count && Value[i] > 0 ? Value[i] : fallback; }
};

Params ParseParams(std::string_view text) {
    Params p;
    p.Count = text.empty() ? 0 : 1;
    for (char c : text) {
        if (c == ';' || c == ':') {
            if (p.Count < 8) ++p.Count;
        } else if (c >= '0' && c <= '9' && p.Count <= 8) {
            int& v = p.Value[p.Count - 1];
            if (v < 100000) v = v * 10 + (c - '0');
        }
    }
    return p;
}

// A report in xterm's form: the button code's low bits name the button (3:
// a release that does not say which), 4, 8 and 16 are Shift, Alt and Ctrl,
// 32 marks a motion and 64 the wheel. The cell is 1-based.
void MouseReport(int button_code, int column, int row, bool release, Output& out) {
    MouseEvent event;
    event.Column = column;
    event.Row = row;
    event.Modifiers = static_cast<uint8_t>(((button_code & 4) ? MouseButtons::ShiftBit : 0) |
                                           ((button_code & 8) ? MouseButtons::AltBit : 0) |
                                           ((button_code & 16) ? MouseButtons::CtrlBit : 0));
    int low = button_code & 3;
    if (button_code & 128) return;  // buttons 8 to 11: nothing here has a use for them
    if (button_code & 64) {
        if (low >= 2) return;  // the wheel tilted sideways
        event.Action = MouseAction::Wheel;
        event.Button = low == 0 ? MouseButtons::WheelUp : MouseButtons::WheelDown;
    } else if (button_code & 32) {
        event.Action = MouseAction::Motion;
    } else {
        event.Action = release || low == 3 ? MouseAction::Release : MouseAction::Press;
        event.Button = low == 3   ? MouseButtons::Unknown
                       : low == 1 ? MouseButtons::Middle
                       : low == 2 ? MouseButtons::Right
                                  : MouseButtons::Left;
    }
    TerminalInput input{TerminalInput::InputKind::Mouse};
    input.Mouse = event;
    out.Input.push_back(input);
}

// The keys both CSI and SS3 end with a letter: the cursor pad and F1-F4.
bool LetterKey(char final, int bits, Output& out) {
    switch (final) {
        case 'A': out.Extended(PadScan(Up, bits)); return true;
        case 'B': out.Extended(PadScan(Down, bits)); return true;
        case 'C': out.Extended(PadScan(Right, bits)); return true;
        case 'D': out.Extended(PadScan(Left, bits)); return true;
        case 'H': out.Extended(PadScan(Home, bits)); return true;
        case 'F': out.Extended(PadScan(End, bits)); return true;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': out.Extended(FunctionScan(final - 'P' + 1, bits)); return true;
        default: return false;
    }
}

void StartPaste(KeyDecoder& decoder) {
    decoder.InPaste = true;
    decoder.PasteTail = false;
    decoder.InPasteString = false;
    decoder.PasteAfterCr = false;
    ++decoder.Pastes;
}

void CsiKey(KeyDecoder& decoder, std::string_view params_text, char final, Output& out) {
    if (!params_text.empty() && (params_text[0] < '0' || params_text[0] > ';')) return;  // ?, >: replies, not keys
    Params p = ParseParams(params_text);
    int bits = ModifierBits(p.Get(1, 1));
    if (LetterKey(final, bits, out)) return;
    // SyncTERM and the other CP437 BBS terminals send End, Ins, PgDn and
    // PgUp as bare CSI letters; no terminal sends these as replies.
    if (params_text.empty()) {
        switch (final) {
            case 'K': return out.Extended(PadScan(End, 0));
            case '@': return out.Extended(PadScan(Ins, 0));
            case 'U': return out.Extended(PadScan(PgDn, 0));
            case 'V': return out.Extended(PadScan(PgUp, 0));
            default: break;
        }
    }
    switch (final) {
        case 'Z': return out.Extended(15);
        case 'u': return CodedKey(decoder, p.Get(0, 0), bits, out);
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt's Shift with the arrows: the PC has no such keys
            LetterKey(static_cast<char>(final - 'a' + 'A'), 0, out);
            return;
        case '~': break;
        case '^':
        case '@': bits |= CtrlBit; break;  // rxvt's Ctrl (and Ctrl-Shift) forms of the ~ keys
        default: return;
    }
    int n = p.Get(0, 0);
    switch (n) {
        case 1:
        case 7: return out.Extended(PadScan(Home, bits));
        case 2: return out.Extended(PadScan(Ins, bits));
        case 3: return out.Extended(PadScan(Del, bits));
        case 4:
        case 8: return out.Extended(PadScan(End, bits));
        case 5: return out.Extended(PadScan(PgUp, bits));
        case 6: return out.Extended(PadScan(PgDn, bits));
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return out.Extended(FunctionScan(n - 10, bits));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return out.Extended(FunctionScan(n - 11, bits));
        case 23:
        case 24: return out.Extended(FunctionScan(n - 12, bits));
        case 27: return CodedKey(decoder, p.Get(2, 0), bits, out);
        case 200:
            if (final == '~') StartPaste(decoder);
            return;
        case 201:
            // An end marker with no paste open: a terminal that does not
            // bracket pastes passing on pasted text that carries one. Only
            // a paste sends it, so what follows in its burst is that paste.
            if (final == '~') {
                StartPaste(decoder);
                decoder.InPaste = false;
                decoder.PasteTail = true;
            }
            return;
        default: return;
    }
}

void Ss3Key(std::string_view params_text, char final, Output& out) {
    int bits = ModifierBits(ParseParams(params_text).Get(0, 1));
    if (LetterKey(final, bits, out)) return;
    switch (final) {
        case 'M': return out.Key(13);
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt's Ctrl with the arrows
            LetterKey(static_cast<char>(final - 'a' + 'A'), CtrlBit, out);
            return;
        default:
            // The keypad in application mode: * + , - . / and the digits.
            if (final >= 'j' && final <= 'y') return out.Key("*+,-./0123456789"[final - 'j']);
            return;
    }
}

constexpr size_t Incomplete = 0;

bool ParameterByte(char c) { return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) <= 0x3F; }
bool FinalByte(char c) { return static_cast<uint8_t>(c) >= 0x40 && static_cast<uint8_t>(c) <= 0x7E; }

// Where the parameters of a sequence that starts at s[0] end, from `from`
// on. Returns the position of the byte after them, or Incomplete when s
// ends inside them. A sequence that reaches LongestSequence without an end
// is overlong: the decoder drops it up to its final byte and this returns
// the bytes seen so far.
size_t ParametersEnd(KeyDecoder& decoder, std::string_view s, size_t from, bool final) {
    size_t i = from;
    while (i < s.size() && i < LongestSequence && ParameterByte(s[i])) ++i;
    if (i >= LongestSequence) {
        decoder.DroppingSequence = true;
        return i;
    }
    if (i >= s.size()) return final ? s.size() : Incomplete;
    return i;
}

// A sequence that starts with Esc and [ or O. Returns the bytes it took, or
// Incomplete when s ends inside it. `final`: no more bytes will come.
size_t ControlSequence(KeyDecoder& decoder, std::string_view s, bool final, Output& out) {
    char kind = s[1];
    if (s.size() < 3) {
        if (!final) return Incomplete;
        AltKey(decoder, static_cast<uint8_t>(kind), out);  // Esc and [ or O typed slowly
        return 2;
    }
    if (kind == '[' && s[2] == '[') {  // the Linux console's F1-F5
        if (s.size() < 4) return final ? s.size() : Incomplete;
        if (s[3] >= 'A' && s[3] <= 'E') out.Extended(FunctionScan(s[3] - 'A' + 1, 0));
        return 4;
    }
    if (kind == '[' && s[2] == 'M') {  // a mouse report in the old form
        if (s.size() < 6) return final ? s.size() : Incomplete;
        MouseReport(static_cast<uint8_t>(s[3]) - 32, static_cast<uint8_t>(s[4]) - 32, static_cast<uint8_t>(s[5]) - 32,
                    false, out);
        return 6;
    }
    bool sgr_mouse = kind == '[' && s[2] == '<';
    size_t params_start = sgr_mouse ? 3 : 2;
    size_t i = ParametersEnd(decoder, s, params_start, final);
    if (i == Incomplete || decoder.DroppingSequence || i >= s.size()) return i;
    if (!FinalByte(s[i])) return i;  // broken off: drop what came so far
    std::string_view params = s.substr(params_start, i - params_start);
    char final_byte = s[i];
    if (sgr_mouse) {
        if (final_byte == 'M' || final_byte == 'm') {
            Params p = ParseParams(params);
            MouseReport(p.Value[0], p.Get(1, 1), p.Get(2, 1), final_byte == 'm', out);
        }
    } else if (kind == '[') {
        CsiKey(decoder, params, final_byte, out);
    } else {
        Ss3Key(params, final_byte, out);
    }
    return i + 1;
}

// The glyphs of the bytes that are also command keys (Ctrl-@, Backspace,
// Tab, LF, Enter, Esc, Del) are not typed: pasting an arrow must not quit.
bool TypesAsGlyph(int byte) {
    switch (byte) {
        case -1:
        case 0:
        case 8:
        case 9:
        case 10:
        case 13:
        case 27:
        case 127: return false;
        default: return true;
    }
}

// A UTF-8 character: its CP437 byte, if it has one that types a character.
size_t Utf8Character(std::string_view s, bool final, Output& out) {
    uint8_t lead = static_cast<uint8_t>(s[0]);
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0) return 1;  // not a lead byte: dropped
    if (s.size() < length) {
        for (size_t k = 1; k < s.size(); ++k)
            if ((static_cast<uint8_t>(s[k]) & 0xC0) != 0x80) return 1;
        return final ? 1 : Incomplete;
    }
    char32_t cp = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        uint8_t b = static_cast<uint8_t>(s[k]);
        if ((b & 0xC0) != 0x80) return 1;
        cp = (cp << 6) | (b & 0x3F);
    }
    int byte = Cp437ByteFor(cp);
    if (TypesAsGlyph(byte)) out.Key(byte);
    return length;
}

// A character at or above 0x80: a CP437 byte as it stands, or UTF-8.
size_t HighCharacter(const KeyDecoder& decoder, std::string_view s, bool final, Output& out) {
    if (!decoder.Cp437Input) return Utf8Character(s, final, out);
    out.Key(static_cast<uint8_t>(s[0]));
    return 1;
}

// A full match of a terminfo sequence at the start of s: its length, and
// the key given. Incomplete when s is the start of one (and more may come)
// or matches none.
size_t TerminfoMatch(const KeyDecoder& decoder, std::string_view s, bool final, bool& partial, Output& out) {
    partial = false;
    for (const TerminfoKey& key : decoder.Terminfo) {
        std::string_view seq = key.Sequence;
        if (s.size() >= seq.size() && s.substr(0, seq.size()) == seq) {
            if (key.Extended)
                out.Extended(key.Code);
            else
                out.Key(key.Code);
            return seq.size();
        }
        if (!final && s.size() < seq.size() && seq.substr(0, s.size()) == s) partial = true;
    }
    return Incomplete;
}

// Whether s (an Esc and more) may be a key sequence: the forms every
// terminal sends or the start of a terminfo string.
bool StartsKeySequence(const KeyDecoder& decoder, std::string_view s) {
    if (s.size() < 2) return true;
    if (s[1] == '[' || s[1] == 'O') return true;
    for (const TerminfoKey& key : decoder.Terminfo)
        if (key.Sequence[1] == s[1]) return true;
    return false;
}

size_t EscapeKey(KeyDecoder& decoder, std::string_view s, bool final, Output& out);

// Esc, then a key sequence: that key with Alt, or the key alone when the PC
// has no Alt form of it. Mouse reports pass as they are.
size_t AltSequence(KeyDecoder& decoder, std::string_view s, bool final, Output& out) {
    std::vector<TerminalInput> inner;
    Output inner_out{inner, out.Paste};
    size_t used = EscapeKey(decoder, s.substr(1), final, inner_out);
    if (used == Incomplete) return Incomplete;
    for (TerminalInput event : inner) {
        if (event.Kind == TerminalInput::InputKind::ExtendedKey) {
            event.A = AltOfScan(static_cast<uint8_t>(event.A));
        } else if (event.Kind == TerminalInput::InputKind::Key) {
            if (uint8_t scan = AltScan(static_cast<uint8_t>(event.A)))
                event = {TerminalInput::InputKind::ExtendedKey, scan};
        }
        out.Input.push_back(event);
    }
    return 1 + used;
}

// A key that starts with Esc at s[0]. Returns the bytes it took, or
// Incomplete when more bytes may change what it is.
size_t EscapeKey(KeyDecoder& decoder, std::string_view s, bool final, Output& out) {
    if (s.size() < 2) {
        if (!final) return Incomplete;
        out.Key(27);
        return 1;
    }
    bool partial = false;
    if (size_t used = TerminfoMatch(decoder, s, final, partial, out)) return used;
    if (partial) return Incomplete;
    char kind = s[1];
    if (kind == '[' || kind == 'O') return ControlSequence(decoder, s, final, out);
    if (kind == Esc) {
        // Esc, Esc and a key sequence: the terminal's Alt with a function or
        // cursor key. Esc, Esc and anything else: Alt-Esc, which the PC has.
        std::string_view second = s.substr(1);
        if (second.size() < 2 && !final) return Incomplete;
        if (second.size() >= 2 && StartsKeySequence(decoder, second)) return AltSequence(decoder, s, final, out);
        out.Extended(AltScan(27));
        return 2;
    }
    if (static_cast<uint8_t>(kind) >= 0x80) {
        // Alt with a character the PC has no Alt form of: the character.
        size_t used = HighCharacter(decoder, s.substr(1), final, out);
        return used == Incomplete ? Incomplete : 1 + used;
    }
    AltKey(decoder, static_cast<uint8_t>(kind), out);
    return 2;
}

constexpr std::string_view PasteStart = "\x1b[200~";
constexpr std::string_view PasteEnd = "\x1b[201~";

// Whether s starts with marker, or (more may come) with a start of it.
size_t MarkerMatch(std::string_view s, std::string_view marker, bool final, bool& partial) {
    if (s.substr(0, marker.size()) == marker) return marker.size();
    if (!final && s.size() < marker.size() && marker.substr(0, s.size()) == s) partial = true;
    return 0;
}

// The second byte of ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and
// ESC X (SOS): a string follows, up to BEL or ST.
bool StringIntroducer(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

// An Esc inside a paste: the end marker, or an escape sequence that is
// dropped whole (a paste is never a command). After the end marker the
// paste goes on until the line is quiet (PasteTail), so that keys carried
// in the pasted text behind a marker of its own are still the paste; a
// start marker there begins the next paste.
size_t PasteEscape(KeyDecoder& decoder, std::string_view s, bool final) {
    bool partial = false;
    if (size_t used = MarkerMatch(s, PasteEnd, final, partial)) {
        decoder.InPaste = false;
        decoder.PasteTail = true;
        return used;
    }
    if (decoder.PasteTail) {
        if (size_t used = MarkerMatch(s, PasteStart, final, partial)) {
            StartPaste(decoder);
            return used;
        }
    }
    if (partial) return Incomplete;
    if (s.size() < 2) return final ? 1 : Incomplete;
    if (StringIntroducer(s[1])) {
        // The string's text is dropped with it, not typed into the page.
        decoder.InPasteString = true;
        return 2;
    }
    if (s[1] == '[') {
        size_t i = ParametersEnd(decoder, s, 2, final);
        if (i == Incomplete || decoder.DroppingSequence || i >= s.size()) return i;
        return FinalByte(s[i]) ? i + 1 : i;
    }
    if (s[1] == 'O') {
        if (s.size() < 3) return final ? 2 : Incomplete;
        return FinalByte(s[2]) ? 3 : 2;
    }
    // Esc and a character (Alt with it); Esc before another Esc or a
    // character of its own is dropped alone.
    return s[1] == Esc || static_cast<uint8_t>(s[1]) >= 0x80 ? 1 : 2;
}

// Inside a string control in a paste: every byte is dropped up to BEL or
// ST (ESC \). CAN and SUB cancel the string; another Esc ends it and
// starts a sequence of its own (the paste's end marker among them), so
// that a string never left open cannot swallow the end of the paste.
size_t PasteStringInput(KeyDecoder& decoder, std::string_view s, bool final) {
    uint8_t b = static_cast<uint8_t>(s[0]);
    if (b == 0x07 || b == 0x18 || b == 0x1A) {
        decoder.InPasteString = false;
        return 1;
    }
    if (b != static_cast<uint8_t>(Esc)) return 1;
    if (s.size() < 2) return final ? 1 : Incomplete;
    decoder.InPasteString = false;
    if (s[1] == '\\') return 2;
    return PasteEscape(decoder, s, final);
}

// One byte or sequence inside a paste: typed as if by hand, line ends as
// Enter, control bytes and escape sequences dropped.
size_t PasteInput(KeyDecoder& decoder, std::string_view s, bool final, Output& out) {
    if (decoder.InPasteString) return PasteStringInput(decoder, s, final);
    uint8_t b = static_cast<uint8_t>(s[0]);
    bool after_cr = decoder.PasteAfterCr;
    decoder.PasteAfterCr = b == '\r';
    if (b == static_cast<uint8_t>(Esc)) {
        size_t used = PasteEscape(decoder, s, final);
        if (used == Incomplete) decoder.PasteAfterCr = after_cr;
        return used;
    }
    if (b == '\r' || (b == '\n' && !after_cr)) {
        out.Key(13);
    } else if (b == '\t' || (b >= 0x20 && b < 0x7F)) {
        out.Key(b);
    } else if (b >= 0x80) {
        size_t used = HighCharacter(decoder, s, final, out);
        if (used == Incomplete) decoder.PasteAfterCr = after_cr;
        return used;
    }
    return 1;
}

// Decodes what starts at s[0]: the bytes it took, or Incomplete when the
// bytes so far do not yet say.
size_t DecodeNext(KeyDecoder& decoder, std::string_view s, bool final, Output& out) {
    if (decoder.DroppingSequence) {
        if (ParameterByte(s[0])) return 1;
        decoder.DroppingSequence = false;
        if (FinalByte(s[0])) return 1;
        // Anything else ends the sequence and counts as itself.
    }
    if (decoder.InPaste || decoder.PasteTail) {
        out.Paste = decoder.Pastes;
        return PasteInput(decoder, s, final, out);
    }
    out.Paste = 0;
    uint8_t b = static_cast<uint8_t>(s[0]);
    if (b == static_cast<uint8_t>(Esc)) return EscapeKey(decoder, s, final, out);
    if (b >= 0x80) return HighCharacter(decoder, s, final, out);
    ByteKey(decoder, b, out);
    return 1;
}

void Decode(KeyDecoder& decoder, bool final, std::vector<TerminalInput>& input) {
    Output out{input};
    std::string_view s = decoder.Pending;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t used = DecodeNext(decoder, s.substr(pos), final, out);
        if (used == Incomplete) break;
        pos += used;
    }
    decoder.Pending.erase(0, pos);
}

}  // namespace

void LoadTerminfoKeys(KeyDecoder& decoder) {
    decoder.Terminfo.clear();
    auto add = [&decoder](const char* name, bool extended, uint8_t code) {
        std::string seq = TerminfoString(name);
        // Only escape sequences: single bytes are decoded as bytes. A string
        // longer than any key is not one.
        if (seq.size() >= 2 && seq.size() < LongestSequence && seq[0] == Esc)
            decoder.Terminfo.push_back({seq, extended, code});
    };
    const char* pad_names[PadKeys] = {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome",
                                      "kend",  "kpp",   "knp",   "kich1", "kdch1"};
    for (int k = 0; k < PadKeys; ++k) add(pad_names[k], true, PadPlain[k]);
    add("kcbt", true, 15);
    add("kent", false, 13);
    char name[16];
    for (int n = 1; n <= 12; ++n) {
        const int groups[4] = {0, ShiftBit, CtrlBit, AltBit};
        const int offsets[4] = {0, 12, 24, 48};
        for (int g = 0; g < 4; ++g) {
            std::snprintf(name, sizeof name, "kf%d", n + offsets[g]);
            add(name, true, FunctionScan(n, groups[g]));
        }
    }
    // Longest first, so that a sequence is never taken for its own prefix.
    std::stable_sort(decoder.Terminfo.begin(), decoder.Terminfo.end(),
                     [](const TerminfoKey& a, const TerminfoKey& b) { return a.Sequence.size() > b.Sequence.size(); });
    std::string backspace = TerminfoString("kbs");
    if (backspace == "\b")
        decoder.BackspaceByte = 8;
    else
        decoder.BackspaceByte = 127;
}

void DecodeTerminalBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalInput>& input) {
    decoder.Pending.append(bytes);
    Decode(decoder, false, input);
}

bool KeyDecoderWaiting(const KeyDecoder& decoder) {
    return !decoder.Pending.empty() || decoder.InPaste || decoder.PasteTail || decoder.DroppingSequence;
}

bool KeyDecoderInPaste(const KeyDecoder& decoder) { return decoder.InPaste || decoder.PasteTail; }

int KeyDecoderWaitMs(const KeyDecoder& decoder, int esc_wait_ms) {
    if (decoder.InPaste) return PasteQuietMs;
    if (decoder.PasteTail) return std::max(PasteTailQuietMs, esc_wait_ms);
    return esc_wait_ms;
}

void FlushPendingInput(KeyDecoder& decoder, std::vector<TerminalInput>& input) {
    Decode(decoder, true, input);
    ResetPendingInput(decoder);
}

void ResetPendingInput(KeyDecoder& decoder) {
    decoder.Pending.clear();
    decoder.InPaste = false;
    decoder.PasteTail = false;
    decoder.InPasteString = false;
    decoder.PasteAfterCr = false;
    decoder.DroppingSequence = false;
}

void DeliverTerminalInput(const std::vector<TerminalInput>& input) {
    for (const TerminalInput& event : input) {
        switch (event.Kind) {
            case TerminalInput::InputKind::Key: PushKey(static_cast<uint8_t>(event.A), event.Paste); break;
            case TerminalInput::InputKind::ExtendedKey: PushExtendedKey(static_cast<uint8_t>(event.A)); break;
            case TerminalInput::InputKind::Mouse:
                MouseDriverReport(event.Mouse.Action, event.Mouse.Button, event.Mouse.Column, event.Mouse.Row,
                                  event.Mouse.Modifiers);
                break;
        }
    }
}

}  // namespace ruzoruda
