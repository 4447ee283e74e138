#include "toolkit/pages.h"

#include <algorithm>

#include "platform/memory_pool.h"
#include "toolkit/direct_writes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

ScreenPage* PageSlot[PageSlots + 1] = {};

namespace {

// The pool generation each slot's page was taken under: a page left over
// from a pool that has since been reset is dropped, never freed.
unsigned long SlotGeneration[PageSlots + 1] = {};

bool ValidSlot(int n) { return n >= 1 && n <= PageSlots; }

// The page in slot n, or nullptr for an empty slot or a number off the range.
ScreenPage* PageAt(int n) { return ValidSlot(n) ? PageSlot[n] : nullptr; }

void FreeSlot(int n) {
    ScreenPage* page = PageSlot[n];
    PageSlot[n] = nullptr;
    if (n == ActivePage) {
        ActivePage = 0;
        WriteTarget = &ScreenCells[0][0];
        WriteTargetRows = ScreenHeight;
    }
    if (!page || SlotGeneration[n] != PoolGeneration()) return;
    PoolFree(page->Cells);
    PoolFree(page);
}

// Makes slot n hold a page of the given rows, reusing one of the same rows.
// False (ToolkitResult 3) when the memory is short; a page of other rows is
// gone by then and the slot stays empty.
bool ProvidePage(int n, uint8_t rows) {
    if (PageSlot[n] && PageSlot[n]->Rows != rows) FreeSlot(n);
    if (PageSlot[n]) return true;
    if (PoolLargestFree() < sizeof(ScreenPage)) {
        ToolkitResult = ToolkitCode::OutOfMemory;
        return false;
    }
    auto* page = static_cast<ScreenPage*>(PoolAllocate(sizeof(ScreenPage)));
    size_t bytes = static_cast<size_t>(rows) * ScreenWidth * sizeof(Cell);
    if (PoolLargestFree() < bytes) {
        PoolFree(page);
        ToolkitResult = ToolkitCode::OutOfMemory;
        return false;
    }
    *page = ScreenPage{};
    page->Rows = rows;
    page->Cells = bytes ? static_cast<Cell*>(PoolAllocate(bytes)) : nullptr;
    PageSlot[n] = page;
    SlotGeneration[n] = PoolGeneration();
    return true;
}

void PutPageCursor(const ScreenPage& page) {
    // Copied first: on the selected page these calls write the page's own fields.
    ScreenPage cursor = page;
    SetCursorPosition(cursor.CursorColumn, cursor.CursorRow);
    SetCursorShape(cursor.CursorTop, cursor.CursorBottom);
}

// Copies the page's rectangle (x1, y1)-(x2, y2) to the display at (x, y),
// leaving out whatever lies off the page or off the display.
void CopyPageArea(const ScreenPage& page, int x1, int y1, int x2, int y2, int x, int y) {
    if (!page.Cells) return;
    for (int i = y1; i <= y2; ++i) {
        int to_row = y + i - y1;
        if (i < 1 || i > page.Rows || to_row < 1 || to_row > ScreenHeight) continue;
        int from_x = x1, to_x = x, count = x2 - x1 + 1;
        int skip = std::max({0, 1 - from_x, 1 - to_x});
        from_x += skip;
        to_x += skip;
        count -= skip;
        count = std::min({count, ScreenWidth - from_x + 1, ScreenWidth - to_x + 1});
        if (count <= 0) continue;
        CopyToScreen(page.Cells + (i - 1) * ScreenWidth + (from_x - 1), &ScreenCells[to_row - 1][to_x - 1], count);
    }
}

}  // namespace

void InitScreenPages() {
    for (int n = 1; n <= PageSlots; ++n) FreeSlot(n);
}

void SaveScreenPage(int n) {
    if (!ValidSlot(n)) {
        ToolkitResult = ToolkitCode::NoSuchSlot;
        return;
    }
    if (!ProvidePage(n, ScreenRows)) return;
    ScreenPage& page = *PageSlot[n];
    CursorState cursor = GetCursorState();
    page.CursorColumn = static_cast<uint8_t>(cursor.Column);
    page.CursorRow = static_cast<uint8_t>(cursor.Row);
    page.CursorTop = cursor.Top;
    page.CursorBottom = cursor.Bottom;
    page.Rows = ScreenRows;
    CopyFromScreen(&ScreenCells[0][0], page.Cells, std::min<int>(ScreenRows, ScreenHeight) * ScreenWidth);
    ToolkitResult = ToolkitCode::Done;
}

