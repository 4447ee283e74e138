// The mouse driver of the virtual PC, fed by the host with the terminal's
// mouse reports. It keeps two views of the same mouse:
//
// - the pointer of a PC mouse driver, on a pixel grid of 8 x 8 pixels a
//   cell, which the program may move (MovePointer) and which reports moves
//   as the distance from where it was put: the cursor pad of ReadKeyOrMouse;
// - where the terminal says the pointer is, the cell under it, and what
//   the buttons and the wheel did there, as a queue of events in the order
//   they happened: what the picker (and anything else that points at the
//   screen) reads.
#pragma once

#include <cstdint>

namespace ruzoruda {

enum class MouseAction : uint8_t { Press, Release, Motion, Wheel };

namespace MouseButtons {
inline constexpr uint8_t Left = 0, Right = 1, Middle = 2;
// A release that does not say which button (the terminal's old report form):
// every button held is let go.
inline constexpr uint8_t Unknown = 3;
// Wheel events: which way.
inline constexpr uint8_t WheelUp = 0, WheelDown = 1;
// Bits of MouseEvent::Held and of the modifiers.
inline constexpr uint8_t LeftBit = 1, RightBit = 2, MiddleBit = 4;
inline constexpr uint8_t ShiftBit = 1, AltBit = 2, CtrlBit = 4;
}  // namespace MouseButtons

// One thing the mouse did, at the cell the terminal named.
struct MouseEvent {
    MouseAction Action = MouseAction::Motion;
    uint8_t Button = 0;       // Press, Release: MouseButtons::Left..Middle; Wheel: WheelUp or WheelDown
    uint8_t Held = 0;         // the buttons down once the event happened (LeftBit...)
    uint8_t Modifiers = 0;    // Shift, Alt and Ctrl as the terminal reported them (ShiftBit...)
    int Column = 0, Row = 0;  // 1-based screen cell; beyond 80 x 25 in a larger terminal
    uint64_t KeysBefore = 0;  // KeyCodesQueued when it came: the keys it follows
};

// Events waiting for the program. A motion without a button that follows
// such a motion still waiting takes its place, so the queue holds a
// pointer's path only as far as the program has not caught up; a drag's
// path is kept whole (the page paints it), until the queue is full, when a
// motion takes the place of the motion before it; otherwise, full, the
// oldest event goes.
constexpr int MouseQueueSize = 1024;

// Everything the driver knows but its queue's slots.
struct MousePointerState {
    bool Installed = false;  // the host has a mouse
    int PixelX = 0, PixelY = 0;
    bool LeftDown = false, RightDown = false, MiddleDown = false;
    int LeftPresses = 0, RightPresses = 0;  // counted since the last query
    // A press since the last read of the state: a quick click whose release
    // arrives before the program next looks still reads as held once.
    bool LeftSeen = false, RightSeen = false;

    // Where the terminal last said the pointer was; unknown until it says.
    bool PointerKnown = false;
    int PointerColumn = 0, PointerRow = 0;
    int QueueFirst = 0, QueueCount = 0;
    // An event has been queued since the machine was switched on: until
    // then every slot of the queue is as it was made.
    bool QueueUsed = false;
};

struct MouseDriverState : MousePointerState {
    MouseEvent Queue[MouseQueueSize] = {};
};

extern MouseDriverState MouseDriver;

// Host side. A report from the terminal: the cell it happened at (which
// also moves the pixel pointer by the cells moved) and what happened there.
void MouseDriverReport(MouseAction action, uint8_t button, int column, int row, uint8_t modifiers = 0);
// Reports start or stop (the terminal was handed over, or nothing reads the
// mouse any more): no button is held, where the pointer is is not known,
// and no event waits.
void MouseDriverForget();
// Reports of movement by whole cells and of buttons without a place (the
// scripted host's cursor-pad tests): only the PC driver's view changes.
void MouseDriverMoveBy(int columns, int rows);
void MouseDriverButton(int button, bool down);  // 0 left, 1 right

// The driver as the machine is switched on: no mouse, nothing seen, an
// empty queue whose slots are as they were made.
void MouseDriverPowerOn();

// Program side: the driver's functions 0, 3, 4 and 5.
bool MouseDriverReset();
void MouseDriverSetPosition(int pixel_x, int pixel_y);
void MouseDriverRead(int& pixel_x, int& pixel_y, bool& left, bool& right);
int MouseDriverPressCount(int button);  // and clears it

// Program side: the buttons held now (MouseButtons bits).
uint8_t MouseDriverHeld();
// Program side: the oldest event not yet taken; false when none waits.
bool MouseDriverTakeEvent(MouseEvent& event);
// The oldest event without taking it; false when none waits.
bool MouseDriverPeekEvent(MouseEvent& event);
// How many events wait, and the drop of those after the first keep.
int MouseDriverEventsWaiting();
void MouseDriverDropEvents(int keep);

}  // namespace ruzoruda
