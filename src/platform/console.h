// The text console of the virtual PC: the cell memory of the display, the
// console attribute, the console window and its cursor, character output,
// the keyboard, the speaker and pauses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruzoruda {

// One cell of a cell image: the CP437 character, then its attribute, so that
// a row of 80 cells is the 160-byte row of PC display memory.
struct Cell {
    uint8_t Char;
    uint8_t Attr;
};
static_assert(sizeof(Cell) == 2);

constexpr int ScreenWidth = 80;
constexpr int ScreenHeight = 25;

// The display: ScreenCells[row - 1][column - 1].
extern Cell ScreenCells[ScreenHeight][ScreenWidth];

// The console's state besides its cells: the attribute of what it writes,
// its window, the text mode, and the one hardware cursor, in absolute
// 1-based screen coordinates, with its shape as a pair of scan lines.
struct ConsoleState {
    uint8_t Attr = 7;
    uint8_t StartupAttr = 7;
    int WindowLeft = 1, WindowTop = 1, WindowRight = ScreenWidth, WindowBottom = ScreenHeight;
    uint16_t TextMode = 3;
    int CursorX = 1, CursorY = 1;
    uint8_t CursorTopLine = 6, CursorBottomLine = 7;
    // The display's blink switch turned the other way: bit 7 of an
    // attribute is then the bright half of the background rather than
    // blink (iCE colours).
    bool BrightBackgrounds = false;

    bool operator==(const ConsoleState&) const = default;
};
extern ConsoleState Console;

// The fields under the names the console's callers use.
inline uint8_t& ConsoleAttr = Console.Attr;
inline uint8_t& StartupAttr = Console.StartupAttr;
inline int& WindowLeft = Console.WindowLeft;
inline int& WindowTop = Console.WindowTop;
inline int& WindowRight = Console.WindowRight;
inline int& WindowBottom = Console.WindowBottom;
inline uint16_t& CurrentTextMode = Console.TextMode;
inline int& HardwareCursorX = Console.CursorX;
inline int& HardwareCursorY = Console.CursorY;
inline uint8_t& CursorTopLine = Console.CursorTopLine;
inline uint8_t& CursorBottomLine = Console.CursorBottomLine;
inline bool& BrightBackgrounds = Console.BrightBackgrounds;

// Starts the console: a mode other than 0..3 or 7 becomes 3, the window is
// the whole screen, ConsoleAttr the attribute at the cursor without blink.
void ConsoleStartup();

void SetWindow(int left, int top, int right, int bottom);
void MoveCursor(int x, int y);  // window-relative; outside the window: ignored
int CursorX();
int CursorY();
void ClearScreen();
void ClearToEndOfLine();
void InsertLine();
void DeleteLine();
// InsertLine or DeleteLine count times, in one move of the rows.
void InsertLines(int count);
void DeleteLines(int count);
// The window's rows from the cursor's down (rows of them) become before
// blank rows, then kept rows that were from rows below the cursor's, then
// blank rows to the bottom, blank in ConsoleAttr: what any run of line
// inserts and deletes at one row comes to. Needs before + kept and
// from + kept at most rows; otherwise it changes nothing.
void MoveRowsBelowCursor(int before, int from, int kept);
void WriteChar(uint8_t ch);
void SetForeground(int colour);
void SetBackground(int colour);
void SetTextMode(uint16_t mode);

// While a file plays into a page: the rows that scroll off the top of the
// screen, oldest first, so that the page can keep them; null at every other
// time. Each row is ScreenWidth characters in Chars and as many attributes
// in Attrs, the planes a page is made of. At most Limit rows are kept; Cut
// tells that more went.
struct DepartedRowStore {
    std::vector<uint8_t> Chars, Attrs;
    int Rows = 0;
    int Limit = 0;
    bool Cut = false;
};
extern DepartedRowStore* DepartedRows;
// Hands the screen row at cells (ScreenWidth of them) to DepartedRows.
void DepartRow(const Cell* cells);

// Counts what the console does besides writing cells where they are: moves
// of rows, rows handed to a page, sound, pauses and input taken. A pattern
// replay compares it before and after a copy to know whether the copy only
// wrote cells (and so, from the same state, writes the same ones again).
extern uint32_t ConsoleSideEffects;

// The cell writes that WriteChar is made of, for the callers that know what
// they write (the interpreter's fast paths). Every write to ScreenCells but
// the toolkit's direct writes is one of these.

// Scrolls the window up by rows rows in one move; the rows that come in at
// the bottom are blank in ConsoleAttr. One row at a time gives the same.
void ScrollWindowUp(size_t rows);

