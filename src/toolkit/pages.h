// Ten numbered full-screen page slots: snapshots of the display, or blank
// surfaces drawn on unseen and revealed with a sliding effect.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace ruzoruda {

struct ScreenPage {
    uint8_t CursorColumn, CursorRow;
    uint8_t CursorTop, CursorBottom;
    uint8_t Rows;
    Cell* Cells;  // Rows * 80 cells, from the pool
};

constexpr int PageSlots = 10;
extern ScreenPage* PageSlot[PageSlots + 1];  // slots 1..10

void InitScreenPages();  // all slots empty
void SaveScreenPage(int n);
void RestoreScreenPage(int n);
void DisposeScreenPage(int n);
void CreateScreenPage(int n, int rows);
void SelectScreenPage(int n);
void ShowScreenPage(int n, int effect);
void ShowPageArea(int n, int x1, int y1, int x2, int y2, int x, int y);

}  // namespace ruzoruda