void RestoreScreenPage(int n) {
    ScreenPage* page = PageAt(n);
    if (!page) {
        ToolkitResult = ToolkitCode::NoPageToShow;
        return;
    }
    ToolkitResult = ToolkitCode::Done;
    CopyToScreen(page->Cells, &ScreenCells[0][0], std::min<int>(page->Rows, ScreenHeight) * ScreenWidth);
    PutPageCursor(*page);
}

void DisposeScreenPage(int n) {
    if (!PageAt(n)) {
        ToolkitResult = ToolkitCode::NoPageToDispose;
        return;
    }
    ToolkitResult = ToolkitCode::Done;
    FreeSlot(n);
}

void CreateScreenPage(int n, int rows) {
    ToolkitResult = ToolkitCode::Done;
    if (!ValidSlot(n)) {
        ToolkitResult = ToolkitCode::NoSuchSlot;
        return;
    }
    uint8_t page_rows = static_cast<uint8_t>(rows);
    if (!ProvidePage(n, page_rows)) return;
    ScreenPage& page = *PageSlot[n];
    page.CursorColumn = 1;
    page.CursorRow = 1;
    page.CursorTop = MonochromeDisplay ? 12 : 6;
    page.CursorBottom = MonochromeDisplay ? 13 : 7;
    page.Rows = page_rows;
    Cell* previous = WriteTarget;
    int previous_rows = WriteTargetRows;
    WriteTarget = page.Cells;
    WriteTargetRows = page_rows;
    ClearArea(1, 1, ScreenWidth, page_rows, 14, 0);
    WriteTarget = previous;
    WriteTargetRows = previous_rows;
}

void SelectScreenPage(int n) {
    if (n == 0) {
        ActivePage = 0;
        WriteTarget = &ScreenCells[0][0];
        WriteTargetRows = ScreenHeight;
        ToolkitResult = ToolkitCode::Done;
        return;
    }
    ScreenPage* page = PageAt(n);
    if (!page) {
        ToolkitResult = ToolkitCode::NoPageToSelect;
        return;
    }
    ActivePage = static_cast<uint8_t>(n);
    WriteTarget = page->Cells;
    WriteTargetRows = page->Rows;
    ToolkitResult = ToolkitCode::Done;
}

void ShowScreenPage(int n, int effect) {
    ScreenPage* page = PageAt(n);
    if (!page) {
        ToolkitResult = ToolkitCode::NoPageToShow;
        return;
    }
    ToolkitResult = ToolkitCode::Done;
    const int rows = ScreenRows;
    switch (effect) {
        case 0:  // rises from the bottom edge
            for (int k = rows; k >= 1; --k) {
                CopyPageArea(*page, 1, 1, ScreenWidth, rows - k + 1, 1, k);
                Pause(50);
            }
            break;
        case 1:  // drops in from the top edge
            for (int k = 1; k <= rows; ++k) {
                CopyPageArea(*page, 1, rows - k + 1, ScreenWidth, rows, 1, 1);
                Pause(50);
            }
            break;
        case 2:  // slides in from the right edge
            for (int k = 1; k <= ScreenWidth; ++k) CopyPageArea(*page, 1, 1, k, rows, ScreenWidth + 1 - k, 1);
            break;
        case 3:  // slides in from the left edge
            for (int k = ScreenWidth; k >= 1; --k) CopyPageArea(*page, k, 1, ScreenWidth, rows, 1, 1);
            break;
        default: break;
    }
    PutPageCursor(*page);
}

void ShowPageArea(int n, int x1, int y1, int x2, int y2, int x, int y) {
    ScreenPage* page = PageAt(n);
    if (!page) {
        ToolkitResult = ToolkitCode::NoPageToShow;
        return;
    }
    ToolkitResult = ToolkitCode::Done;
    CopyPageArea(*page, x1, y1, x2, y2, x, y);
}

}  // namespace ruzoruda
