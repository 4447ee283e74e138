/*
 * Turns mouse reports into two records held in one global state: a pixel pointer with its buttons
 * and press counts, and a ring of events the program peeks at, takes or drops. A report first
 * moves the pixel pointer by the cells travelled since the previous report, then updates the
 * buttons, then queues an event stamped with the buttons held. Moves and presses that come without
 * a place change the first record and queue nothing.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <iterator>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace ruzoruda {

MouseDriverState MouseDriver;

namespace {

// Far beyond any terminal, so that arithmetic on a cell never overflows.
constexpr int FarthestCell = 9999;

void Enqueue(MouseEvent event) {
    MouseDriverState& d = MouseDriver;
    // Stamped before the merge below, so a motion that replaces a waiting one counts as following
    // any keys queued between the two.
    event.KeysBefore = KeyCodesQueued();
    if (event.Action == MouseAction::Motion && d.QueueCount > 0) {
        MouseEvent& last = d.Queue[(d.QueueFirst + d.QueueCount - 1) % MouseQueueSize];
        // A drag is appended while a slot is free. With 1024 events waiting, its new motion
        // overwrites the last motion, so that older presses and releases are not pushed out.
        const bool dragging = event.Held != 0 && last.Held != 0 && d.QueueCount < MouseQueueSize;
        if (last.Action == MouseAction::Motion && !dragging) {
            last = event;
            return;
        }
    }
    // Still full here means that the new event or the last one is no motion, so the oldest gives
    // way: QueueFirst 1023 wraps to slot 0.
    if (d.QueueCount == MouseQueueSize) {
        d.QueueFirst = (d.QueueFirst + 1) % MouseQueueSize;
        --d.QueueCount;
    }
    d.Queue[(d.QueueFirst + d.QueueCount) % MouseQueueSize] = event;
    ++d.QueueCount;
    d.QueueUsed = true;
}

// A button goes down or up, with the event that says so.
void ChangeButton(uint8_t button, bool down, const MouseEvent& where) {
    // Middle is kept apart because MouseDriverButton takes any number but 0 for the right button.
    if (button == MouseButtons::Middle)
        MouseDriver.MiddleDown = down;
    else
        MouseDriverButton(button, down);
    MouseEvent event = where;
    event.Action = down ? MouseAction::Press : MouseAction::Release;
    event.Button = button;
    // Read after the state change: pressing right while left is down gives Held 3, and releasing
    // left then gives 2.
    event.Held = MouseDriverHeld();
    Enqueue(event);
}

}  // namespace

void MouseDriverReport(MouseAction action, uint8_t button, int column, int row, uint8_t modifiers) {
    column = std::clamp(column, 1, FarthestCell);
    row = std::clamp(row, 1, FarthestCell);
    // The first report has no earlier cell to measure from, so it leaves the pixel pointer alone.
    // Later, going from column 10 to 12 moves it 16 pixels right.
    if (MouseDriver.PointerKnown) MouseDriverMoveBy(column - MouseDriver.PointerColumn, row - MouseDriver.PointerRow);
    MouseDriver.PointerKnown = true;
    MouseDriver.PointerColumn = column;
    MouseDriver.PointerRow = row;

    MouseEvent event;
    event.Action = action;
    event.Button = button;
    event.Modifiers = modifiers;
    event.Column = column;
    event.Row = row;
    switch (action) {
        case MouseAction::Press:
            if (button <= MouseButtons::Middle) ChangeButton(button, true, event);
            return;
        case MouseAction::Release:
            if (button <= MouseButtons::Middle) {
                ChangeButton(button, false, event);
                return;
            }
            // Each button still down gets a release event of its own: with left and right held,
            // the first carries Held 2 and the second 0. With none down, nothing is queued.
            if (MouseDriver.LeftDown) ChangeButton(MouseButtons::Left, false, event);
            if (MouseDriver.RightDown) ChangeButton(MouseButtons::Right, false, event);
            if (MouseDriver.MiddleDown) ChangeButton(MouseButtons::Middle, false, event);
            return;
        case MouseAction::Wheel:
            // To the cursor pad the wheel is the pointer moved a step.
            MouseDriverMoveBy(0, button == MouseButtons::WheelUp ? -2 : 2);
            break;
        case MouseAction::Motion: break;
    }
    event.Held = MouseDriverHeld();
    Enqueue(event);
}

void MouseDriverPowerOn() {
    // The queue (24 KB) is written again only when an event has been in it:
    // a program that never sees the mouse (the converter) leaves its pages
    // untouched, and so never has them faulted in.
    const bool used = MouseDriver.QueueUsed;
    // Assigning through the base struct resets everything but the slots. QueueUsed is cleared too,
    // which is why it was copied first.
    static_cast<MousePointerState&>(MouseDriver) = MousePointerState{};
    if (used) std::fill(std::begin(MouseDriver.Queue), std::end(MouseDriver.Queue), MouseEvent{});
}

void MouseDriverForget() {
    MouseDriver.LeftDown = MouseDriver.RightDown = MouseDriver.MiddleDown = false;
    MouseDriver.PointerKnown = false;
    // QueueUsed stays set, since the slots keep their old events and the next power-on must still
    // clear them.
    MouseDriver.QueueFirst = MouseDriver.QueueCount = 0;
}

void MouseDriverMoveBy(int columns, int rows) {
    // Movement past an edge is lost: from pixel 0, a call for three cells left and then one for
    // one cell right ends at 8.
    MouseDriver.PixelX = std::clamp(MouseDriver.PixelX + columns * 8, 0, ScreenWidth * 8 - 1);
    MouseDriver.PixelY = std::clamp(MouseDriver.PixelY + rows * 8, 0, ScreenHeight * 8 - 1);
}

void MouseDriverButton(int button, bool down) {
    bool& state = button == 0 ? MouseDriver.LeftDown : MouseDriver.RightDown;
    // Only the change from up to down counts, so repeated down reports of a held button add one
    // press.
    if (down && !state) {
        ++(button == 0 ? MouseDriver.LeftPresses : MouseDriver.RightPresses);
        (button == 0 ? MouseDriver.LeftSeen : MouseDriver.RightSeen) = true;
    }
    state = down;
}

bool MouseDriverReset() {
    if (!MouseDriver.Installed) return false;
    MouseDriver.LeftPresses = MouseDriver.RightPresses = 0;
    return true;
}

void MouseDriverSetPosition(int pixel_x, int pixel_y) {
    MouseDriver.PixelX = std::clamp(pixel_x, 0, ScreenWidth * 8 - 1);
    MouseDriver.PixelY = std::clamp(pixel_y, 0, ScreenHeight * 8 - 1);
}

void MouseDriverRead(int& pixel_x, int& pixel_y, bool& left, bool& right) {
    pixel_x = MouseDriver.PixelX;
    pixel_y = MouseDriver.PixelY;
    left = MouseDriver.LeftDown || MouseDriver.LeftSeen;
    right = MouseDriver.RightDown || MouseDriver.RightSeen;
    // Reading uses up the seen flags: a press and release between two reads shows as down in the
    // first and up in the next.
    MouseDriver.LeftSeen = MouseDriver.RightSeen = false;
}

int MouseDriverPressCount(int button) {
    int& count = button == 0 ? MouseDriver.LeftPresses : MouseDriver.RightPresses;
    int result = count;
    count = 0;
    return result;
}

uint8_t MouseDriverHeld() {
    return static_cast<uint8_t>((MouseDriver.LeftDown ? MouseButtons::LeftBit : 0) |
                                (MouseDriver.RightDown ? MouseButtons::RightBit : 0) |
                                (MouseDriver.MiddleDown ? MouseButtons::MiddleBit : 0));
}

bool MouseDriverPeekEvent(MouseEvent& event) {
    if (MouseDriver.QueueCount == 0) return false;
    event = MouseDriver.Queue[MouseDriver.QueueFirst];
    return true;
}

int MouseDriverEventsWaiting() { return MouseDriver.QueueCount; }

void MouseDriverDropEvents(int keep) {
    // Lowering the count cuts off the newest events: of 5 waiting, keep 2 leaves the two oldest. A
    // negative keep empties the queue.
    if (MouseDriver.QueueCount > keep) MouseDriver.QueueCount = std::max(keep, 0);
}

bool MouseDriverTakeEvent(MouseEvent& event) {
    if (MouseDriver.QueueCount == 0) return false;
    event = MouseDriver.Queue[MouseDriver.QueueFirst];
    MouseDriver.QueueFirst = (MouseDriver.QueueFirst + 1) % MouseQueueSize;
    --MouseDriver.QueueCount;
    return true;
}

}  // namespace ruzoruda
