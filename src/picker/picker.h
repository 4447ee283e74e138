// The file picker: a paged listing of one directory, walked with the cursor
// keys or the mouse.
#pragma once

#include <cstdint>

#include "platform/short_text.h"

namespace ruzoruda {

// Start values at program start-up (the mouse threshold among them).
void PickerStartup();
// PickFile's pick_code: the name was chosen, or why none was.
namespace PickCode {
inline constexpr int16_t Chosen = 0, Abandoned = 1, OutOfMemory = 2, NoFiles = 3;
}  // namespace PickCode
ShortText PickFile(const ShortText& mask, int16_t& pick_code);

}  // namespace ruzoruda
