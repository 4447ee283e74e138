// Playing a screen file: the one loop shared by the load command and the
// converter.
#pragma once

#include "platform/dos.h"

namespace ruzoruda {

// Plays an open file through InterpretByte until a SUB outside a sequence or
// the end of the file. False when reading failed part-way.
bool PlayScreenFile(TextFile& file);

}  // namespace ruzoruda
