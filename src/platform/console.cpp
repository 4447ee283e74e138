#include "platform/console.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace ruzoruda {

Cell ScreenCells[ScreenHeight][ScreenWidth];
Cell TallCells[ScreenHeight + ConsoleBatch::TallSlack][ScreenWidth];
ConsoleState Console;

namespace {

int WindowWidth() { return WindowRight - WindowLeft + 1; }
int WindowHeight() { return WindowBottom - WindowTop + 1; }

void BlankRow(int screen_row, int left, int right) { FillRegion(left, screen_row, right, screen_row, ' '); }

void CopyRow(int from_row, int to_row) {
    std::memcpy(&ScreenCells[to_row - 1][WindowLeft - 1], &ScreenCells[from_row - 1][WindowLeft - 1],
                sizeof(Cell) * static_cast<size_t>(WindowWidth()));
}

void Beep() {
    StartTone(800);
    Pause(120);
    StopTone();
    BellWhenSilent();
}

}  // namespace

void ConsoleStartup() {
    uint16_t mode = CurrentHost ? CurrentHost->StartupTextMode() : 3;
    uint8_t low = mode & 0xFF;
    if (!(low <= 3 || low == 7)) mode = 3;
    CurrentTextMode = mode;
    WindowLeft = 1;
    WindowTop = 1;
    WindowRight = ScreenWidth;
    WindowBottom = ScreenHeight;
    StartupAttr = ScreenCells[HardwareCursorY - 1][HardwareCursorX - 1].Attr & 0x7F;
    ConsoleAttr = StartupAttr;
}

void SetWindow(int left, int top, int right, int bottom) {
    if (!(1 <= left && left <= right && right <= ScreenWidth && 1 <= top && top <= bottom && bottom <= ScreenHeight))
        return;
    WindowLeft = left;
    WindowTop = top;
    WindowRight = right;
    WindowBottom = bottom;
    HardwareCursorX = left;
    HardwareCursorY = top;
}

void MoveCursor(int x, int y) {
    if (x < 1 || y < 1 || x > WindowWidth() || y > WindowHeight()) return;
    HardwareCursorX = WindowLeft + x - 1;
    HardwareCursorY = WindowTop + y - 1;
}

int CursorX() { return HardwareCursorX - WindowLeft + 1; }
int CursorY() { return HardwareCursorY - WindowTop + 1; }

void ClearScreen() {
    FillRegion(WindowLeft, WindowTop, WindowRight, WindowBottom, ' ');
    HardwareCursorX = WindowLeft;
    HardwareCursorY = WindowTop;
}

void ClearToEndOfLine() { BlankRow(HardwareCursorY, HardwareCursorX, WindowRight); }

void MoveRowsBelowCursor(int before, int from, int kept) {
    ++ConsoleSideEffects;
    const int top = HardwareCursorY, rows = WindowBottom - HardwareCursorY + 1;
    if (rows <= 0 || before < 0 || from < 0 || kept < 0 || before + kept > rows || from + kept > rows) return;
    if (kept > 0 && before != from) {
        if (WindowLeft == 1 && WindowRight == ScreenWidth) {
            // Whole rows lie one after another: one move.
            std::memmove(&ScreenCells[top - 1 + before][0], &ScreenCells[top - 1 + from][0],
                         sizeof(Cell) * ScreenWidth * static_cast<size_t>(kept));
        } else if (before > from) {
            for (int i = kept - 1; i >= 0; --i) CopyRow(top + from + i, top + before + i);
        } else {
            for (int i = 0; i < kept; ++i) CopyRow(top + from + i, top + before + i);
        }
    }
    FillRegion(WindowLeft, top, WindowRight, top + before - 1, ' ');
    FillRegion(WindowLeft, top + before + kept, WindowRight, WindowBottom, ' ');
}

void InsertLines(int count) {
    int rows = WindowBottom - HardwareCursorY + 1;
    if (count <= 0 || rows <= 0) return;
    if (count > rows) count = rows;
    MoveRowsBelowCursor(count, 0, rows - count);
}

void DeleteLines(int count) {
    int rows = WindowBottom - HardwareCursorY + 1;
    if (count <= 0 || rows <= 0) return;
    if (count > rows) count = rows;
    MoveRowsBelowCursor(0, count, rows - count);
}

void InsertLine() { InsertLines(1); }

void DeleteLine() { DeleteLines(1); }

void WriteChar(uint8_t ch) {
    switch (ch) {
        case 7: Beep(); return;
        case 8:
            if (HardwareCursorX > WindowLeft) --HardwareCursorX;
            return;
        case 13: HardwareCursorX = WindowLeft; return;
        case 10: LineFeeds(1); return;
        default: PutGlyph(ch); return;
    }
}

DepartedRowStore* DepartedRows = nullptr;
uint32_t ConsoleSideEffects = 0;

