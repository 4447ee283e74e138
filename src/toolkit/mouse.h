// The mouse, two ways.
//
// The cursor pad: pointer movement and buttons merged with the keyboard
// into one stream of byte codes (ReadKeyOrMouse), the pointer put back in
// the centre at every call. The PC's driver functions stand under it.
//
// The pointer: where the terminal says it is, the cell under it, and what
// the buttons and the wheel did there, as events in the order they came
// (ReadKeyOrMouseEvent, TakeMouseEvent), or as state (ReadPointer). This is
// what the picker uses: a terminal knows where its pointer is, so a click
// means the cell clicked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mouse_driver.h"

namespace ruzoruda {

extern bool MousePresent;
extern int16_t HorizontalThreshold;

struct MouseReading {
    int Column, Row;  // 0-based cells
    bool Left, Right;
};

void MouseStartup();
bool MouseDriverPresent();
void MovePointer(int x, int y);
MouseReading ReadMouse();
bool ButtonPressed(int button);
uint8_t ReadKeyOrMouse();

// The pointer as last reported: the 1-based cell under it (Known false
// until the terminal has said), and the buttons held (MouseButtons bits).
struct PointerState {
    bool Known = false;
    int Column = 0, Row = 0;
    uint8_t Held = 0;
};
PointerState ReadPointer();

// Mouse reports on while something reads the pointer, off when it is done
// (the terminal's own selection works only while they are off). Either way
// the events of before are dropped and no button counts as held.
void ReportPointer(bool on);

// The oldest mouse event not yet taken; false when none waits (always
// without a mouse). Never waits.
bool TakeMouseEvent(MouseEvent& event);

// One input: a key, coded as ReadKeyOrMouse codes keys (the pad's movement
// and button codes never occur), or a mouse event. Waits for one; a mouse
// event that came before a key waiting at the same time comes first.
struct KeyOrMouseEvent {
    bool IsMouse = false;
    uint8_t Code = 0;
    bool Extended = false;  // Code stands for an extended key, not a character
    MouseEvent Mouse{};
};
KeyOrMouseEvent ReadKeyOrMouseEvent();

// The page's mouse: the events of the cell under the pointer, in order
// among the keys. Waits until a key is waiting that came before any event
// (false) or an event has come (true, the event taken).
bool WaitForKeyOrPointer(MouseEvent& event);
// How many events have come and not been taken; the drop of those that
// came after the first keep.
int PointerEventsWaiting();
void DropPointerEvents(int keep);

}  // namespace ruzoruda
