// Drawing with the mouse: a left click moves the cursor, a left drag paints
// the brush (or, in half-block drawing, pixels) into every cell it crosses,
// a right click takes the colour of a cell.
#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"

namespace ruzoruda {

// The character a drag paints: the last one placed with F1-F10.
extern uint8_t BrushChar;
constexpr uint8_t StartBrushChar = 0xDB;

// Mouse reporting while the page is edited; the terminal's own selection
// stays reachable with Shift in most terminals.
void PageMouseReporting(bool on);

// The page cell under the pointer of an event. Outside the page: false, or
// with clamp the nearest page cell.
bool PageCellUnder(const MouseEvent& event, int& row, int& column, bool clamp);

// One event that came while the edit loop waited; a press of the left
// button runs its whole stroke, to the release, as one command.
void HandleMouseEvent(const MouseEvent& event);

// Half-block drawing from the keyboard: Space and Del paint the pixel under
// the cursor; Up and Down move over half cells.
void PaintPixelAtCursor(int colour);
void HalfStepUp();
void HalfStepDown();
// Alt-D.
void ToggleHalfBlockMode();

}  // namespace ruzoruda
