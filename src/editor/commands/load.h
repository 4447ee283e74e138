// Alt-L: a screen file played through the interpreter into the page.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/short_text.h"
#include "screenfiles/page.h"

namespace ruzoruda {

void LoadCommand();
ShortText ChooseFileToLoad();

// The file named on the command line, loaded once after the welcome
// message; empty for none.
extern std::string StartupFileName;
// Loads StartupFileName as Alt-L loads a typed name, then forgets it.
// False when there was none or it could not be opened (after the message).
bool LoadStartupFile();

// While a file plays into the page, the page it is replacing (what a rescue
// must write, the drawing not yet given up); null at every other time.
const Page* PageBeingReplaced();

}  // namespace ruzoruda
