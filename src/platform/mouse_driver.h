// The mouse driver of the virtual PC, fed by the host with the terminal's
// mouse reports. The pointer lives on a pixel grid of 8 x 8 pixels a cell.
#pragma once

namespace ruzoruda {

struct MouseDriverState {
    bool Installed = false;  // the host has a mouse
    int PixelX = 0, PixelY = 0;
    bool LeftDown = false, RightDown = false;
    int LeftPresses = 0, RightPresses = 0;  // counted since the last query
    // A press since the last read of the state: a quick click whose release
    // arrives before the program next looks still reads as held once.
    bool LeftSeen = false, RightSeen = false;
};

extern MouseDriverState MouseDriver;

// Host side: a report of buttons and of movement by whole cells.
void MouseDriverMoveBy(int columns, int rows);
void MouseDriverButton(int button, bool down);  // 0 left, 1 right

// Program side: the driver's functions 0, 3, 4 and 5.
bool MouseDriverReset();
void MouseDriverSetPosition(int pixel_x, int pixel_y);
void MouseDriverRead(int& pixel_x, int& pixel_y, bool& left, bool& right);
int MouseDriverPressCount(int button);  // and clears it

}  // namespace ruzoruda
