// Alt-S, and the one-line input of the save and load prompts.
#pragma once

#include "platform/short_text.h"

namespace ruzoruda {

// Reads a line of at most max_length characters at the screen cursor,
// echoing what is typed. Empty when the user pressed Esc. Characters that
// cannot stand in a file name are refused silently; "/" and "\" both
// separate directories.
ShortText ReadLine(int max_length);

// The whole save command: format question, name, the file or files.
void SaveCommand();

enum class SaveFormat { Ascii, Ansi, Avatar };

// Inside SaveCommand, for the name and format it is saving: asks whether an
// existing file is to be overwritten; true for Abort (then the colour
// switches are back as the command found them and row 24 is repainted).
bool AskOverwrite();
// Inside SaveCommand: writes one of the three files of the All Three choice.
void SaveAllFormat(SaveFormat format);

}  // namespace ruzoruda