void DepartRow(const Cell* cells) {
    ++ConsoleSideEffects;
    DepartedRowStore& store = *DepartedRows;
    if (store.Rows >= store.Limit) {
        store.Cut = true;
        return;
    }
    // The row is split into the two planes in one loop, not a cell at a
    // time through push_back.
    const size_t at = store.Chars.size();
    store.Chars.resize(at + ScreenWidth);
    store.Attrs.resize(at + ScreenWidth);
    uint8_t* __restrict chars = store.Chars.data() + at;
    uint8_t* __restrict attrs = store.Attrs.data() + at;
    for (int x = 0; x < ScreenWidth; ++x) {
        chars[x] = cells[x].Char;
        attrs[x] = cells[x].Attr;
    }
    ++store.Rows;
}

void DepartScreen(const Cell (*rows)[ScreenWidth], int blank_attr, uint8_t attr, size_t count) {
    Cell blank[ScreenWidth];
    if (blank_attr >= 0) {
        for (Cell& cell : blank) cell = Cell{' ', static_cast<uint8_t>(blank_attr)};
        for (int row = 0; row < ScreenHeight; ++row) DepartRow(blank);
    } else {
        for (int row = 0; row < ScreenHeight; ++row) DepartRow(rows[row]);
    }
    for (Cell& cell : blank) cell = Cell{' ', attr};
    for (size_t extra = ScreenHeight; extra < count && !DepartedRows->Cut; ++extra) DepartRow(blank);
}

void ScrollWindowUp(size_t rows) {
    ++ConsoleSideEffects;
    int height = WindowBottom - WindowTop + 1;
    int width = WindowWidth();
    int shift = rows < static_cast<size_t>(height) ? static_cast<int>(rows) : height;
    // Rows scrolled off the top of the whole screen leave it: the page being
    // played into keeps them, blank ones of a scroll beyond the window too.
    if (DepartedRows && WindowTop == 1 && width == ScreenWidth) {
        for (int row = 0; row < shift; ++row) DepartRow(ScreenCells[row]);
        Cell blank[ScreenWidth];
        for (Cell& cell : blank) cell = Cell{' ', ConsoleAttr};
        for (size_t extra = static_cast<size_t>(shift); extra < rows && !DepartedRows->Cut; ++extra) DepartRow(blank);
    }
    int kept = height - shift;
    if (kept > 0 && width == ScreenWidth) {
        std::memmove(&ScreenCells[WindowTop - 1][0], &ScreenCells[WindowTop - 1 + shift][0],
                     sizeof(Cell) * ScreenWidth * static_cast<size_t>(kept));
    } else {
        for (int row = WindowTop; row < WindowTop + kept; ++row)
            std::memmove(&ScreenCells[row - 1][WindowLeft - 1], &ScreenCells[row - 1 + shift][WindowLeft - 1],
                         sizeof(Cell) * static_cast<size_t>(width));
    }
    FillRegion(WindowLeft, WindowTop + kept, WindowRight, WindowBottom, ' ');
}

namespace {
// The cells of a run given to PutCells, from where it has got to: the
// period's cells and as many again as a row has, so that any row's worth
// from any place in the period is one copy.
struct CellRun {
    static constexpr size_t LongestPeriod = 2 * ScreenHeight * ScreenWidth;
    Cell Cells[LongestPeriod + ScreenWidth];
    size_t Period = 0, Phase = 0;

    void Start(const Cell* cells, size_t period) {
        Period = period;
        Phase = 0;
        std::memcpy(Cells, cells, sizeof(Cell) * period);
        for (size_t have = period; have < period + ScreenWidth; have += std::min(have, period + ScreenWidth - have))
            std::memcpy(Cells + have, Cells, sizeof(Cell) * std::min(have, period + ScreenWidth - have));
    }
    size_t After(size_t phase, size_t cells) const { return (phase + cells % Period) % Period; }
    // The next count cells (at most a row's) into out.
    void Take(Cell* out, size_t count) {
        std::memcpy(out, Cells + Phase, sizeof(Cell) * count);
        Phase = After(Phase, count);
    }
    // The row of width cells that starts rows such rows on, into out.
    void Row(size_t rows, size_t width, Cell* out) const {
        std::memcpy(out, Cells + After(Phase, rows % Period * (width % Period)), sizeof(Cell) * width);
    }
    uint8_t LastAttr() const { return Cells[(Phase + Period - 1) % Period].Attr; }
};
CellRun Run;
}  // namespace

