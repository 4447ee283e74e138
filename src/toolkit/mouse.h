// The mouse as a second cursor pad: pointer movement and buttons merged with
// the keyboard into one stream of byte codes.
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

// The page's mouse: the reports of the cell under the pointer, in order.
// Waits until a key is waiting (false) or a report has come (true, the
// report taken).
bool WaitForKeyOrPointer(PointerReport& report);
// The next report already come, without waiting.
bool NextPointerReport(PointerReport& report);
// How many reports have come and not been taken; the drop of those that
// came after the first keep.
size_t PointerReportsWaiting();
void DropPointerReports(size_t keep);
bool PointerReportWaiting();

}  // namespace ruzoruda
