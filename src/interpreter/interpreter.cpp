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
bool IsLeadIn(uint8_t b) { return b == Esc || b == AvatarLeadIn || b == RepeatLeadIn; }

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
    if (!SoundHeard || SoundEndedByKey()) return;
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

// Where TAB ('\t') or an AVATAR cursor move (its sub-code, 0x03 up to 0x06
// right) takes the cursor from x, y in the window, as MoveCursor leaves it:
// a place outside the window is not taken. Pattern replays step copies of
// these on numbers alone.
void StepCursor(uint8_t code, int& x, int& y) {
    const int width = WindowRight - WindowLeft + 1, height = WindowBottom - WindowTop + 1;
    int to_x = x, to_y = y;
    switch (code) {
        case '\t':
            if (x > 70) return;
            // A window narrower than the next stop: the cursor stops at its edge.
            to_x = std::min((x - 1) / 8 * 8 + 9, width);
            break;
        case 0x03:
            if (y <= 1) return;
            to_y = y - 1;
            break;
        case 0x04:
            if (y + 1 > RowLimit()) return;
            to_y = y + 1;
            break;
        case 0x05:
            if (x <= 1) return;
            to_x = x - 1;
            break;
        default:
            if (x + 1 > ColumnLimit()) return;
            to_x = x + 1;
            break;
    }
    if (to_x >= 1 && to_y >= 1 && to_x <= width && to_y <= height) x = to_x, y = to_y;
}

// StepCursor on the cursor itself.
void StepTheCursor(uint8_t code) {
    int x = CursorX(), y = CursorY();
    StepCursor(code, x, y);
    MoveCursor(x, y);
}

void Tab() { StepTheCursor('\t'); }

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

constexpr uint8_t SwapHalves(uint8_t a) { return static_cast<uint8_t>((a << 4) | (a >> 4)); }

// One SGR parameter on an attribute, reverse video aside (7 and 27 only
// switch it; 0 switches it off as well).
constexpr uint8_t RenditionOf(uint16_t p, uint8_t a) {
    switch (p) {
        case 0: return 0x07;
        case 1: return a | 0x08;
        case 2:
        case 22: return a & 0xF7;
        case 4: return static_cast<uint8_t>((a & 0xF8) | 0x01);
        case 5: return a | 0x80;
        case 24: return static_cast<uint8_t>((a & 0xF8) | 0x04);
        case 25: return a & 0x7F;
        default:
            if (p >= 30 && p <= 37) return static_cast<uint8_t>((a & 0xF8) | SwapAnsiPcColor(p - 30));
            if (p >= 40 && p <= 47) return static_cast<uint8_t>((a & 0x8F) | (SwapAnsiPcColor(p - 40) << 4));
            return a;
    }
}

// Each parameter sets, clears or keeps each bit of the attribute, so it is
// an AND and an OR: the masks are what it makes of 0xFF and of 0. Under
// reverse video the parameter works on the swapped attribute, which comes
// to the swapped masks on the attribute as held; 0 gives 0x07 either way,
// since it also ends reverse video. The last entry stands for every
// parameter from RenditionParams on, which changes nothing.
constexpr int RenditionParams = 48;
struct RenditionMask {
    uint8_t And, Or;
    bool KeepsReverse;     // all but 0
    bool SwitchesReverse;  // 7 and 27
};
struct RenditionTable {
    RenditionMask Mask[2][RenditionParams + 1];
};
constexpr RenditionTable MakeRenditionTable() {
    RenditionTable t{};
    for (uint16_t p = 0; p <= RenditionParams; ++p) {
        uint8_t ones = RenditionOf(p, 0xFF), zeros = RenditionOf(p, 0);
        bool keeps = p != 0, switches = p == 7 || p == 27;
        t.Mask[0][p] = {ones, zeros, keeps, switches};
        t.Mask[1][p] = p == 0 ? RenditionMask{ones, zeros, keeps, switches}
                              : RenditionMask{SwapHalves(ones), SwapHalves(zeros), keeps, switches};
    }
    return t;
}
constexpr RenditionTable Renditions = MakeRenditionTable();