void PutCells(const Cell* cells, size_t period, size_t count) {
    if (count == 0 || period == 0 || period > CellRun::LongestPeriod) return;
    const uint8_t attr = ConsoleAttr;
    const size_t width = static_cast<size_t>(WindowWidth());
    CellRun& run = Run;
    run.Start(cells, period);
    // Along the cursor's row to the window's right edge.
    size_t first = std::min(count, static_cast<size_t>(WindowRight - HardwareCursorX + 1));
    run.Take(&ScreenCells[HardwareCursorY - 1][HardwareCursorX - 1], first);
    HardwareCursorX += static_cast<int>(first);
    if (HardwareCursorX <= WindowRight) return;
    // Each line feed, a scroll among them, comes in the colour of the cell
    // written last.
    HardwareCursorX = WindowLeft;
    ConsoleAttr = run.LastAttr();
    LineFeeds(1);
    count -= first;
    size_t rows = count / width, rest = count % width;
    const size_t room = static_cast<size_t>(WindowBottom - HardwareCursorY);
    if (rows <= room) {
        for (; rows > 0; --rows, ++HardwareCursorY) run.Take(&ScreenCells[HardwareCursorY - 1][WindowLeft - 1], width);
    } else {
        // The rows run past the bottom row, and the window scrolls once for
        // each beyond it: a sheet of the window's rows above the cursor's,
        // then the rows, then a blank row, whose first rows leave from the
        // top and whose last ones the window shows. Only those are written.
        ++ConsoleSideEffects;
        const size_t height = static_cast<size_t>(WindowBottom - WindowTop + 1);
        const size_t above = static_cast<size_t>(HardwareCursorY - WindowTop), scrolls = rows - room;
        const size_t after = run.After(run.Phase, rows % period * (width % period));
        const Cell blank{' ', run.Cells[(after + period - 1) % period].Attr};
        auto sheet_row = [&](size_t at, Cell* out) {
            if (at < above)
                std::memmove(out, &ScreenCells[WindowTop - 1 + at][WindowLeft - 1], sizeof(Cell) * width);
            else if (at < above + rows)
                run.Row(at - above, width, out);
            else
                for (size_t i = 0; i < width; ++i) out[i] = blank;
        };
        if (DepartedRows && WindowTop == 1 && width == ScreenWidth) {
            Cell row[ScreenWidth];
            for (size_t at = 0; at < scrolls && !DepartedRows->Cut; ++at) {
                sheet_row(at, row);
                DepartRow(row);
            }
        }
        // Top down, each row of the window from one further down the sheet:
        // the rows that stay are read before they are written over.
        for (size_t row = 0; row < height; ++row)
            sheet_row(scrolls + row, &ScreenCells[WindowTop - 1 + row][WindowLeft - 1]);
        HardwareCursorY = WindowBottom;
        run.Phase = after;
    }
    run.Take(&ScreenCells[HardwareCursorY - 1][WindowLeft - 1], rest);
    HardwareCursorX = WindowLeft + static_cast<int>(rest);
    ConsoleAttr = attr;
}

namespace {
// Copies of the last cell filled with, as many as a fill has needed, each
// made by doubling: a clear of the screen is then one block copy, and a
// fill with another cell makes only as many as it needs.
Cell Filled[ScreenHeight * ScreenWidth];
size_t FilledCount = 0;

const Cell* FilledWith(Cell cell, size_t count) {
    if (FilledCount == 0 || Filled[0].Char != cell.Char || Filled[0].Attr != cell.Attr) {
        Filled[0] = cell;
        FilledCount = 1;
    }
    while (FilledCount < count) {
        size_t more = std::min(FilledCount, count - FilledCount);
        std::memcpy(Filled + FilledCount, Filled, sizeof(Cell) * more);
        FilledCount += more;
    }
    return Filled;
}
}  // namespace

void FillFromRun(Cell* cells, size_t count, Cell cell) {
    std::memcpy(cells, FilledWith(cell, count), sizeof(Cell) * count);
}

void FillRegion(int left, int top, int right, int bottom, uint8_t ch) {
    if (left > right || top > bottom) return;
    if (left < 1 || top < 1 || right > ScreenWidth || bottom > ScreenHeight) return;
    // Rows of the whole width lie one after another: one copy. Narrower
    // rows are copied one by one.
    size_t width = static_cast<size_t>(right - left + 1);
    size_t rows = static_cast<size_t>(bottom - top + 1);
    if (width == ScreenWidth) {
        std::memcpy(&ScreenCells[top - 1][0], FilledWith(Cell{ch, ConsoleAttr}, width * rows),
                    sizeof(Cell) * width * rows);
        return;
    }
    const Cell* filled = FilledWith(Cell{ch, ConsoleAttr}, width);
    for (int y = top; y <= bottom; ++y) std::memcpy(&ScreenCells[y - 1][left - 1], filled, sizeof(Cell) * width);
}

void SetForeground(int colour) { ConsoleAttr = static_cast<uint8_t>((ConsoleAttr & 0x70) | (colour & 0x0F)); }

