// Alt-L: a screen file played through the interpreter into the page.
#pragma once

#include "platform/dos.h"
#include "platform/short_text.h"

namespace ruzoruda {

void LoadCommand();
ShortText ChooseFileToLoad();

}  // namespace ruzoruda
