#include "editor/color_dialog.h"

namespace ruzoruda {

void ChooseColor() {}
uint8_t PickColor(uint8_t initial, ColorPreview) { return initial; }
void DrawColorGrid() {}

}  // namespace ruzoruda
