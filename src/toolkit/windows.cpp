#include "toolkit/windows.h"

namespace ruzoruda {

WindowRecord* WindowStack[MaxWindows + 1] = {};
uint8_t WindowDepth = 0;
uint8_t ActivePage = 0;
uint8_t ScreenRows = 25;
uint8_t ShadowColor = 8;
int16_t ToolkitResult = 0;
uint16_t StartMode = 3;

void InitWindowToolkit() {}
void RestoreStartupMode() {}
void ResetTextMode() {}
void OpenWindow(int, int, int, int, int, int, int) {}
void CloseWindow() {}
void MoveScreenBlock(int, int, int, int, int, int) {}
CellRead ReadCell(int x, int y) { return {ScreenCells[y - 1][x - 1].Attr, ScreenCells[y - 1][x - 1].Char}; }
uint8_t ReadCellChar(int x, int y) { return ScreenCells[y - 1][x - 1].Char; }
uint8_t ReadCellAttr(int x, int y) { return ScreenCells[y - 1][x - 1].Attr; }
CursorState GetCursorState() { return {HardwareCursorX, HardwareCursorY, CursorTopLine, CursorBottomLine}; }
void SetCursorPosition(int x, int y) {
    HardwareCursorX = x;
    HardwareCursorY = y;
}
void SetCursorShape(uint8_t top, uint8_t bottom) {
    CursorTopLine = top;
    CursorBottomLine = bottom;
}
void CursorNormal() { SetCursorShape(6, 7); }
void CursorBig() { SetCursorShape(4, 7); }
void CursorOff() { SetCursorShape(14, 0); }
void CopyFromScreen(const Cell*, Cell*, int) {}
void CopyToScreen(const Cell*, Cell*, int) {}

}  // namespace ruzoruda
