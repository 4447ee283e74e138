// The screen writer: the page as an ANSI, AVATAR or plain text screen file,
// the format chosen by the two colour switches.
#pragma once

#include "platform/dos.h"

namespace ruzoruda {

// The one file handle of the save command.
extern TextFile ScreenFile;

// Creates ScreenFile and writes the Canvas into it; leaves it open for the
// caller to close. False when the file could not be created.
bool WriteScreenFile();

}  // namespace ruzoruda