void SetBackground(int colour) { ConsoleAttr = static_cast<uint8_t>((ConsoleAttr & 0x8F) | ((colour & 0x07) << 4)); }

void SetTextMode(uint16_t mode) {
    // Every mode is shown as 80 x 25 cells: a terminal cannot change its font,
    // and the program redraws in 80 x 25 once it has reset the mode.
    CurrentTextMode = mode;
    WindowLeft = 1;
    WindowTop = 1;
    WindowRight = ScreenWidth;
    WindowBottom = ScreenHeight;
    ConsoleAttr = StartupAttr;
    ClearScreen();
}

namespace {
// The attribute of the last rows BlankTallRows blanked.
int TallBlankAttr = -1;
}  // namespace

int RestartTall(int base, int rows) {
    ++ConsoleSideEffects;
    std::memmove(TallCells, TallCells[base + rows],
                 sizeof(Cell) * ScreenWidth * static_cast<size_t>(ScreenHeight - rows));
    return 0;
}

int BlankTallRows(int from, int to, uint8_t attr) {
    const Cell blank{' ', attr};
    // Rows in a new attribute are only those that came in, stored here:
    // colour changes before every line are common. In the same attribute
    // as the last call, as many more as make a screen's worth are copied
    // ahead in one block.
    if (attr != TallBlankAttr) {
        TallBlankAttr = attr;
        ConsoleBatch::FillCells(TallCells[from], (to - from) * ScreenWidth, blank);
        return to;
    }
    int end = std::min(ScreenHeight + ConsoleBatch::TallSlack, std::max(to, from + ScreenHeight - 1));
    FillFromRun(TallCells[from], static_cast<size_t>(end - from) * ScreenWidth, blank);
    return end;
}

uint8_t GetKey() {
    ++ConsoleSideEffects;
    while (KeyBufferEmpty()) {
        CurrentHost->Present();
        CurrentHost->WaitForInput(-1);
    }
    return PopKey();
}

namespace {
// Callers spin on KeyWaiting; the host sleeps a little while nothing
// arrives so that a waiting program costs no processor time. The longer
// nothing comes, the longer each sleep (input still ends a sleep at once).
constexpr int ShortestIdleWaitMs = 10, LongestIdleWaitMs = 80;
int IdleWaitMs = ShortestIdleWaitMs;
}  // namespace

void ResetIdleWait() { IdleWaitMs = ShortestIdleWaitMs; }

bool KeyWaiting() {
    ++ConsoleSideEffects;
    if (!KeyBufferEmpty()) {
        ResetIdleWait();
        return true;
    }
    CurrentHost->Present();
    CurrentHost->WaitForInput(IdleWaitMs);
    if (!KeyBufferEmpty()) {
        ResetIdleWait();
        return true;
    }
    if (IdleWaitMs < LongestIdleWaitMs) IdleWaitMs *= 2;
    return false;
}

bool KeyWaitingNow() {
    if (KeyBufferEmpty()) TakeInput();
    return !KeyBufferEmpty();
}

void TakeInput() {
    ++ConsoleSideEffects;
    CurrentHost->WaitForInput(0);
}

void StartTone(int hz) {
    ++ConsoleSideEffects;
    if (hz <= 18) return;
    CurrentHost->Tone(hz);
}

void StopTone() {
    ++ConsoleSideEffects;
    CurrentHost->Tone(0);
}

void Pause(int ms) {
    ++ConsoleSideEffects;
    if (ms <= 0) return;
    CurrentHost->Present();
    CurrentHost->Sleep(ms);
}

void PauseUntil(int ms, bool (*done)()) {
    ++ConsoleSideEffects;
    // The host's wait for input is the pause: it ends early when input
    // arrives.
    CurrentHost->Present();
    const uint64_t end = CurrentHost->NowMs() + static_cast<uint64_t>(ms > 0 ? ms : 0);
    for (;;) {
        uint64_t now = CurrentHost->NowMs();
        if (now >= end) return;
        CurrentHost->WaitForInput(static_cast<int>(end - now));
        if (done()) return;
    }
}

void BellWhenSilent() {
    ++ConsoleSideEffects;
    if (CurrentHost && CurrentHost->SpeakerSilent()) CurrentHost->RingBell();
}

bool ConsoleInvariantsHold() {
    bool window_ok = 1 <= WindowLeft && WindowLeft <= WindowRight && WindowRight <= ScreenWidth && 1 <= WindowTop &&
                     WindowTop <= WindowBottom && WindowBottom <= ScreenHeight;
    bool cursor_ok = WindowLeft <= HardwareCursorX && HardwareCursorX <= WindowRight && WindowTop <= HardwareCursorY &&
                     HardwareCursorY <= WindowBottom;
    return window_ok && cursor_ok;
}

}  // namespace ruzoruda
