// Alt-S, and the one-line input of the save and load prompts.
#pragma once

#include <optional>

#include "platform/dos.h"
#include "platform/short_text.h"
#include "screenfiles/save_formats.h"

namespace ruzoruda {

// Reads a line of at most max_length characters at the screen cursor,
// echoing what is typed. Empty when the user pressed Esc. Characters that
// cannot stand in a file name are refused silently; "/" and "\" both
// separate directories. The letters of the code page (é, ü, ß ...) may be
// typed; the codes of extended keys past 131 (F11, F12) type nothing.
ShortText ReadLine(int max_length);
// The save command's name: at most name_length characters after the last
// separator, a directory part before them as long as the line allows.
ShortText ReadSaveName(int name_length);

// Called by the load command with the file it has just opened: a save over
// that file later asks whether to overwrite it saying that it has changed
// on disk, when it has.
void RememberLoadedFile(const TextFile& file);

// The whole save command: format question, name, the file or files.
void SaveCommand();

// The format of the last save of this run that wrote a file (ANSI for All
// Three); none before the first.
extern std::optional<SaveFormat> LastSaveFormat;

// Inside SaveCommand, for the name and format it is saving: asks whether an
// existing file is to be overwritten; true for Abort (then the colour
// switches are back as the command found them and row 24 is repainted).
bool AskOverwrite();
// Inside SaveCommand: writes one of the three files of the All Three choice.
void SaveAllFormat(SaveFormat format);

}  // namespace ruzoruda
