// The text console of the virtual PC: the cell memory of the display, the
// console attribute, the console window and its cursor, character output,
// the keyboard, the speaker and pauses.
#pragma once

#include <cstdint>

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

extern uint8_t ConsoleAttr;
extern uint8_t StartupAttr;
extern int WindowLeft, WindowTop, WindowRight, WindowBottom;  // 1-based screen coordinates
extern uint16_t CurrentTextMode;

// The one hardware cursor, in absolute 1-based screen coordinates, and its
// shape as a pair of scan lines.
extern int HardwareCursorX, HardwareCursorY;
extern uint8_t CursorTopLine, CursorBottomLine;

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
void WriteChar(uint8_t ch);
void SetForeground(int colour);
void SetBackground(int colour);
void SetTextMode(uint16_t mode);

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

// Counts the cells written through the console and the direct writes; the
// fuzzers check it never leaves ScreenCells.
bool ConsoleInvariantsHold();

}  // namespace ruzoruda
