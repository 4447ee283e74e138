// Playing a screen file: the one loop shared by the load command and the
// converter.
#pragma once

#include "platform/dos.h"

namespace ruzoruda {

// Plays an open file through InterpretByte until a SUB outside a sequence or
// the end of the file. False when reading failed part-way.
bool PlayScreenFile(TextFile& file);

// The page an open file loads as: the screen cleared in colour 15, the file
// played, the screen read back into the page and blanks normalised, as the
// load command does (without its prompts and status line). False when
// reading failed part-way; the page then holds what was shown so far.
bool PlayFileIntoPage(TextFile& file);

}  // namespace ruzoruda
