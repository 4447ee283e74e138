#include "interpreter/interpreter.h"

#include <algorithm>
#include <cstring>

#include "interpreter/music.h"
#include "platform/console.h"
#include "platform/pc_colors.h"

namespace ruzoruda {

InterpreterRecord Interpreter;
bool LineFeedReturns = false;
bool AvatarCodes = true;
bool LineEndsOpen = false;

namespace {

using State = InterpreterState;

constexpr uint8_t Esc = 27;
constexpr uint8_t AvatarLeadIn = 0x16;
constexpr uint8_t RepeatLeadIn = 0x19;
constexpr uint8_t Sub = 26;

// States in which ESC, 0x16 and 0x19 are data rather than lead-ins: they are
// waiting for an attribute, a position, a repeat or pattern byte, any value
// of which is legal. AvatarCommand also takes 0x16 and 0x19 as sub-codes.
bool EscIsData(State s) {
    return s == State::AvatarAttr || s == State::AvatarGoto || s == State::RepeatArgs || s == State::Pattern;
}
bool AvatarLeadInIsData(State s) { return s == State::AvatarCommand || EscIsData(s); }

// The relative moves stop one short of the window's last row and column,
// which on the full screen is the page: row 24, column 79.
int RowLimit() { return WindowBottom - 1; }
int ColumnLimit() { return WindowRight - 1; }

// Positions handed to the console count with their low 8 bits only.
void MoveCursorLow8(int x, int y) { MoveCursor(x & 0xFF, y & 0xFF); }

bool CursorInsideWindow() {
    return WindowLeft <= HardwareCursorX && HardwareCursorX <= WindowRight && WindowTop <= HardwareCursorY &&
           HardwareCursorY <= WindowBottom;
}

void Chime() {
    // A file's bells end with its music, when a key ends the sound.
    if (SoundEndedByKey()) return;
    StopTone();
    for (int hz : {600, 800, 1000}) {
        if (SoundEndedByKey()) break;
        StartTone(hz);
        SoundPause(40);
    }
    StopTone();
    BellWhenSilent();
}

// The first line end of a file being played is a lone LF: its line ends
// are Unix ones from here on.
bool FirstLineEndIsLineFeed() {
    LineEndsOpen = false;
    LineFeedReturns = true;
    return true;
}

void Tab() {
    int x = CursorX();
    if (x > 70) return;
    int stop = (x - 1) / 8 * 8 + 9;
    // A window narrower than the next stop: the cursor stops at its edge.
    int width = WindowRight - WindowLeft + 1;
    if (stop > width) stop = width;
    MoveCursor(stop, CursorY());
}

void SetBufferTo(uint8_t b) {
    Interpreter.TextBuffer.Bytes[0] = b;
    Interpreter.TextBuffer.Length = 1;
}

uint16_t& CurrentParam() {
    int index = Interpreter.ParamCount;
    if (index < 1) index = 1;
    if (index > 10) index = 10;
    return Interpreter.P[index - 1];
}

void NextParameter() {
    if (Interpreter.ParamCount < 10) ++Interpreter.ParamCount;
}

uint8_t SwapHalves(uint8_t a) { return static_cast<uint8_t>((a << 4) | (a >> 4)); }

// One SGR parameter on an attribute and the reverse-video flag: the one rule
// that the byte-wise interpreter and the block player both follow.
inline void ApplyRendition(uint16_t p, uint8_t& attr, bool& reverse) {
    uint8_t a = reverse ? SwapHalves(attr) : attr;
    switch (p) {
        case 0:
            reverse = false;
            a = 0x07;
            break;
        case 1: a |= 0x08; break;
        case 2:
        case 22: a &= 0xF7; break;
        case 4: a = static_cast<uint8_t>((a & 0xF8) | 0x01); break;
        case 5: a |= 0x80; break;
        case 7: reverse = true; break;
        case 24: a = static_cast<uint8_t>((a & 0xF8) | 0x04); break;
        case 25: a &= 0x7F; break;
        case 27: reverse = false; break;
        default:
            if (p >= 30 && p <= 37) a = static_cast<uint8_t>((a & 0xF8) | SwapAnsiPcColor(p - 30));
            if (p >= 40 && p <= 47) a = static_cast<uint8_t>((a & 0x8F) | (SwapAnsiPcColor(p - 40) << 4));
            break;
    }
    attr = reverse ? SwapHalves(a) : a;
}

void SelectGraphicRendition() {
    int count = Interpreter.ParamCount > 10 ? 10 : Interpreter.ParamCount;
    for (int i = 0; i < count; ++i) ApplyRendition(Interpreter.P[i], ConsoleAttr, Interpreter.ReverseVideo);
}

void EraseInDisplay(uint16_t mode) {
    int row = HardwareCursorY;
    switch (mode) {
        case 0:
            ClearToEndOfLine();
            EraseRegion(WindowLeft, row + 1, WindowRight, WindowBottom);
            break;
        case 1:
            EraseRegion(WindowLeft, row, HardwareCursorX, row);
            EraseRegion(WindowLeft, WindowTop, WindowRight, row - 1);
            break;
        case 2: ClearScreen(); break;
        default: break;
    }
}

void EraseInLine(uint16_t mode) {
    int row = HardwareCursorY;
    switch (mode) {
        case 0: ClearToEndOfLine(); break;
        case 1: EraseRegion(WindowLeft, row, HardwareCursorX - 1, row); break;
        case 2: EraseRegion(WindowLeft, row, WindowRight, row); break;
        default: break;
    }
}

// Inserting or deleting more lines than there are from the cursor row down
// leaves the same blank rows, so the count stops there: a huge count costs
// no more than a full window.
int LinesWorthMoving(uint16_t count) {
    int rows = WindowBottom - HardwareCursorY + 1;
    return count < rows ? count : rows;
}

// The command of a sequence's final byte, with the parameter list as it is.
void FinalByte(uint8_t b) {
    uint16_t* p = Interpreter.P;
    if (b == 'A' || b == 'B' || b == 'C' || b == 'D' || b == 'H' || b == 'f') {
        if (p[0] == 0) p[0] = 1;
        if ((b == 'H' || b == 'f') && p[1] == 0) p[1] = 1;
    }
    int n = p[0];
    switch (b) {
        case 'm': SelectGraphicRendition(); return;
        case 'A':
            if (CursorY() - n >= 1)
                MoveCursor(CursorX(), CursorY() - n);
            else
                MoveCursor(CursorX(), RowLimit());
            return;
        case 'B':
            if (CursorY() + n <= RowLimit())
                MoveCursor(CursorX(), CursorY() + n);
            else
                MoveCursor(CursorX(), 1);
            return;
        case 'C': {
            int x = CursorX() + n;
            MoveCursor(x < ColumnLimit() ? x : ColumnLimit(), CursorY());
            return;
        }
        case 'D': {
            int x = CursorX() - n;
            MoveCursor(x > 1 ? x : 1, CursorY());
            return;
        }
        case 'H':
        case 'f': MoveCursorLow8(p[1], p[0]); return;
        case 'J': EraseInDisplay(p[0]); return;
        case 'K': EraseInLine(p[0]); return;
        case 'L':
            for (int i = LinesWorthMoving(p[0]); i > 0; --i) InsertLine();
            return;
        case 'M':
            for (int i = LinesWorthMoving(p[0]); i > 0; --i) DeleteLine();
            return;
        case 'R':
            Interpreter.SavedRow = p[0];
            Interpreter.SavedColumn = p[1];
            return;
        case 's':
            Interpreter.SavedColumn = static_cast<uint16_t>(CursorX());
            Interpreter.SavedRow = static_cast<uint16_t>(CursorY());
            return;
        case 'u': MoveCursorLow8(Interpreter.SavedColumn, Interpreter.SavedRow); return;
        case 'h':
        case 'l':
            if (p[0] <= 3) SetTextMode(p[0]);
            return;
        case '@':
        case 'P':
        case 'n':
        case 'p': return;
        default:
            if (b >= 33)
                PutGlyph(b);
            else
                HandleControlChar(b);
            return;
    }
}

void EndWithFinalByte(uint8_t b) {
    Interpreter.State = State::Ground;
    FinalByte(b);
}

// The AVATAR area command: the rows x columns cells from the cursor become
// the character in ConsoleAttr (already set from the first argument). The
// area is cut at the window's edges; the cursor and the window stay as they
// are, so the editor and the loader still find the full-screen window.
void FillArea(uint8_t ch, int rows, int columns) {
    int left = HardwareCursorX, top = HardwareCursorY;
    int right = left + columns - 1, bottom = top + rows - 1;
    if (right > WindowRight) right = WindowRight;
    if (bottom > WindowBottom) bottom = WindowBottom;
    if (!CursorInsideWindow()) return;
    FillRegion(left, top, right, bottom, ch);
}

// Pattern replay. The pattern is repeated into a private copy (at most 255
// bytes) and the copy is fed back through InterpretByte, so codes in it are
// interpreted. Patterns can build further patterns as they replay, and each
// level can multiply the work; replays therefore nest at most MaxReplayDepth
// deep (a deeper one is dropped) and the replays started by one byte of
// input hand back at most MaxReplayBytes bytes, after which they stop.
void ReplayPattern(uint8_t count) {
    Interpreter.State = State::Ground;
    ShortText& buffer = Interpreter.TextBuffer;
    uint8_t expansion[255];
    size_t length = 0;
    for (int i = 0; i < count && length < sizeof expansion && buffer.Length > 0; ++i) {
        size_t part = std::min<size_t>(buffer.Length, sizeof expansion - length);
        std::memcpy(expansion + length, buffer.Bytes, part);
        length += part;
    }
    std::memcpy(buffer.Bytes, expansion, length);
    buffer.Length = static_cast<uint8_t>(length);

    if (Interpreter.ReplayDepth == 0) Interpreter.ReplayBytesLeft = MaxReplayBytes;
    if (Interpreter.ReplayDepth >= MaxReplayDepth) return;
    ++Interpreter.ReplayDepth;
    for (size_t i = 0; i < length && Interpreter.ReplayBytesLeft > 0; ++i) {
        --Interpreter.ReplayBytesLeft;
        InterpretByte(expansion[i]);
    }
    --Interpreter.ReplayDepth;
}

void AvatarCommand(uint8_t b) {
    Interpreter.State = State::Ground;
    switch (b) {
        case 0x01: Interpreter.State = State::AvatarAttr; return;
        case 0x02: ConsoleAttr |= 0x80; return;
        case 0x03:
            if (CursorY() > 1) MoveCursor(CursorX(), CursorY() - 1);
            return;
        case 0x04:
            if (CursorY() + 1 <= RowLimit()) MoveCursor(CursorX(), CursorY() + 1);
            return;
        case 0x05:
            if (CursorX() > 1) MoveCursor(CursorX() - 1, CursorY());
            return;
        case 0x06:
            if (CursorX() + 1 <= ColumnLimit()) MoveCursor(CursorX() + 1, CursorY());
            return;
        case 0x07: ClearToEndOfLine(); return;
        case 0x08:
            Interpreter.ParamCount = 0;
            Interpreter.State = State::AvatarGoto;
            return;
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0E: return;
        case 0x0D:
            Interpreter.ParamCount = 0;
            Interpreter.State = State::AreaArgs;
            return;
        case 0x19:
            Interpreter.TextBuffer.Length = 0;
            Interpreter.State = State::PatternLength;
            return;
        default: FinalByte(b); return;
    }
}

// ParamStart and NextParam: the next parameter or the final byte.
void ParameterByte(uint8_t b) {
    if (b >= '0' && b <= '9') {
        CurrentParam() = static_cast<uint16_t>(b - '0');
        Interpreter.State = State::NumberParam;
    } else if (b == ';') {
        NextParameter();
        Interpreter.State = State::NextParam;
    } else if (b == '"' || b == '\'') {
        Interpreter.QuoteChar = b;
        Append(Interpreter.TextBuffer, b);
        Interpreter.State = State::QuotedParam;
    } else {
        EndWithFinalByte(b);
    }
}

void AreaArgument(uint8_t b) {
    switch (Interpreter.ParamCount) {
        case 0: ConsoleAttr = b; break;
        case 1: SetBufferTo(b); break;
        case 2: Interpreter.P[0] = b; break;
        default:
            Interpreter.State = State::Ground;
            Interpreter.ParamCount = 0;
            FillArea(Interpreter.TextBuffer.Length ? Interpreter.TextBuffer[0] : ' ', Interpreter.P[0], b);
            return;
    }
    ++Interpreter.ParamCount;
}

}  // namespace

void InterpreterStartup() { Interpreter = InterpreterRecord{}; }

void InterpretByte(uint8_t b) {
    InterpreterRecord& in = Interpreter;
    if (b == Esc && !EscIsData(in.State)) {
        in.State = State::Escape;
        return;
    }
    if (b == AvatarLeadIn && AvatarCodes && !AvatarLeadInIsData(in.State)) {
        in.State = State::AvatarCommand;
        return;
    }
    if (b == RepeatLeadIn && AvatarCodes && !AvatarLeadInIsData(in.State)) {
        in.TextBuffer.Length = 0;
        in.State = State::RepeatArgs;
        return;
    }

    switch (in.State) {
        case State::Ground:
            if (b >= 33)
                PutGlyph(b);
            else
                HandleControlChar(b);
            return;
        case State::Escape:
            in.State = State::Ground;
            if (b == '[') {
                in.TextBuffer.Length = 0;
                in.ParamCount = 1;
                for (uint16_t& p : in.P) p = 0;
                in.State = State::ParamStart;
            } else if (b >= 33) {
                PutGlyph(b);
            } else {
                HandleControlChar(b);
            }
            return;
        case State::ParamStart:
            if (b == '=' || b == '?') {
                in.State = State::NextParam;
            } else if (b == 'M') {
                in.State = State::Music;
            } else {
                ParameterByte(b);
            }
            return;
        case State::NextParam: ParameterByte(b); return;
        case State::NumberParam:
            if (b >= '0' && b <= '9') {
                uint16_t& p = CurrentParam();
                p = static_cast<uint16_t>(p * 10 + (b - '0'));
            } else if (b == ';') {
                NextParameter();
                in.State = State::NextParam;
            } else {
                EndWithFinalByte(b);
            }
            return;
        case State::QuotedParam:
            Append(in.TextBuffer, b);
            if (b == in.QuoteChar) in.State = State::NextParam;
            return;
        case State::Music:
            if (b == 0x03 || b == 14) {
                in.State = State::Ground;
                PlayMusic(in.TextBuffer);
            } else {
                Append(in.TextBuffer, b);
            }
            return;
        case State::AvatarCommand: AvatarCommand(b); return;
        case State::AvatarAttr:
            ConsoleAttr = b;
            in.State = State::Ground;
            return;
        case State::AvatarGoto:
            if (in.ParamCount == 0) {
                in.P[0] = b;
                in.ParamCount = 1;
            } else {
                in.State = State::Ground;
                in.ParamCount = 0;
                MoveCursor(b, in.P[0] & 0xFF);
            }
            return;
        case State::RepeatArgs:
            if (in.TextBuffer.Empty()) {
                SetBufferTo(b);
            } else {
                in.State = State::Ground;
                uint8_t ch = in.TextBuffer[0];
                for (int i = 0; i < b; ++i) HandleControlChar(ch);
            }
            return;
        case State::PatternLength:
            in.ParamCount = b;
            in.State = State::Pattern;
            return;
        case State::Pattern:
            if (in.TextBuffer.Length < in.ParamCount)
                Append(in.TextBuffer, b);
            else
                ReplayPattern(b);
            return;
        case State::AreaArgs: AreaArgument(b); return;
    }
}

namespace {

// The block player: InterpretByte's work on a block of bytes, with the parse
// state, the cursor, the window and the attribute in locals for as long as
// the bytes are text, CR, LF, a complete CSI sequence of digits and
// semicolons, an AVATAR colour or goto, or a repeat of a glyph. Everything
// else goes to InterpretByte itself, with the locals written back before and
// read again after, so that both paths draw exactly the same.

// The bytes HandleControlChar shows as glyphs.
constexpr bool ShownAsGlyph(uint8_t b) {
    return b >= 32 || !(b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13);
}

struct BlockPlayer {
    ConsoleBatch Screen;  // the cursor, the window and the attribute
    State InState = State::Ground;
    bool Reverse = false;
    bool Inside = false;  // the cursor is in the window: writes are plain cell stores
    bool LineFeedReturns = false;

