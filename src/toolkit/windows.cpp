#include "toolkit/windows.h"

#include <algorithm>
#include <cstring>

#include "platform/memory_pool.h"
#include "toolkit/direct_writes.h"
#include "toolkit/pages.h"

namespace ruzoruda {

WindowRecord* WindowStack[MaxWindows + 1] = {};
uint8_t WindowDepth = 0;
uint8_t ActivePage = 0;
uint8_t ScreenRows = 25;
uint8_t ShadowColor = 8;
int16_t ToolkitResult = ToolkitCode::Done;
uint16_t StartMode = 3;

namespace {

uint8_t StartCursorTop = 6, StartCursorBottom = 7;

// The pool generation each stack entry was taken under: entries left over
// from a pool that has since been reset are dropped, never freed.
unsigned long EntryGeneration[MaxWindows + 1] = {};

constexpr uint8_t FullBlock = 0xDB;

// A rectangle of cells, inclusive, in 1-based screen coordinates.
struct Area {
    int X1, Y1, X2, Y2;
    int Width() const { return X2 - X1 + 1; }
    int Height() const { return Y2 - Y1 + 1; }
    bool Empty() const { return X2 < X1 || Y2 < Y1; }
};

// The part of an area that lies on the WriteTarget.
Area OnTarget(Area area) {
    area.X1 = std::max(area.X1, 1);
    area.Y1 = std::max(area.Y1, 1);
    area.X2 = std::min(area.X2, ScreenWidth);
    area.Y2 = std::min(area.Y2, WriteTargetRows);
    return area;
}

bool OnTarget(int x, int y) { return 1 <= x && x <= ScreenWidth && 1 <= y && y <= WriteTargetRows; }

Cell* TargetCellAt(int x, int y) { return WriteTarget + (y - 1) * ScreenWidth + (x - 1); }

void FreeEntry(int depth) {
    WindowRecord* record = WindowStack[depth];
    WindowStack[depth] = nullptr;
    if (!record || EntryGeneration[depth] != PoolGeneration()) return;
    PoolFree(record->Cells);
    PoolFree(record);
}

void DrawShadow(int x1, int y1, int x2, int y2) {
    for (int row = y1 + 1; row <= y2 + 1; ++row)
        if (OnTarget(x1 - 1, row)) PutText(x1 - 1, row, ShadowColor, 0, CharText(FullBlock));
    // The bottom run stops two columns short of the right edge.
    int last = std::min(x2 - 2, ScreenWidth);
    if (y2 + 1 >= 1 && y2 + 1 <= WriteTargetRows && last >= x1)
        PutText(x1, y2 + 1, ShadowColor, 0, RepeatChar(last - x1 + 1, FullBlock));
}

// Saves the area under a window on the stack; ToolkitResult tells whether
// it was pushed.
void PushArea(Area saved) {
    if (WindowDepth >= MaxWindows) {
        ToolkitResult = ToolkitCode::WindowStackFull;
        return;
    }
    if (PoolLargestFree() < sizeof(WindowRecord)) {
        ToolkitResult = ToolkitCode::OutOfMemory;
        return;
    }
    auto* record = static_cast<WindowRecord*>(PoolAllocate(sizeof(WindowRecord)));
    Area area = OnTarget(saved);
    size_t bytes = area.Empty() ? 0 : static_cast<size_t>(area.Width()) * area.Height() * sizeof(Cell);
    if (PoolLargestFree() < bytes) {
        PoolFree(record);
        ToolkitResult = ToolkitCode::OutOfMemory;
        return;
    }
    *record = WindowRecord{};
    if (area.Empty()) {
        area = Area{1, 1, 0, 0};
    } else {
        record->Cells = static_cast<Cell*>(PoolAllocate(bytes));
        for (int row = area.Y1; row <= area.Y2; ++row)
            CopyFromScreen(TargetCellAt(area.X1, row), record->Cells + (row - area.Y1) * area.Width(), area.Width());
    }
    record->X1 = static_cast<uint8_t>(area.X1);
    record->Y1 = static_cast<uint8_t>(area.Y1);
    record->X2 = static_cast<uint8_t>(area.X2);
    record->Y2 = static_cast<uint8_t>(area.Y2);
    CursorState cursor = GetCursorState();
    record->CursorColumn = static_cast<uint8_t>(cursor.Column);
    record->CursorRow = static_cast<uint8_t>(cursor.Row);
    record->CursorTop = cursor.Top;
    record->CursorBottom = cursor.Bottom;
    ++WindowDepth;
    WindowStack[WindowDepth] = record;
    EntryGeneration[WindowDepth] = PoolGeneration();
}

// The cursor fields of the selected page, or nullptr while the display is
// the WriteTarget.
ScreenPage* SelectedPage() {
    if (ActivePage < 1 || ActivePage > PageSlots) return nullptr;
    return PageSlot[ActivePage];
}

}  // namespace

void InitWindowToolkit() {
    for (int depth = 1; depth <= MaxWindows; ++depth) FreeEntry(depth);
    WindowDepth = 0;
    ActivePage = 0;
    WriteTarget = &ScreenCells[0][0];
    WriteTargetRows = ScreenHeight;
    StartMode = CurrentTextMode;
    ScreenRows = static_cast<uint8_t>(WindowBottom);
    CursorState cursor = GetCursorState();
    StartCursorTop = cursor.Top;
    StartCursorBottom = cursor.Bottom;
    ToolkitResult = ToolkitCode::Done;
    ShadowColor = 8;
}

void RestoreStartupMode() {
    SetTextMode(StartMode);
    SetCursorShape(StartCursorTop, StartCursorBottom);
}

void ResetTextMode() {
    SetTextMode(CurrentTextMode & 0x00FF);
    ScreenRows = static_cast<uint8_t>(WindowBottom);
}

void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    if (ActivePage != 0) {
        ToolkitResult = ToolkitCode::PageIsTarget;
        return;
    }
    ToolkitResult = ToolkitCode::Done;
    bool shadow = style >= 5 && style <= 9 && x1 > 1;
    PushArea(shadow ? Area{x1 - 1, y1, x2, y2 + 1} : Area{x1, y1, x2, y2});
    FillBox(x1, y1, x2, y2, fg, bg, style >= 5 && style <= 9 ? style - 5 : style);
    if (shadow) DrawShadow(x1, y1, x2, y2);
}

