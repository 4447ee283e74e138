// Alt-L: a screen file played through the interpreter into the page.
#pragma once

#include "platform/dos.h"
#include "platform/short_text.h"

namespace ruzoruda {

void LoadCommand();
ShortText ChooseFileToLoad();

// Plays an open file through InterpretByte until a SUB outside a sequence or
// the end of the file. False when reading failed part-way.
bool PlayScreenFile(TextFile& file);

}  // namespace ruzoruda