// WriteChar's line feed, count times: down to the window's bottom row,
// then the window scrolls once for each feed left.
inline void LineFeeds(size_t count) {
    int room = WindowBottom - HardwareCursorY;
    size_t down = room <= 0 ? 0 : count < static_cast<size_t>(room) ? count : static_cast<size_t>(room);
    HardwareCursorY += static_cast<int>(down);
    if (count > down) ScrollWindowUp(count - down);
}

// WriteChar of a byte shown as a glyph: the cell at the cursor, the cursor
// right, past the window's right edge to the next row.
inline void PutGlyph(uint8_t ch) {
    ScreenCells[HardwareCursorY - 1][HardwareCursorX - 1] = Cell{ch, ConsoleAttr};
    if (++HardwareCursorX > WindowRight) {
        HardwareCursorX = WindowLeft;
        LineFeeds(1);
    }
}

// PutGlyph of count cells, cells[0], cells[1], ... cells[period - 1] and
// again from cells[0], each in its own attribute (ConsoleAttr while it is
// written, and so the colour of the blank row a scroll after it brings in),
// with the cursor inside the window; ConsoleAttr is left as it was. Rows
// that the run scrolls past wholly are not written on the screen, only
// handed to a page being played, so the work stops growing with count
// beyond a screen's worth (and the page's limit). A period longer than two
// screens' cells writes nothing.
void PutCells(const Cell* cells, size_t period, size_t count);

// The rectangle of screen cells left..right, top..bottom (1-based,
// inclusive) becomes ch in ConsoleAttr. An empty rectangle, or one reaching
// off the screen, changes nothing.
void FillRegion(int left, int top, int right, int bottom, uint8_t ch);
inline void EraseRegion(int left, int top, int right, int bottom) { FillRegion(left, top, right, bottom, ' '); }
// count cells (at most a screen's) from cells become cell, in one block copy
// from the kept run that FillRegion copies from: for large fills, where a
// store per eight cells costs more.
void FillFromRun(Cell* cells, size_t count, Cell cell);

// Many console writes in a row (the interpreter's block player): between
// Begin and End the cursor, the window and ConsoleAttr are held here, in
// locals of the caller, rather than in the console's globals. While text
// runs off the bottom of the full screen, the rows are written into a
// taller image instead, and a scroll only moves where the screen starts in
// it; End copies the screen back. That replaces a block move of 24 rows per
// line feed with blank rows written ahead, a screen's worth at a time.
//
// A scroll that blanks the whole screen, or a form feed, is not written at
// once: the batch only records the attribute the screen is blank in
// (PendingBlank), and the rows are written when something next writes a
// cell, scrolls part of the screen or the batch ends. A further whole blank
// replaces the pending one, so a run of screen clears costs one. Every
// write of a cell in the batch calls WriteBlank first.
struct ConsoleBatch {
    // Rows the taller image has beyond the screen, and the scrolls done in
    // ScreenCells itself before the taller image pays for its two copies.
    static constexpr int TallSlack = 200;
    static constexpr int DirectScrollsBeforeTall = 8;

    Cell (*Rows)[ScreenWidth] = ScreenCells;  // ScreenCells, or the screen's place in the taller image
    int TallBase = -1;                        // -1: writing ScreenCells
    int DirectScrolls = 0;
    uint8_t Attr = 7;
    int X = 1, Y = 1;
    int Left = 1, Top = 1, Right = ScreenWidth, Bottom = ScreenHeight;
    // In the taller image, the rows below the screen up to BlankEnd are
    // blank in BlankAttr (nothing writes below the screen): a scroll in that
    // attribute only moves where the screen starts, and the blank rows are
    // written ahead, many at a time.
    int BlankAttr = -1;
    int BlankEnd = 0;
    // The attribute the whole screen is blank in and not yet written; -1:
    // nothing pending.
    int PendingBlank = -1;

    void Begin() {
        Attr = ConsoleAttr;
        X = HardwareCursorX;
        Y = HardwareCursorY;
        Left = WindowLeft;
        Top = WindowTop;
        Right = WindowRight;
        Bottom = WindowBottom;
    }
    void End() {
        if (PendingBlank >= 0) WriteBlank();
        if (TallBase >= 0) LeaveTall();
        ConsoleAttr = Attr;
        HardwareCursorX = X;
        HardwareCursorY = Y;
    }
    bool Inside() const { return Left <= X && X <= Right && Top <= Y && Y <= Bottom; }
    bool FullScreen() const { return Left == 1 && Top == 1 && Right == ScreenWidth && Bottom == ScreenHeight; }

