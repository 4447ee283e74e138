#include "toolkit/mouse.h"

#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace ruzoruda {

bool MousePresent = false;
int16_t HorizontalThreshold = 0;

namespace {

// ReadKeyOrMouse puts the pointer here (1-based cell), which ReadMouse
// reports as column 39, row 12.
constexpr int CentreX = 40, CentreY = 13;
constexpr int CentreColumn = CentreX - 1, CentreRow = CentreY - 1;

using namespace KeyOrMouse;

// The code of an extended key, or 0 for a key the callers never see.
uint8_t ExtendedKeyCode(uint8_t scan) {
    bool plus_128 = scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                    (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
                    scan == 75 || scan == 77 || (scan >= 79 && scan <= 127);
    if (plus_128) return Extended(scan);
    if (scan >= 128 && scan <= 140) return static_cast<uint8_t>(scan + 6);
    return 0;
}

// After a button is reported: the pause that keeps a held button from
// repeating too fast, then the presses counted meanwhile are thrown away.
// The host brings in what arrived during the pause (a release above all),
// so that the next call sees the button as it is now.
void SettleButton(int button) {
    Pause(200);
    TakeInput();
    while (ButtonPressed(button)) {
    }
}

// One look at the mouse: a movement code, a button code, or 0.
uint8_t PollMouse() {
    MouseReading reading = ReadMouse();
    uint8_t result = 0;
    if (reading.Left && !reading.Right) {
        result = LeftButton;
        SettleButton(0);
    } else if (reading.Right && !reading.Left) {
        result = RightButton;
        SettleButton(1);
    }
    if (reading.Row > CentreRow + 1)
        result = MovedDown;
    else if (reading.Row < CentreRow - 1)
        result = MovedUp;
    else if (reading.Column > CentreColumn + HorizontalThreshold)
        result = MovedRight;
    else if (reading.Column < CentreColumn - HorizontalThreshold)
        result = MovedLeft;
    return result;
}

}  // namespace

void MouseStartup() {
    MousePresent = MouseDriverPresent();
    HorizontalThreshold = MousePresent ? 1 : 0;
}

bool MouseDriverPresent() { return MouseDriverReset(); }

void MovePointer(int x, int y) { MouseDriverSetPosition(x * 8 - 1, y * 8 - 1); }

MouseReading ReadMouse() {
    int pixel_x = 0, pixel_y = 0;
    bool left = false, right = false;
    MouseDriverRead(pixel_x, pixel_y, left, right);
    return {pixel_x / 8, pixel_y / 8, left, right};
}

bool ButtonPressed(int button) { return MouseDriverPressCount(button) > 0; }

// A whole key as a code; 0 for an extended key the callers never see.
uint8_t KeyCode(const PcKey& key) { return key.Extended ? ExtendedKeyCode(key.Code) : key.Code; }

uint8_t ReadKeyOrMouse() {
    uint8_t result = 0;
    if (MousePresent) {
        MovePointer(CentreX, CentreY);
        // KeyWaiting lets the host sleep a little while nothing arrives, so
        // the wait costs no processor time; it also brings in mouse reports.
        for (;;) {
            result = PollMouse();
            if (result != 0 || KeyWaiting()) break;
        }
    }
    if (result != 0) return result;
    for (;;)
        if (uint8_t code = KeyCode(ReadWholeKey())) return code;
}

PointerState ReadPointer() {
    PointerState state;
    state.Known = MouseDriver.PointerKnown;
    state.Column = MouseDriver.PointerColumn;
    state.Row = MouseDriver.PointerRow;
    state.Held = MouseDriverHeld();
    return state;
}

void ReportPointer(bool on) {
    HostMouseReporting(on);
    MouseDriverForget();
}

bool TakeMouseEvent(MouseEvent& event) { return MousePresent && MouseDriverTakeEvent(event); }

KeyOrMouseEvent ReadKeyOrMouseEvent() {
    KeyOrMouseEvent input;
    for (;;) {
        if (TakeMouseEvent(input.Mouse)) {
            input.IsMouse = true;
            return input;
        }
        // KeyWaiting lets the host sleep while nothing arrives and brings
        // in mouse reports.
        if (!KeyWaiting()) continue;
        if (TakeMouseEvent(input.Mouse)) {
            input.IsMouse = true;
            return input;
        }
        PcKey key = ReadWholeKey();
        input.Code = KeyCode(key);
        input.Extended = key.Extended;
        if (input.Code != 0) return input;
    }
}

int PointerEventsWaiting() { return MousePresent ? MouseDriverEventsWaiting() : 0; }

void DropPointerEvents(int keep) { MouseDriverDropEvents(keep); }

bool WaitForKeyOrPointer(MouseEvent& event) {
    // Without a mouse the caller's key read does the waiting.
    if (!MousePresent) return false;
    for (;;) {
        // Keys and events in the order they came: an event waits for the
        // keys that came before it.
        MouseEvent next;
        const bool waiting = MouseDriverPeekEvent(next);
        if (waiting && next.KeysBefore <= KeyCodesGone()) return MouseDriverTakeEvent(event);
        if (!KeyBufferEmpty()) return false;
        if (waiting) return MouseDriverTakeEvent(event);
        // KeyWaiting brings in what the terminal sent, mouse reports included.
        KeyWaiting();
    }
}

}  // namespace ruzoruda
