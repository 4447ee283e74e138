// The mouse as a second cursor pad: pointer movement and buttons merged with
// the keyboard into one stream of byte codes.
#pragma once

#include <cstdint>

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

}  // namespace ruzoruda
