#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace ruzoruda {

MouseDriverState MouseDriver;

void MouseDriverMoveBy(int columns, int rows) {
    MouseDriver.PixelX = std::clamp(MouseDriver.PixelX + columns * 8, 0, ScreenWidth * 8 - 1);
    MouseDriver.PixelY = std::clamp(MouseDriver.PixelY + rows * 8, 0, ScreenHeight * 8 - 1);
}

void MouseDriverButton(int button, bool down) {
    bool& state = button == 0 ? MouseDriver.LeftDown : MouseDriver.RightDown;
    if (down && !state) {
        ++(button == 0 ? MouseDriver.LeftPresses : MouseDriver.RightPresses);
        (button == 0 ? MouseDriver.LeftSeen : MouseDriver.RightSeen) = true;
    }
    state = down;
}

void MouseDriverReport(const PointerReport& report) {
    if (MouseDriver.Reports.size() >= PointerReportLimit) MouseDriver.Reports.pop_front();
    PointerReport kept = report;
    kept.Column = std::clamp(kept.Column, 1, ScreenWidth);
    kept.Row = std::clamp(kept.Row, 1, ScreenHeight);
    kept.KeysBefore = KeyCodesQueued();
    MouseDriver.Reports.push_back(kept);
}

bool MouseDriverNextReport(PointerReport& report) {
    if (MouseDriver.Reports.empty()) return false;
    report = MouseDriver.Reports.front();
    MouseDriver.Reports.pop_front();
    return true;
}

void MouseDriverDropReports(size_t keep) {
    if (MouseDriver.Reports.size() > keep) MouseDriver.Reports.resize(keep);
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
    MouseDriver.LeftSeen = MouseDriver.RightSeen = false;
}

int MouseDriverPressCount(int button) {
    int& count = button == 0 ? MouseDriver.LeftPresses : MouseDriver.RightPresses;
    int result = count;
    count = 0;
    return result;
}

}  // namespace ruzoruda
