// The mouse driver of the virtual PC, fed by the host with the terminal's
// mouse reports. The pointer lives on a pixel grid of 8 x 8 pixels a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace ruzoruda {

// The terminal also says where the pointer is: every report in order, with
// the screen cell under the pointer, for drawing on the page.
enum class PointerAction { Move, Press, Release, WheelUp, WheelDown };
struct PointerReport {
    PointerAction Action = PointerAction::Move;
    int Button = 0;           // 0 left, 1 right; for a move, the button held (-1 none)
    int Column = 1, Row = 1;  // 1-based screen cell
    uint64_t KeysBefore = 0;  // KeyCodesQueued when it came: the keys it follows
};
// Reports kept for the program at most; past that the oldest go.
constexpr size_t PointerReportLimit = 1024;

struct MouseDriverState {
    bool Installed = false;  // the host has a mouse
    int PixelX = 0, PixelY = 0;
    bool LeftDown = false, RightDown = false;
    int LeftPresses = 0, RightPresses = 0;  // counted since the last query
    // A press since the last read of the state: a quick click whose release
    // arrives before the program next looks still reads as held once.
    bool LeftSeen = false, RightSeen = false;
    std::deque<PointerReport> Reports;
};

extern MouseDriverState MouseDriver;

// Host side: a report of buttons and of movement by whole cells.
void MouseDriverMoveBy(int columns, int rows);
void MouseDriverButton(int button, bool down);  // 0 left, 1 right
void MouseDriverReport(const PointerReport& report);

// Program side: the driver's functions 0, 3, 4 and 5.
bool MouseDriverReset();
void MouseDriverSetPosition(int pixel_x, int pixel_y);
void MouseDriverRead(int& pixel_x, int& pixel_y, bool& left, bool& right);
int MouseDriverPressCount(int button);  // and clears it
// The oldest report not yet taken; false when there is none.
bool MouseDriverNextReport(PointerReport& report);
// Drops the reports after the first keep.
void MouseDriverDropReports(size_t keep = 0);

}  // namespace ruzoruda
