// Alt-S: the page saved in one of the three formats, or all three.
#pragma once

#include "platform/dos.h"
#include "platform/short_text.h"
#include "screenfiles/save_formats.h"

namespace ruzoruda {

// The save command's name: at most name_length characters after the last
// separator, a directory part before them as long as the line allows.
ShortText ReadSaveName(int name_length);

// Called by the load command with the file it has just opened: a save over
// that file later asks whether to overwrite it saying that it has changed
// on disk, when it has.
void RememberLoadedFile(const TextFile& file);

// The whole save command: format question, name, the file or files.
void SaveCommand();

// Inside SaveCommand, for the name and format it is saving: asks whether an
// existing file is to be overwritten; true for Abort (then the colour
// switches are back as the command found them and row 24 is repainted).
bool AskOverwrite();
// Inside SaveCommand: writes one of the three files of the All Three choice.
void SaveAllFormat(SaveFormat format);

}  // namespace ruzoruda
