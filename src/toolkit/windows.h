// The window stack of pop-up windows, cell access, block moves, the
// hardware cursor and the start-up text mode.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace ruzoruda {

struct WindowRecord {
    Cell* Cells;  // packed image of the saved rectangle, from the pool
    uint8_t X1, Y1, X2, Y2;
    uint8_t CursorColumn, CursorRow;
    uint8_t CursorTop, CursorBottom;
};

constexpr int MaxWindows = 10;
extern WindowRecord* WindowStack[MaxWindows + 1];  // entries 1..10, from the pool
extern uint8_t WindowDepth;
extern uint8_t ActivePage;  // 0 the display, 1..10 a selected page
extern uint8_t ScreenRows;
extern uint8_t ShadowColor;
extern int16_t ToolkitResult;
// ToolkitResult's codes: 0 done, else why a window or page operation was
// refused.
namespace ToolkitCode {
inline constexpr int16_t Done = 0, NoSuchSlot = 1, WindowStackFull = 2, OutOfMemory = 3, NoPageToSelect = 4,
                         NoPageToDispose = 6, NoPageToShow = 7, NoRoomToMove = 9, PageIsTarget = 10;
}  // namespace ToolkitCode
extern uint16_t StartMode;

struct CursorState {
    int Column, Row;
    uint8_t Top, Bottom;
};

void InitWindowToolkit();
void RestoreStartupMode();
void ResetTextMode();

// The area saved under a window (its shadow included) is the part of it that
// lies on the screen; a shadow is drawn only where the screen is.
void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void CloseWindow();
void MoveScreenBlock(int x1, int y1, int x2, int y2, int x, int y);

struct CellRead {
    uint8_t Attr;
    uint8_t Char;
};
CellRead ReadCell(int x, int y);
uint8_t ReadCellChar(int x, int y);
uint8_t ReadCellAttr(int x, int y);

CursorState GetCursorState();
// A position off the screen leaves the hardware cursor where it is (the
// console writes at it); a selected page's cursor takes any position.
void SetCursorPosition(int x, int y);
void SetCursorShape(uint8_t top, uint8_t bottom);
void CursorNormal();
void CursorBig();
void CursorOff();

// The one path to display memory for the window and page operations.
void CopyFromScreen(const Cell* source, Cell* destination, int words);
void CopyToScreen(const Cell* source, Cell* destination, int words);

}  // namespace ruzoruda
