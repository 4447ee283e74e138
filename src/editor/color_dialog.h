// Alt-A: the grid of 128 text colours.
#pragma once

#include <cstdint>

namespace ruzoruda {

using ColorPreview = void (*)(uint8_t);

void ChooseColor();
uint8_t PickColor(uint8_t initial, ColorPreview preview);
void DrawColorGrid();

}  // namespace ruzoruda