    void Load() {
        InState = Interpreter.State;
        Reverse = Interpreter.ReverseVideo;
        Screen.Begin();
        Inside = Screen.Inside();
        LineFeedReturns = ruzoruda::LineFeedReturns;
    }

    void Store() {
        Screen.End();
        Interpreter.State = InState;
        Interpreter.ReverseVideo = Reverse;
    }

    // SelectGraphicRendition on the locals.
    void Rendition(const uint16_t* p, int count) {
        for (int i = 0; i < count; ++i) ApplyRendition(p[i], Screen.Attr, Reverse);
    }

    // ESC [ parameters final, whole in [at, end) and made of digits and
    // semicolons only: carried out, and the bytes it took returned; else 0.
    size_t Csi(const uint8_t* at, const uint8_t* end) {
        const uint8_t* q = at + 2;
        if (q >= end || at[1] != '[') return 0;
        uint16_t p[10] = {};
        int count = 1;
        bool in_number = false;
        for (; q < end; ++q) {
            uint8_t c = *q;
            if (c >= '0' && c <= '9') {
                uint16_t& slot = p[count - 1];
                slot = static_cast<uint16_t>(in_number ? slot * 10 + (c - '0') : c - '0');
                in_number = true;
            } else if (c == ';') {
                if (count < 10) ++count;
                in_number = false;
            } else {
                break;
            }
        }
        if (q >= end) return 0;
        uint8_t final = *q;
        // Music, private marks, quotes and lead-ins take the slow path.
        if (q == at + 2 && (final == 'M' || final == '=' || final == '?')) return 0;
        if (final == '"' || final == '\'' || final == Esc || final == AvatarLeadIn || final == RepeatLeadIn) return 0;
        size_t taken = static_cast<size_t>(q - at) + 1;
        // The record keeps the parameter list: an AVATAR code can run a
        // command letter on it later.
        if (final == 'C' && p[0] == 0) p[0] = 1;
        Interpreter.TextBuffer.Length = 0;
        std::memcpy(Interpreter.P, p, sizeof p);
        Interpreter.ParamCount = static_cast<uint16_t>(count);
        if (final == 'm') {
            Rendition(p, count);
            return taken;
        }
        if (final == 'C') {
            ConsoleBatch& c = Screen;
            int x = c.X - c.Left + 1 + p[0];
            if (x > c.Right - 1) x = c.Right - 1;
            if (x >= 1 && x <= c.Right - c.Left + 1) c.X = c.Left + x - 1;
            return taken;
        }
        Store();
        FinalByte(final);
        Load();
        return taken;
    }