// One SGR parameter on an attribute and the reverse-video flag: the one rule
// that the byte-wise interpreter and the block player both follow. While
// reverse video is on, the attribute is held swapped and each parameter is
// applied to it unswapped; 7 swaps it once, 0 and 27 swap it back.
inline void ApplyRendition(uint16_t p, uint8_t& attr, bool& reverse) {
    const RenditionMask& m = Renditions.Mask[reverse][p < RenditionParams ? p : RenditionParams];
    if (m.SwitchesReverse) {
        if (reverse != (p == 7)) attr = SwapHalves(attr);
        reverse = p == 7;
        return;
    }
    attr = static_cast<uint8_t>((attr & m.And) | m.Or);
    reverse = reverse && m.KeepsReverse;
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
            // Forward reaches the window's last column: a picture may draw
            // in column 80.
            const int last = WindowRight - WindowLeft + 1;
            int x = CursorX() + n;
            MoveCursor(x < last ? x : last, CursorY());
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
        case 'L': InsertLines(p[0]); return;
        case 'M': DeleteLines(p[0]); return;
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

// What copies of a pattern made only of insert and delete line sequences
// (ESC [ n L, ESC [ n M) and AVATAR colours do at the cursor's row, as a
// map of the rows from there to the window's bottom: each row is the one
// Source rows below the cursor's as they were, or (a negative Source) blank
// in attribute -1 - Source. The rows that stay are always one run in their
// order, so the map is played as one move of them and the blank rows.
struct RowMap {
    int Rows;
    int16_t Source[ScreenHeight];
    explicit RowMap(int rows) : Rows(rows) {
        for (int row = 0; row < rows; ++row) Source[row] = static_cast<int16_t>(row);
    }
    void Insert(int count, uint8_t attr) {
        count = std::min(count, Rows);
        std::memmove(Source + count, Source, sizeof(int16_t) * static_cast<size_t>(Rows - count));
        std::fill_n(Source, count, static_cast<int16_t>(-1 - attr));
    }
    void Delete(int count, uint8_t attr) {
        count = std::min(count, Rows);
        std::memmove(Source, Source + count, sizeof(int16_t) * static_cast<size_t>(Rows - count));
        std::fill_n(Source + Rows - count, count, static_cast<int16_t>(-1 - attr));
    }
    // The rows moved, then the blank ones in their colours.
    void Play() const {
        int first = 0;
        while (first < Rows && Source[first] < 0) ++first;
        int kept = 0;
        while (first + kept < Rows && Source[first + kept] >= 0) ++kept;
        MoveRowsBelowCursor(first, kept > 0 ? Source[first] : 0, kept);
        const uint8_t attr = ConsoleAttr;
        for (int row = 0; row < Rows; ++row) {
            if (Source[row] >= 0 || -1 - Source[row] == attr) continue;
            ConsoleAttr = static_cast<uint8_t>(-1 - Source[row]);
            FillRegion(WindowLeft, HardwareCursorY + row, WindowRight, HardwareCursorY + row, ' ');
        }
        ConsoleAttr = attr;
    }
};

// A copy made of line inserts and deletes and AVATAR colours only, at
// least one move among them: each move a whole ESC [ sequence of digits and
// at most ten parameters, ending in L, or in M after at least one of them
// (ESC [ M is music). The moves' counts, negative for deletes, go into
// moves, and each colour as 0x10000 more than the attribute; false for any
// other copy.
bool LineMovesOf(const uint8_t* bytes, size_t length, int* moves, size_t& count) {
    count = 0;
    bool moved = false;
    size_t at = 0;
    while (at < length) {
        if (length - at >= 3 && bytes[at] == AvatarLeadIn && bytes[at + 1] == 0x01) {
            moves[count++] = 0x10000 + bytes[at + 2];
            at += 3;
            continue;
        }
        if (length - at < 3 || bytes[at] != Esc || bytes[at + 1] != '[') return false;
        size_t q = at + 2;
        uint32_t first = 0;
        int params = 1;
        bool in_first = true;
        while (q < length && ((bytes[q] >= '0' && bytes[q] <= '9') || bytes[q] == ';')) {
            if (bytes[q] == ';') {
                in_first = false;
                if (++params > 10) return false;
            } else if (in_first) {
                first = first * 10 + static_cast<uint32_t>(bytes[q] - '0');
            }
            ++q;
        }
        if (q == length || (bytes[q] != 'L' && bytes[q] != 'M') || (q == at + 2 && bytes[q] == 'M')) return false;
        int n = static_cast<uint16_t>(first);
        moves[count++] = bytes[q] == 'L' ? n : -n;
        moved = true;
        at = q + 1;
    }
    return moved;
}

// The cells a copy writes when it is made only of glyphs: text (bytes from
// 32 on), AVATAR colours (0x16 0x01 and the attribute), AVATAR repeats of a
// byte shown as a glyph (0x19, the byte, a count) and ESC before a byte
// shown as a glyph (not [). They go into cells (at most room; none where
// cells is null) in their attributes, from attr on, which ends as the copy
// leaves it; their number, or 0 for any other copy.
size_t CellsOf(const uint8_t* bytes, size_t length, uint8_t& attr, Cell* cells, size_t room) {
    size_t count = 0;
    for (size_t at = 0; at < length;) {
        uint8_t b = bytes[at];
        if (b >= 32) {
            if (count == room) return 0;
            if (cells) cells[count] = Cell{b, attr};
            ++count;
            ++at;
            continue;
        }
        if (length - at < 2 || !AvatarCodes) return 0;
        uint8_t ch = bytes[at + 1];
        if (b == Esc && ch >= 32 && ch != '[') {
            if (count == room) return 0;
            if (cells) cells[count] = Cell{ch, attr};
            ++count;
            at += 2;
            continue;
        }
        if (length - at < 3) return 0;
        if (b == AvatarLeadIn && ch == 0x01) {
            attr = bytes[at + 2];
        } else if (b == RepeatLeadIn && !(ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 12 || ch == 13)) {
            // (BEL, BS, TAB, LF, FF and CR act rather than show.)
            size_t n = bytes[at + 2];
            if (room - count < n) return 0;
            if (cells) std::fill_n(cells + count, n, Cell{ch, attr});
            count += n;
        } else {
            return 0;
        }
        at += 3;
    }
    return count;
}

// A copy made only of codes that move the cursor: the AVATAR moves 0x16
// 0x03 to 0x06 and TAB. Its copies move the cursor from where it is (x, y
// in the window) as InterpretByte would, until one moves it no more or
// copies have been made; false for any other copy.
bool CursorMovesOf(const uint8_t* bytes, size_t length, size_t copies, int& x, int& y) {
    for (size_t at = 0; at < length; at += bytes[at] == '\t' ? 1 : 2)
        if (bytes[at] != '\t' &&
            (bytes[at] != AvatarLeadIn || at + 1 == length || bytes[at + 1] < 0x03 || bytes[at + 1] > 0x06))
            return false;
    x = CursorX();
    y = CursorY();
    for (size_t copy = 0; copy < copies; ++copy) {
        const int from_x = x, from_y = y;
        for (size_t at = 0; at < length; at += bytes[at] == '\t' ? 1 : 2)
            StepCursor(bytes[at] == '\t' ? '\t' : bytes[at + 1], x, y);
        if (x == from_x && y == from_y) break;
    }
    return true;
}

// Whether a copy has a code that the block player hands to InterpretByte:
// BEL, BS or TAB, an AVATAR code but colour, goto and pattern, ESC not
// followed by [, a sequence ending in a letter the block player does not
// carry out itself. A byte that is an argument may be taken for one: this
// only says whether a copy is worth playing alone to see whether the next
// one changes anything. Copies of text, line ends and colours play as
// fast whole.
bool MayTakeSlowPath(const uint8_t* bytes, size_t length) {
    for (size_t at = 0; at < length; ++at) {
        uint8_t b = bytes[at], next = at + 1 < length ? bytes[at + 1] : bytes[0];
        if (b == 7 || b == 8 || b == 9) return true;
        if (b == AvatarLeadIn && next != 0x01 && next != 0x08 && next != RepeatLeadIn) return true;
        if (b != Esc) continue;
        if (next != '[') return true;
        size_t q = at + 2;
        while (q < length && ((bytes[q] >= '0' && bytes[q] <= '9') || bytes[q] == ';')) ++q;
        if (q < length && !std::memchr("mHfABCDsu", bytes[q], 9)) return true;
    }
    return false;
}

// Everything a copy of a pattern can read or change but the screen's
// cells.
struct ReplayState {
    ConsoleState Screen;
    InterpreterRecord Record;
    bool Returns, Open;
    uint32_t SideEffects;
    MusicSettingsRecord Music;

    static ReplayState Now() {
        return ReplayState{Console, Interpreter, LineFeedReturns, LineEndsOpen, ConsoleSideEffects, MusicSettings};
    }
    bool operator==(const ReplayState&) const = default;
};

// The first played bytes of a pattern's expansion, copies of length bytes
// (the last one cut short, perhaps), as InterpretBytes would play them, with
// copies that provably come to the same done in one step:
// - copies of cursor moves move the cursor once;
// - copies of line inserts and deletes at one row (in colours, perhaps)
//   move the rows once;
// - copies of glyphs and colours are one run of cells, which writes only
//   the last screen's worth;
// - once a copy (or a group of them) has only written cells (nothing
//   moved, sounded or was handed to a page) and left everything else as it
//   found it, it writes the same cells each time again: such copies are
//   passed over.
// The cut copy at the end is always played, and so is the last whole one
// where the copies are done in one step, so that the parameter list and the
// text buffer end as the bytes leave them.
void PlayCopies(const uint8_t* expansion, size_t length, size_t played) {
    size_t copies = played / length, at = 0;
    if (copies >= 2 && CursorInsideWindow()) {
        int moves[sizeof Interpreter.TextBuffer.Bytes / 3 + 1];
        size_t move_count = 0;
        static Cell cells[ScreenHeight * ScreenWidth * 2];
        uint8_t attr = 0;
        int x = 0, y = 0;
        if (CursorMovesOf(expansion, length, copies - 1, x, y)) {
            MoveCursor(x, y);
            at = (copies - 1) * length;
        } else if (LineMovesOf(expansion, length, moves, move_count)) {
            RowMap map(WindowBottom - HardwareCursorY + 1);
            uint8_t colour = ConsoleAttr;
            for (size_t copy = 1; copy < copies; ++copy)
                for (size_t i = 0; i < move_count; ++i) {
                    if (moves[i] >= 0x10000)
                        colour = static_cast<uint8_t>(moves[i] - 0x10000);
                    else if (moves[i] > 0)
                        map.Insert(moves[i], colour);
                    else if (moves[i] < 0)
                        map.Delete(-moves[i], colour);
                }
            map.Play();
            ConsoleAttr = colour;
            at = (copies - 1) * length;
        } else if (size_t count = copies >= 3 ? CellsOf(expansion, length, attr, nullptr, std::size(cells)) : 0;
                   count > 0 && (count * copies >= ScreenHeight * ScreenWidth || MayTakeSlowPath(expansion, length))) {
            // (Where the block player writes the cells quickly and they do
            // not fill the screen, it plays them.) The first copy in the
            // colour it finds; from the second on each starts in the colour
            // the one before left.
            InterpretBytes(expansion, length);
            attr = ConsoleAttr;
            count = CellsOf(expansion, length, attr, cells, std::size(cells));
            PutCells(cells, count, count * (copies - 2));
            at = (copies - 1) * length;
        } else if (copies >= 4 && !std::memchr(expansion, 'M', length) && MayTakeSlowPath(expansion, length)) {
            // (Music, ESC [ M, may go to the terminal unseen here; with
            // fewer copies the looking costs more than it saves.) The
            // copies play in groups of 1, 1, 2, 4, ... copies: the first may
            // set what the others find, and the cursor may take a few to
            // reach the window's edge, where it stops. A group that changes
            // nothing but cells, and leaves all else as it found it, writes
            // the same cells each time it plays again.
            size_t group = 1;
            for (int groups = 0; at + group * length <= played; ++groups) {
                ReplayState before = ReplayState::Now();
                InterpretBytes(expansion + at, group * length);
                at += group * length;
                if (ReplayState::Now() == before) {
                    at += (played - at) / (group * length) * (group * length);
                    break;
                }
                if (ConsoleSideEffects != before.SideEffects) break;
                if (groups > 0) group *= 2;
            }
        }
    }
    InterpretBytes(expansion + at, played - at);
}

// Pattern replay. The pattern is repeated into a private copy (at most 255
// bytes) and the copy is played (PlayCopies), so codes in it are
// interpreted. Patterns can build further patterns as they replay, and each
// level can multiply the work; replays therefore nest at most MaxReplayDepth
// deep (a deeper one is dropped) and the replays started by one byte of
// input hand back at most MaxReplayBytes bytes, after which they stop.
void ReplayPattern(uint8_t count) {
    Interpreter.State = State::Ground;
    ShortText& buffer = Interpreter.TextBuffer;
    size_t wanted = std::min<size_t>(sizeof buffer.Bytes, static_cast<size_t>(buffer.Length) * count);

    if (Interpreter.ReplayDepth == 0) Interpreter.ReplayBytesLeft = MaxReplayBytes;
    // The replay takes its share of the budget before it plays, so that the
    // expansion can go to the block player whole; what it starts in turn
    // gets what is left.
    size_t played =
        Interpreter.ReplayDepth >= MaxReplayDepth ? 0 : std::min<size_t>(wanted, Interpreter.ReplayBytesLeft);
    if (played == 0) {
        // Nothing plays, and nothing reads the buffer in the ground state
        // before a code refills it: the expansion is not built.
        buffer.Length = static_cast<uint8_t>(std::min<size_t>(buffer.Length, wanted));
        return;
    }
    // Each byte after the first pattern is the one a pattern before it; the
    // copies go 16 bytes at a time from a whole number of patterns back, at
    // least 16 (copies of a length the compiler knows are a few moves,
    // where copies of any length start slowly).
    uint8_t* bytes = buffer.Bytes;
    size_t length = buffer.Length;
    size_t back = (16 + length - 1) / length * length;
    size_t at = length;
    for (; at < wanted && at < back; ++at) bytes[at] = bytes[at - length];
    for (; at + 16 <= wanted; at += 16) std::memcpy(bytes + at, bytes + at - back, 16);
    for (; at < wanted; ++at) bytes[at] = bytes[at - back];
    buffer.Length = static_cast<uint8_t>(wanted);
    Interpreter.ReplayBytesLeft -= static_cast<uint32_t>(played);
    // The bytes play from a copy: what they play may refill the buffer.
    uint8_t expansion[sizeof buffer.Bytes];
    std::memcpy(expansion, buffer.Bytes, sizeof expansion);
    ++Interpreter.ReplayDepth;
    PlayCopies(expansion, length, played);
    --Interpreter.ReplayDepth;
}

// HandleControlChar(ch) count times, in one step where that comes to the
// same: a line feed is one scroll by the feeds the window's bottom row
// leaves over, CR and FF do what they do once, TAB and BS stop when the
// cursor stops.
void RepeatControlChar(uint8_t ch, int count) {
    if (count <= 0) return;
    switch (ch) {
        case 10:
            HandleControlChar(ch);
            LineFeeds(static_cast<size_t>(count - 1));
            return;
        case 12:
        case 13: HandleControlChar(ch); return;
        case 8:
            if (CursorInsideWindow()) {
                // Each backspace blanks the cell to the left and stands on
                // it, down to the window's left edge.
                int back = std::min(count, HardwareCursorX - WindowLeft);
                HardwareCursorX -= back;
                FillRegion(HardwareCursorX, HardwareCursorY, HardwareCursorX + back - 1, HardwareCursorY, ' ');
                return;
            }
            [[fallthrough]];
        case 9:
            for (int i = 0; i < count; ++i) {
                int x = HardwareCursorX;
                HandleControlChar(ch);
                if (HardwareCursorX == x) return;
            }
            return;
        default:
            for (int i = 0; i < count; ++i) HandleControlChar(ch);
            return;
    }
}

void AvatarCommand(uint8_t b) {
    Interpreter.State = State::Ground;
    switch (b) {
        case 0x01: Interpreter.State = State::AvatarAttr; return;
        case 0x02: ConsoleAttr |= 0x80; return;
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06: StepTheCursor(b); return;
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
                PlayMusicSequence(in.TextBuffer, b);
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
                RepeatControlChar(in.TextBuffer[0], b);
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
    // BEL, BS, TAB, LF, FF and CR, as one mask.
    constexpr uint32_t Acted = 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 12 | 1u << 13;
    return b >= 32 || !((Acted >> b) & 1);
}

// What the block player does with the final byte of a sequence of digits
// and semicolons: the commands it carries out itself, FinalByte for the
// others, and the slow path for what does not end the sequence there (a
// quote, a lead-in) or starts music or a private mark as the first byte.
enum class FinalKind : uint8_t { Other, Slow, SlowFirst, Rendition, Position, Up, Down, Forward, Back, Save, Restore };
struct FinalKindTable {
    FinalKind Of[256];
};
constexpr FinalKindTable MakeFinalKinds() {
    FinalKindTable t{};
    struct Entry {
        uint8_t Byte;
        FinalKind Kind;
    };
    const Entry entries[] = {
        {'"', FinalKind::Slow},          {'\'', FinalKind::Slow},         {Esc, FinalKind::Slow},
        {AvatarLeadIn, FinalKind::Slow}, {RepeatLeadIn, FinalKind::Slow}, {'M', FinalKind::SlowFirst},
        {'=', FinalKind::SlowFirst},     {'?', FinalKind::SlowFirst},     {'m', FinalKind::Rendition},
        {'H', FinalKind::Position},      {'f', FinalKind::Position},      {'A', FinalKind::Up},
        {'B', FinalKind::Down},          {'C', FinalKind::Forward},       {'D', FinalKind::Back},
        {'s', FinalKind::Save},          {'u', FinalKind::Restore},
    };
    for (const Entry& e : entries) t.Of[e.Byte] = e.Kind;
    return t;
}
constexpr FinalKindTable FinalKinds = MakeFinalKinds();

struct BlockPlayer {
    ConsoleBatch Screen;  // the cursor, the window and the attribute
    State InState = State::Ground;
    bool Reverse = false;
    bool Inside = false;  // the cursor is in the window: writes are plain cell stores
    bool LineFeedReturns = false;
    uint16_t SavedColumn = 0, SavedRow = 0;
    unsigned Width = 0, Height = 0;  // the window's
    // The parameter list of the last sequence played here, which the record
    // is given only when something may read it (an AVATAR code running a
    // command letter on it, any slower command) or the block ends: Slots of
    // Params hold it, the others are 0; the sequence emptied TextBuffer.
    bool ParamsPending = false;
    uint8_t ParamSlots = 0;
    uint16_t ParamCount = 0;
    uint16_t Params[10] = {};

    void Load() {
        InState = Interpreter.State;
        Reverse = Interpreter.ReverseVideo;
        SavedColumn = Interpreter.SavedColumn;
        SavedRow = Interpreter.SavedRow;
        Screen.Begin();
        Inside = Screen.Inside();
        Width = static_cast<unsigned>(Screen.Right - Screen.Left + 1);
        Height = static_cast<unsigned>(Screen.Bottom - Screen.Top + 1);
        LineFeedReturns = ruzoruda::LineFeedReturns;
    }

    void Store() {
        Screen.End();
        if (ParamsPending) StoreParams();
        Interpreter.State = InState;
        Interpreter.ReverseVideo = Reverse;
        Interpreter.SavedColumn = SavedColumn;
        Interpreter.SavedRow = SavedRow;
    }

    // The last sequence's parameter list into the record, before anything
    // else changes the record's TextBuffer or parameters.
    void StoreParams() {
        ParamsPending = false;
        Interpreter.TextBuffer.Length = 0;
        for (int i = 0; i < 10; ++i) Interpreter.P[i] = i < ParamSlots ? Params[i] : 0;
        Interpreter.ParamCount = ParamCount;
    }

    // Whether the bytes can go on being played here: a slower command in
    // the middle may leave a sequence open or the cursor outside the window.
    bool Fast() const { return InState == State::Ground && Inside; }

    // ESC [ parameters final, whole in [at, end) and made of digits and at
    // most ten parameters: carried out, and the bytes it took returned; else
    // 0. Each number is read in a register and stored once it ends.
    size_t Csi(const uint8_t* at, const uint8_t* end, int& cx, int& cy) {
        if (end - at < 3 || at[1] != '[') return 0;
        const uint8_t* q = at + 2;
        int count = 1;
        uint32_t value = 0;  // wraps modulo 2^32, and so is right modulo 65536
        uint8_t final;
        for (;;) {
            // The digits of a number, then a separator or the final byte.
            for (;;) {
                if (q == end) return 0;
                final = *q;
                unsigned digit = static_cast<unsigned>(final) - '0';
                if (digit > 9) break;
                value = value * 10 + digit;
                ++q;
            }
            if (final != ';') break;
            // An eleventh parameter restarts the tenth: the byte-wise path.
            if (count == 10) return 0;
            Params[count - 1] = static_cast<uint16_t>(value);
            ++count;
            value = 0;
            ++q;
        }
        Params[count - 1] = static_cast<uint16_t>(value);
        FinalKind kind = FinalKinds.Of[final];
        // Music and private marks as the first byte take the slow path.
        if (kind == FinalKind::SlowFirst && q == at + 2) return 0;
        if (kind == FinalKind::Slow) return 0;
        size_t taken = static_cast<size_t>(q - at) + 1;
        ParamsPending = true;
        ParamCount = static_cast<uint16_t>(count);
        ParamSlots = static_cast<uint8_t>(count);
        if (kind >= FinalKind::Position) {
            CursorCommand(kind, count, cx, cy);
            return taken;
        }
        switch (kind) {
            case FinalKind::Rendition: {
                ConsoleBatch& c = Screen;
                uint8_t attr = c.Attr;
                bool reverse = Reverse;
                for (int i = 0; i < count; ++i) ApplyRendition(Params[i], attr, reverse);
                c.Attr = attr;
                Reverse = reverse;
                return taken;
            }
            default:
                Screen.X = cx;
                Screen.Y = cy;
                if (final == 'J' && Params[0] == 2) {
                    Screen.ClearWindow();
                } else {
                    Store();
                    FinalByte(final);
                    Load();
                }
                cx = Screen.X;
                cy = Screen.Y;
                return taken;
        }
    }

    // H, f, A, B, C, D, s and u. A picture's cursor moves come in no order a
    // branch could learn, so each command's place is worked out for all of
    // them and the command's own taken, with no jump on which it is. They give
    // the list their defaults, which the record keeps: an AVATAR code can run
    // a command letter on it later. Up and down stop one short of the
    // window's last row (RowLimit); forward reaches its last column: a picture
    // may draw in column 80.
    void CursorCommand(FinalKind kind, int count, int& cx, int& cy) {
        const ConsoleBatch& c = Screen;
        const bool position = kind == FinalKind::Position;
        const bool save = kind == FinalKind::Save;
        // H, f, A, B, C and D take a missing or 0 count or row as 1; H and f
        // a missing or 0 column too.
        const uint16_t p0 = Params[0];
        const uint16_t first = static_cast<uint16_t>(p0 + (kind < FinalKind::Save && p0 == 0));
        const uint16_t p1 = count < 2 ? 0 : Params[1];
        const uint16_t column = static_cast<uint16_t>(p1 + (p1 == 0));
        Params[0] = first;
        Params[1] = position ? column : Params[1];
        ParamSlots = static_cast<uint8_t>(position && count < 2 ? 2 : count);
        const int n = first, x = cx - c.Left + 1, y = cy - c.Top + 1, last = static_cast<int>(Width);
        const int bottom = c.Bottom - 1;
        // In FinalKind's order from Position.
        const int xs[] = {column & 0xFF,     x, x, x + n < last ? x + n : last, x - n > 1 ? x - n : 1, x,
                          SavedColumn & 0xFF};
        const int ys[] = {first & 0xFF,   y - n >= 1 ? y - n : bottom, y + n <= bottom ? y + n : 1, y, y, y,
                          SavedRow & 0xFF};
        const unsigned k = static_cast<unsigned>(kind) - static_cast<unsigned>(FinalKind::Position);
        SavedColumn = save ? static_cast<uint16_t>(x) : SavedColumn;
        SavedRow = save ? static_cast<uint16_t>(y) : SavedRow;
        MoveTo(xs[k], ys[k], cx, cy);
    }

    // MoveCursor on the locals: window-relative, a place outside ignored.
    void MoveTo(int x, int y, int& cx, int& cy) const {
        if (static_cast<unsigned>(x - 1) >= Width || static_cast<unsigned>(y - 1) >= Height) return;
        cx = Screen.Left + x - 1;
        cy = Screen.Top + y - 1;
    }

    // 0x16 with its sub-code 0x01 (colour), 0x08 (goto) or 0x19 (pattern)
    // and arguments, whole in [at, end): carried out, and the bytes it took
    // returned; else 0.
    size_t Avatar(const uint8_t* at, const uint8_t* end) {
        if (end - at >= 3 && at[1] == 0x01) {
            Screen.Attr = at[2];
            return 3;
        }
        if (end - at >= 4 && at[1] == 0x08) {
            int row = at[2], column = at[3];
            if (ParamsPending) StoreParams();
            Interpreter.P[0] = at[2];
            Interpreter.ParamCount = 0;
            MoveTo(column, row, Screen.X, Screen.Y);
            return 4;
        }
        if (end - at >= 4 && at[1] == RepeatLeadIn && !IsLeadIn(at[2])) {
            // The length (a lead-in there starts a new code), the pattern's
            // bytes (any value is data there) and the count.
            size_t length = at[2];
            if (static_cast<size_t>(end - at) < 4 + length) return 0;
            Store();
            ShortText& buffer = Interpreter.TextBuffer;
            std::memcpy(buffer.Bytes, at + 3, length);
            buffer.Length = static_cast<uint8_t>(length);
            Interpreter.ParamCount = static_cast<uint16_t>(length);
            ReplayPattern(at[3 + length]);
            Load();
            return 4 + length;
        }
        return 0;
    }

    // 0x19, a character shown as a glyph and a count, whole in [at, end).
    size_t Repeat(const uint8_t* at, const uint8_t* end) {
        if (end - at < 3) return 0;
        if (at[1] == '\r' || at[1] == '\n') return LineEnds(at, end);
        if (at[1] == 12) return FormFeeds(at);
        if (!ShownAsGlyph(at[1])) return 0;
        if (ParamsPending) StoreParams();
        Interpreter.TextBuffer.Bytes[0] = at[1];
        Interpreter.TextBuffer.Length = 1;
        Screen.Glyphs(at[1], at[2]);
        return 3;
    }

    // A form feed, and 0x19 FF with its count (whole at at): as many form
    // feeds come to one.
    size_t FormFeed() {
        Screen.FormFeed();
        return 1;
    }
    size_t FormFeeds(const uint8_t* at) {
        Interpreter.TextBuffer.Bytes[0] = 12;
        Interpreter.TextBuffer.Length = 1;
        if (at[2] > 0) Screen.FormFeed();
        return 3;
    }

    // A run of CR, LF and repeats of either, from at: the cursor goes to the
    // left edge if any of them takes it there, down by the line feeds, and
    // the window scrolls once by the feeds the bottom row leaves over.
    // Returns the bytes taken (at least one).
    size_t LineEnds(const uint8_t* at, const uint8_t* end) {
        const uint8_t* q = at;
        size_t feeds = 0;
        bool to_left = false;
        int repeated = -1;
        while (q < end) {
            if (!LineEndsOpen) {
                // The common run, repeats of LF once the line ends are known.
                const uint8_t* run = q;
                size_t run_feeds = 0;
                while (end - q >= 3 && q[0] == RepeatLeadIn && q[1] == '\n') {
                    run_feeds += q[2];
                    q += 3;
                }
                if (q != run) repeated = '\n';
                to_left |= LineFeedReturns && run_feeds != 0;
                feeds += run_feeds;
                if (q >= end) break;
            }
            uint8_t ch = *q;
            size_t count = 1;
            if (ch == RepeatLeadIn) {
                if (end - q < 3 || (q[1] != '\r' && q[1] != '\n')) break;
                ch = q[1];
                count = q[2];
                repeated = ch;
                q += 3;
                if (count == 0) continue;
            } else if (ch == '\r' || ch == '\n') {
                ++q;
            } else {
                break;
            }
            if (ch == '\n') {
                if (LineEndsOpen) LineFeedReturns = FirstLineEndIsLineFeed();
                to_left |= LineFeedReturns;
                feeds += count;
            } else {
                LineEndsOpen = false;
                to_left = true;
            }
        }
        if (repeated >= 0) {
            if (ParamsPending) StoreParams();
            Interpreter.TextBuffer.Bytes[0] = static_cast<uint8_t>(repeated);
            Interpreter.TextBuffer.Length = 1;
        }
        if (to_left) Screen.X = Screen.Left;
        Screen.LineFeeds(feeds);
        return static_cast<size_t>(q - at);
    }

    // Plays what it can from at, in the ground state with the cursor in the
    // window; returns the first byte it leaves to InterpretByte (or end).
    const uint8_t* Play(const uint8_t* at, const uint8_t* end, bool stop_at_sub) {
        // The cursor, in registers for the glyphs and sequences between them
        // (in the batch every cell stored might have changed it, as far as
        // the compiler knows); the batch has it again for anything else.
        int cx = Screen.X, cy = Screen.Y;
        while (at < end) {
            const uint8_t b = *at;
            if (b >= 32 && end - at >= 2 && at[1] < 32) {
                // One glyph between codes, as colour and cursor codes give
                // most of them.
                if (Screen.PendingBlank >= 0) Screen.WriteBlank();
                Screen.Rows[cy - 1][cx - 1] = Cell{b, Screen.Attr};
                ++at;
                if (++cx <= Screen.Right) continue;
                Screen.X = Screen.Left;
                Screen.Y = cy;
                Screen.LineFeed();
                cx = Screen.X;
                cy = Screen.Y;
                continue;
            }
            if (b == Esc) {
                const size_t taken = Csi(at, end, cx, cy);
                if (taken == 0) break;
                at += taken;
                // A slower command may have left a sequence open or the
                // cursor outside the window.
                if (!Fast()) break;
                continue;
            }
            Screen.X = cx;
            Screen.Y = cy;
            const uint8_t* next = Step(at, end, stop_at_sub);
            cx = Screen.X;
            cy = Screen.Y;
            if (next == at) break;
            at = next;
            if (b == AvatarLeadIn && !Fast()) break;
        }
        Screen.X = cx;
        Screen.Y = cy;
        return at;
    }

    // Anything but one glyph between codes or a sequence, on the batch's
    // cursor: where the next byte to play is, or at itself when the bytes
    // from at are InterpretByte's.
    const uint8_t* Step(const uint8_t* at, const uint8_t* end, bool stop_at_sub) {
        const uint8_t b = *at;
        if (b >= 32) return Screen.Text(at, end);  // a run of text along the cursor's row
        size_t taken;
        if (b == '\r' && end - at >= 2 && at[1] == '\n') {
            // CR LF, the usual line end, by itself.
            LineEndsOpen = false;
            Screen.X = Screen.Left;
            Screen.LineFeed();
            return at + 2;
        } else if (b == '\n' && !LineEndsOpen) {
            // A run of bare line feeds, once the line ends are known;
            // anything that may join the run goes to LineEnds.
            const uint8_t* q = at + 1;
            while (q < end && *q == '\n') ++q;
            if (q < end && (*q == '\r' || *q == RepeatLeadIn)) {
                taken = LineEnds(at, end);
            } else {
                if (LineFeedReturns) Screen.X = Screen.Left;
                Screen.LineFeeds(static_cast<size_t>(q - at));
                return q;
            }
        } else if (b == '\r' || b == '\n') {
            taken = LineEnds(at, end);
        } else if (b == AvatarLeadIn && AvatarCodes) {
            taken = Avatar(at, end);
        } else if (b == RepeatLeadIn && AvatarCodes) {
            taken = Repeat(at, end);
        } else if (b == Sub && stop_at_sub) {
            return at;
        } else if (b == 12) {
            taken = FormFeed();
        } else if (ShownAsGlyph(b)) {
            Screen.Glyph(b);
            taken = 1;
        } else {
            return at;
        }
        return at + taken;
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
        if (player.Fast()) {
            at = player.Play(at, end, stop_at_sub);
            if (at == end) break;
        }
        if (player.InState == State::Ground && *at == Sub && stop_at_sub) break;
        // Anything else goes to InterpretByte on the record, the locals
        // handed back to it first and taken again after.
        player.Store();
        InterpretByte(*at);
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

void WriteCodes(std::string_view text) { InterpretBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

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
