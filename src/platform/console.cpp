#include "platform/console.h"

#include <cstring>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace ruzoruda {

Cell ScreenCells[ScreenHeight][ScreenWidth];
uint8_t ConsoleAttr = 7;
uint8_t StartupAttr = 7;
int WindowLeft = 1, WindowTop = 1, WindowRight = ScreenWidth, WindowBottom = ScreenHeight;
uint16_t CurrentTextMode = 3;
int HardwareCursorX = 1, HardwareCursorY = 1;
uint8_t CursorTopLine = 6, CursorBottomLine = 7;

namespace {

int WindowWidth() { return WindowRight - WindowLeft + 1; }
int WindowHeight() { return WindowBottom - WindowTop + 1; }

void BlankRow(int screen_row, int left, int right) {
    Cell* row = ScreenCells[screen_row - 1];
    for (int x = left; x <= right; ++x) row[x - 1] = Cell{' ', ConsoleAttr};
}

void CopyRow(int from_row, int to_row) {
    std::memcpy(&ScreenCells[to_row - 1][WindowLeft - 1], &ScreenCells[from_row - 1][WindowLeft - 1],
                sizeof(Cell) * static_cast<size_t>(WindowWidth()));
}

// Moves window rows first..WindowBottom up by one; the bottom row is blanked.
void ScrollUpFrom(int first) {
    for (int row = first; row < WindowBottom; ++row) CopyRow(row + 1, row);
    BlankRow(WindowBottom, WindowLeft, WindowRight);
}

void Beep() {
    StartTone(800);
    Pause(120);
    StopTone();
    // Without a speaker the beep is the terminal's bell, as the chime is.
    if (CurrentHost->SpeakerSilent()) CurrentHost->RingBell();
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
    for (int row = WindowTop; row <= WindowBottom; ++row) BlankRow(row, WindowLeft, WindowRight);
    HardwareCursorX = WindowLeft;
    HardwareCursorY = WindowTop;
}

void ClearToEndOfLine() { BlankRow(HardwareCursorY, HardwareCursorX, WindowRight); }

void InsertLine() {
    for (int row = WindowBottom; row > HardwareCursorY; --row) CopyRow(row - 1, row);
    BlankRow(HardwareCursorY, WindowLeft, WindowRight);
}

void DeleteLine() { ScrollUpFrom(HardwareCursorY); }

void WriteChar(uint8_t ch) {
    switch (ch) {
        case 7:
            Beep();
            return;
        case 8:
            if (HardwareCursorX > WindowLeft) --HardwareCursorX;
            return;
        case 13:
            HardwareCursorX = WindowLeft;
            return;
        case 10:
            if (HardwareCursorY < WindowBottom)
                ++HardwareCursorY;
            else
                ScrollUpFrom(WindowTop);
            return;
        default:
            break;
    }
    ScreenCells[HardwareCursorY - 1][HardwareCursorX - 1] = Cell{ch, ConsoleAttr};
    if (++HardwareCursorX > WindowRight) {
        HardwareCursorX = WindowLeft;
        if (HardwareCursorY < WindowBottom)
            ++HardwareCursorY;
        else
            ScrollUpFrom(WindowTop);
    }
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

uint8_t GetKey() {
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
    if (KeyBufferEmpty()) CurrentHost->WaitForInput(0);
    return !KeyBufferEmpty();
}

void StartTone(int hz) {
    if (hz <= 18) return;
    CurrentHost->Tone(hz);
}

void StopTone() { CurrentHost->Tone(0); }

void Pause(int ms) {
    if (ms <= 0) return;
    CurrentHost->Present();
    CurrentHost->Sleep(ms);
}

bool ConsoleInvariantsHold() {
    bool window_ok = 1 <= WindowLeft && WindowLeft <= WindowRight && WindowRight <= ScreenWidth && 1 <= WindowTop &&
                     WindowTop <= WindowBottom && WindowBottom <= ScreenHeight;
    bool cursor_ok = WindowLeft <= HardwareCursorX && HardwareCursorX <= WindowRight && WindowTop <= HardwareCursorY &&
                     HardwareCursorY <= WindowBottom;
    return window_ok && cursor_ok;
}

}  // namespace ruzoruda