    // 0x16 with its sub-code 0x01 (colour) or 0x08 (goto) and arguments,
    // whole in [at, end): carried out, and the bytes it took returned; else 0.
    size_t Avatar(const uint8_t* at, const uint8_t* end) {
        if (end - at >= 3 && at[1] == 0x01) {
            Screen.Attr = at[2];
            return 3;
        }
        if (end - at >= 4 && at[1] == 0x08) {
            int row = at[2], column = at[3];
            Interpreter.P[0] = at[2];
            Interpreter.ParamCount = 0;
            ConsoleBatch& c = Screen;
            if (column >= 1 && row >= 1 && column <= c.Right - c.Left + 1 && row <= c.Bottom - c.Top + 1) {
                c.X = c.Left + column - 1;
                c.Y = c.Top + row - 1;
            }
            return 4;
        }
        return 0;
    }

    // 0x19, a character shown as a glyph and a count, whole in [at, end).
    size_t Repeat(const uint8_t* at, const uint8_t* end) {
        if (end - at < 3 || !ShownAsGlyph(at[1])) return 0;
        Interpreter.TextBuffer.Bytes[0] = at[1];
        Interpreter.TextBuffer.Length = 1;
        Screen.Glyphs(at[1], at[2]);
        return 3;
    }
};

// Plays bytes until their end or, when stop_at_sub, a SUB met outside a
// sequence; returns how many it took.
size_t PlayBlock(const uint8_t* bytes, size_t count, bool stop_at_sub) {
    BlockPlayer player;
    player.Load();
    const uint8_t* at = bytes;
    const uint8_t* end = bytes + count;
    while (at < end) {
        uint8_t b = *at;
        if (player.InState == State::Ground && player.Inside) {
            if (b >= 32) {
                // A run of text along the cursor's row.
                at = player.Screen.Text(at, end);
                continue;
            }
            if (b == '\r') {
                LineEndsOpen = false;
                player.Screen.X = player.Screen.Left;
                ++at;
                continue;
            }
            if (b == '\n') {
                if (LineEndsOpen) player.LineFeedReturns = FirstLineEndIsLineFeed();
                if (player.LineFeedReturns) player.Screen.X = player.Screen.Left;
                player.Screen.LineFeed();
                ++at;
                continue;
            }
            if (b == Sub && stop_at_sub) break;
            size_t taken = 0;
            if (b == Esc)
                taken = player.Csi(at, end);
            else if (b == AvatarLeadIn && AvatarCodes)
                taken = player.Avatar(at, end);
            else if (b == RepeatLeadIn && AvatarCodes)
                taken = player.Repeat(at, end);
            else if (ShownAsGlyph(b)) {
                player.Screen.Glyph(b);
                taken = 1;
            }
            if (taken > 0) {
                at += taken;
                continue;
            }
        } else if (b == Sub && stop_at_sub && player.InState == State::Ground) {
            break;
        }
        player.Store();
        InterpretByte(b);
        player.Load();
        ++at;
    }
    player.Store();
    return static_cast<size_t>(at - bytes);
}

}  // namespace

void InterpretBytes(const uint8_t* bytes, size_t count) { PlayBlock(bytes, count, false); }

size_t InterpretUntilSub(const uint8_t* bytes, size_t count) { return PlayBlock(bytes, count, true); }

void WriteCodes(const ShortText& text) { InterpretBytes(text.Bytes, text.Length); }

void WriteCodes(std::string_view text) {
    InterpretBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool InSequence() { return Interpreter.State != State::Ground; }

void ReturnToGround() {
    Interpreter.State = State::Ground;
    Interpreter.TextBuffer.Length = 0;
    Interpreter.ParamCount = 0;
}

void WriteGlyph(uint8_t ch) {
    // Outside the window (never while the editor runs) there is no cell
    // that would be the one at the cursor.
    if (CursorInsideWindow()) PutGlyph(ch);
}

void WriteGlyphs(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) WriteGlyph(bytes[i]);
}

void WriteGlyphs(const ShortText& text) { WriteGlyphs(text.Bytes, text.Length); }

void HandleControlChar(uint8_t b) {
    switch (b) {
        case 7: Chime(); return;
        case 8:
            if (CursorX() > 1) {
                WriteChar(8);
                PutGlyph(' ');
                WriteChar(8);
            }
            return;
        case 9: Tab(); return;
        case 12:
            ConsoleAttr = 0;
            ClearScreen();
            return;
        case 10:
            if (LineEndsOpen) FirstLineEndIsLineFeed();
            if (LineFeedReturns) WriteChar(13);
            LineFeeds(1);
            return;
        case 13:
            LineEndsOpen = false;
            WriteChar(b);
            return;
        default: PutGlyph(b); return;
    }
}

}  // namespace ruzoruda