    // The pending blank written into the rows.
    void WriteBlank() {
        FillFromRun(&Rows[0][0], ScreenHeight * ScreenWidth, Cell{' ', static_cast<uint8_t>(PendingBlank)});
        PendingBlank = -1;
    }
    // ClearScreen: the window blank in Attr, the cursor at its top-left.
    void ClearWindow();
    // HandleControlChar's form feed: the attribute 0, then ClearWindow.
    void FormFeed() {
        Attr = 0;
        ClearWindow();
    }

    void LineFeed() {
        if (Y < Bottom)
            ++Y;
        else
            Scroll(1);
    }
    // LineFeed count times: down to the window's bottom row, then one
    // scroll by the feeds left.
    void LineFeeds(size_t count) {
        size_t room = static_cast<size_t>(Bottom - Y);
        size_t down = count < room ? count : room;
        Y += static_cast<int>(down);
        if (count > down) Scroll(count - down);
    }
    // PutGlyph, with the cursor inside the window.
    void Glyph(uint8_t ch) {
        if (PendingBlank >= 0) WriteBlank();
        Rows[Y - 1][X - 1] = Cell{ch, Attr};
        if (++X > Right) {
            X = Left;
            LineFeed();
        }
    }
    // PutGlyph of ch count times.
    void Glyphs(uint8_t ch, int count) {
        if (PendingBlank >= 0) WriteBlank();
        while (count > 0) {
            int room = Right - X + 1;
            int n = count < room ? count : room;
            FillCells(&Rows[Y - 1][X - 1], n, Cell{ch, Attr});
            X += n;
            count -= n;
            if (X > Right) {
                X = Left;
                LineFeed();
            }
        }
    }
    // count cells from cell on become c. Eight at a time, the last eight
    // ending at the last cell, so that nothing after it is touched.
    static void FillCells(Cell* cell, int count, Cell c) {
#if defined(__SSE2__)
        if (count >= 8) {
            const __m128i cells = _mm_set1_epi16(static_cast<short>(c.Char | c.Attr << 8));
            for (int i = 0; i < count - 8; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + i), cells);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + count - 8), cells);
            return;
        }
#endif
        for (int i = 0; i < count; ++i) cell[i] = c;
    }
    // PutGlyph of the bytes from at (32 or more) along the cursor's row, up
    // to end, a byte below 32 or the window's right edge; returns where it
    // stopped.
    const uint8_t* Text(const uint8_t* at, const uint8_t* end) {
        if (PendingBlank >= 0) WriteBlank();
        Cell* cell = &Rows[Y - 1][X - 1];
        size_t room = static_cast<size_t>(Right - X + 1);
        size_t limit = static_cast<size_t>(end - at) < room ? static_cast<size_t>(end - at) : room;
        const uint8_t attr = Attr;
        // The first byte alone: in colour and cursor codes most runs are one
        // glyph, and the test of the next byte is then a branch taken the
        // same way every time.
        cell[0] = Cell{at[0], attr};
        size_t n = 1;
        if (n < limit && at[n] >= 32) n = TextRun(at, cell, n, limit, attr);
        X += static_cast<int>(n);
        if (X > Right) {
            X = Left;
            LineFeed();
        }
        return at + n;
    }
    // The rest of a run of text from at[n], into cell[n] on: up to limit or
    // a byte below 32; returns where it stopped. Sixteen bytes at a time
    // where the row and the bytes have room for them: a run ends at its
    // first byte below 32, and the cells after it keep what they hold.
    static size_t TextRun(const uint8_t* at, Cell* cell, size_t n, size_t limit, uint8_t attr) {
#if defined(__SSE2__)
        const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
        const __m128i space = _mm_set1_epi8(32);
        while (limit - n >= 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + n));
            // Lanes of text: bytes at least 32, as unsigned bytes.
            unsigned text = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, space), bytes)));
            __m128i low = _mm_unpacklo_epi8(bytes, attrs), high = _mm_unpackhi_epi8(bytes, attrs);
            auto* out = reinterpret_cast<__m128i*>(cell + n);
            if (text == 0xFFFF) {
                _mm_storeu_si128(out, low);
                _mm_storeu_si128(out + 1, high);
                n += 16;
                continue;
            }
            // The run ends in these sixteen: the cells before its end take
            // the new bytes, the others are written back as they were.
            int taken = __builtin_ctz(~text);
            const __m128i count = _mm_set1_epi8(static_cast<char>(taken));
            const __m128i low_index = _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
            const __m128i high_index = _mm_setr_epi8(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
            __m128i low_new = _mm_cmpgt_epi8(count, low_index), high_new = _mm_cmpgt_epi8(count, high_index);
            __m128i low_old = _mm_loadu_si128(out), high_old = _mm_loadu_si128(out + 1);
            _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(low_new, low), _mm_andnot_si128(low_new, low_old)));
            _mm_storeu_si128(out + 1,
                             _mm_or_si128(_mm_and_si128(high_new, high), _mm_andnot_si128(high_new, high_old)));
            return n + static_cast<size_t>(taken);
        }
