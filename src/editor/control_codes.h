// Alt-B: BBS control codes picked from the user's control-code file.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/short_text.h"

namespace ruzoruda {

constexpr int ControlListRows = 14;
constexpr int ControlEntryWidth = 58;

// The pop-up list during one Alt-B command: 14 rows of the file, the file
// line shown in the first row, the selected row, and whether the file goes
// on after the last row shown.
struct ControlList {
    ShortText Entries[ControlListRows];
    int Top = 1;
    int Selection = 1;
    bool MoreLines = false;
};

// Where the control-code file is looked for after the current directory
// and beside the executable: the installed data directory. Tests point it
// elsewhere.
extern std::string ControlCodeDataDirectory;

void InsertControlCode();

// Opens RUZORUDA.CTL from the current directory, else from
// program_directory, else from data_directory (an empty directory is
// skipped). False when none can be read.
bool OpenControlCodeFile(TextFile& file, std::string_view program_directory, std::string_view data_directory);

// Reads the file again from its start, skips top - 1 lines and fills the
// rows from the lines that follow.
void FillControlList(TextFile& file, ControlList& list, int top);
void DrawControlList(const ControlList& list);

}  // namespace ruzoruda
