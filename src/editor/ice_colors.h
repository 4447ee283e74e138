// iCE colours: bit 7 of a colour as the bright half of the background, not
// blink. The setting belongs to the page and travels in its SAUCE record,
// so that a save carries it and a load brings it back.
#pragma once

namespace ruzoruda {

bool IceColorsOn();

// Alt-E: one step of the history, as a change of how the page reads.
void ToggleIceColors();

// After every key: the display's blink switch follows the page, and row 25
// marks the setting beside the page's size (blank while it is off).
void ShowIceColors();

}  // namespace ruzoruda