void CloseWindow() {
    if (ActivePage != 0) {
        ToolkitResult = ToolkitCode::PageIsTarget;
        return;
    }
    ToolkitResult = ToolkitCode::Done;
    if (WindowDepth == 0) return;
    WindowRecord* record = WindowStack[WindowDepth];
    int width = record->X2 - record->X1 + 1;
    if (record->Cells)
        for (int row = record->Y1; row <= record->Y2; ++row)
            CopyToScreen(record->Cells + (row - record->Y1) * width, TargetCellAt(record->X1, row), width);
    SetCursorPosition(record->CursorColumn, record->CursorRow);
    SetCursorShape(record->CursorTop, record->CursorBottom);
    FreeEntry(WindowDepth);
    --WindowDepth;
}

void MoveScreenBlock(int x1, int y1, int x2, int y2, int x, int y) {
    ToolkitResult = ToolkitCode::Done;
    // Only the part of the block that lies on the WriteTarget moves; its
    // destination shifts with whatever was cut off the top or left.
    Area source = OnTarget(Area{x1, y1, x2, y2});
    if (source.Empty() || !WriteTarget) return;
    x += source.X1 - x1;
    y += source.Y1 - y1;
    int width = source.Width();
    size_t bytes = static_cast<size_t>(width) * source.Height() * sizeof(Cell);
    if (PoolLargestFree() < bytes) {
        ToolkitResult = ToolkitCode::NoRoomToMove;
        return;
    }
    auto* copy = static_cast<Cell*>(PoolAllocate(bytes));
    for (int row = source.Y1; row <= source.Y2; ++row)
        CopyFromScreen(TargetCellAt(source.X1, row), copy + (row - source.Y1) * width, width);
    ShortText blanks = RepeatChar(width, ' ');
    for (int row = source.Y1; row <= source.Y2; ++row) PutChars(source.X1, row, blanks);
    Area destination = OnTarget(Area{x, y, x + width - 1, y + source.Height() - 1});
    if (!destination.Empty())
        for (int row = destination.Y1; row <= destination.Y2; ++row)
            CopyToScreen(copy + (row - y) * width + (destination.X1 - x), TargetCellAt(destination.X1, row),
                         destination.Width());
    PoolFree(copy);
}

CellRead ReadCell(int x, int y) {
    // Cells run on from row to row as direct writes do; a position off the
    // WriteTarget reads as a plain blank.
    long index = (static_cast<long>(y) - 1) * ScreenWidth + (x - 1);
    if (!WriteTarget || index < 0 || index >= static_cast<long>(WriteTargetRows) * ScreenWidth) return {7, ' '};
    Cell cell;
    CopyFromScreen(WriteTarget + index, &cell, 1);
    return {cell.Attr, cell.Char};
}

uint8_t ReadCellChar(int x, int y) { return ReadCell(x, y).Char; }
uint8_t ReadCellAttr(int x, int y) { return ReadCell(x, y).Attr; }

CursorState GetCursorState() {
    if (ScreenPage* page = SelectedPage())
        return {page->CursorColumn, page->CursorRow, page->CursorTop, page->CursorBottom};
    return {HardwareCursorX, HardwareCursorY, static_cast<uint8_t>(CursorTopLine & 0x0F),
            static_cast<uint8_t>(CursorBottomLine & 0x0F)};
}

void SetCursorPosition(int x, int y) {
    if (ScreenPage* page = SelectedPage()) {
        page->CursorColumn = static_cast<uint8_t>(x);
        page->CursorRow = static_cast<uint8_t>(y);
        return;
    }
    // The console writes at the hardware cursor, so it never leaves the screen.
    if (x < 1 || x > ScreenWidth || y < 1 || y > ScreenHeight) return;
    HardwareCursorX = x;
    HardwareCursorY = y;
}

void SetCursorShape(uint8_t top, uint8_t bottom) {
    if (ScreenPage* page = SelectedPage()) {
        page->CursorTop = top;
        page->CursorBottom = bottom;
        return;
    }
    CursorTopLine = top;
    CursorBottomLine = bottom;
}

void CursorNormal() { MonochromeDisplay ? SetCursorShape(12, 13) : SetCursorShape(6, 7); }
void CursorBig() { MonochromeDisplay ? SetCursorShape(8, 13) : SetCursorShape(4, 7); }
void CursorOff() { SetCursorShape(14, 0); }

// A terminal shows no interference, so the copies never wait for a retrace
// whatever RetraceWait says; they stay the one path to display memory.
void CopyFromScreen(const Cell* source, Cell* destination, int words) {
    if (words <= 0 || !source || !destination) return;
    std::memmove(destination, source, static_cast<size_t>(words) * sizeof(Cell));
}

void CopyToScreen(const Cell* source, Cell* destination, int words) {
    if (words <= 0 || !source || !destination) return;
    std::memmove(destination, source, static_cast<size_t>(words) * sizeof(Cell));
}

}  // namespace ruzoruda
