#include "toolkit/mouse.h"

namespace ruzoruda {

bool MousePresent = false;
int16_t HorizontalThreshold = 0;
void MouseStartup() {}
bool MouseDriverPresent() { return false; }
void MovePointer(int, int) {}
MouseReading ReadMouse() { return {}; }
bool ButtonPressed(int) { return false; }
uint8_t ReadKeyOrMouse() { return 0; }

}  // namespace ruzoruda
