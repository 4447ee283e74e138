// The file picker: a paged listing of one directory, walked with the cursor
// keys or the mouse.
#pragma once

#include <cstdint>

#include "platform/short_text.h"

namespace ruzoruda {

// Start values at program start-up (the mouse threshold among them).
void PickerStartup();
ShortText PickFile(const ShortText& mask, int16_t& pick_code);

}  // namespace ruzoruda