#endif
        while (n < limit && at[n] >= 32) {
            cell[n] = Cell{at[n], attr};
            ++n;
        }
        return n;
    }

    // Nothing here hands the batch's address on, so that the caller's
    // compiler can keep it in registers.
    //
    // The batch's one scroll: the window up by rows rows, the rows that come
    // in blank in Attr. A scroll of the whole window or more blanks it.
    void Scroll(size_t rows);
    void LeaveTall();
};

// The taller image, ConsoleBatch's own.
extern Cell TallCells[ScreenHeight + ConsoleBatch::TallSlack][ScreenWidth];
// Where the screen starts in the taller image after a scroll by rows (less
// than the screen's height) that finds it starting at row base with no room
// left below: the rows that stay are moved to the top.
int RestartTall(int base, int rows);
// Rows from..to of the taller image become blank in attr, and when attr is
// that of the last such call, as many more as one block copy fills ahead;
// returns the row after the last blanked.
int BlankTallRows(int from, int to, uint8_t attr);
// Hands DepartedRows the screen's rows (25 from rows, or blank ones in
// blank_attr when that is not -1), then, for a scroll by count rows, the
// rows beyond them blank in attr.
void DepartScreen(const Cell (*rows)[ScreenWidth], int blank_attr, uint8_t attr, size_t count);

inline void ConsoleBatch::Scroll(size_t rows) {
    if (rows >= ScreenHeight && FullScreen()) {
        // Nothing of the screen stays: it only becomes blank in Attr. The
        // page being played into keeps the rows that go, and the blank ones
        // after.
        if (DepartedRows) DepartScreen(Rows, PendingBlank, Attr, rows);
        PendingBlank = Attr;
        return;
    }
    if (PendingBlank >= 0) WriteBlank();
    if (TallBase < 0) {
        if (!FullScreen() || ++DirectScrolls <= DirectScrollsBeforeTall) {
            // The blank rows come in in the batch's attribute.
            ConsoleAttr = Attr;
            ScrollWindowUp(rows);
            return;
        }
        std::memcpy(TallCells, ScreenCells, sizeof ScreenCells);
        TallBase = 0;
        BlankEnd = ScreenHeight;
    }
    if (DepartedRows)
        for (size_t row = 0; row < rows; ++row) DepartRow(Rows[row]);
    int shift = static_cast<int>(rows);
    if (TallBase + shift <= TallSlack) {
        TallBase += shift;
    } else {
        // Out of room below: the rows that stay go back to the top.
        TallBase = RestartTall(TallBase, shift);
        BlankEnd = ScreenHeight - shift;
    }
    Rows = &TallCells[TallBase];
    // The rows that came in are blank in Attr.
    int bottom = TallBase + ScreenHeight;
    if (BlankAttr != Attr) {
        BlankEnd = bottom - shift;
        BlankAttr = Attr;
    }
    if (BlankEnd < bottom) BlankEnd = BlankTallRows(BlankEnd, bottom, Attr);
}

inline void ConsoleBatch::ClearWindow() {
    X = Left;
    Y = Top;
    if (FullScreen()) {
        PendingBlank = Attr;
        return;
    }
    // Only the full screen is ever written in the taller image.
    ConsoleAttr = Attr;
    FillRegion(Left, Top, Right, Bottom, ' ');
}

inline void ConsoleBatch::LeaveTall() {
    std::memcpy(ScreenCells, TallCells[TallBase], sizeof ScreenCells);
    TallBase = -1;
    Rows = ScreenCells;
    DirectScrolls = 0;
}

uint8_t GetKey();
bool KeyWaiting();
// KeyWaiting's next wait for nothing is its shortest again (power-on).
void ResetIdleWait();
// Whether a key is waiting, without any wait: what the host has already
// received is brought in first.
bool KeyWaitingNow();

void StartTone(int hz);
void StopTone();
void Pause(int ms);
// Pause, over early as soon as done() says so: done is asked each time
// input arrives.
void PauseUntil(int ms, bool (*done)());
// Brings in what the host has received meanwhile, without waiting.
void TakeInput();
// Without a speaker the program's beeps are also the terminal's bell, so
// that the user still notices them.
void BellWhenSilent();

// Counts the cells written through the console and the direct writes; the
// fuzzers check it never leaves ScreenCells.
bool ConsoleInvariantsHold();

}  // namespace ruzoruda
