// The screen writer: the page as an ANSI, AVATAR or plain text screen file,
// the format chosen by the two colour switches.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace ruzoruda {

// The one file handle of the save command.
extern TextFile ScreenFile;

// Creates ScreenFile and writes the Canvas into it, followed by the page's
// SAUCE record when it has one; leaves it open for the caller to close with
// FinishScreenFile. False when the file could not be
// created (the create error has been shown) or a write failed (the write
// error has been shown and the unfinished file discarded).
bool WriteScreenFile();

// Closes ScreenFile after WriteScreenFile. True when the file now stands
// under its name; otherwise the write error has been shown, the file that
// was there before is untouched and nothing of the new one is left.
bool FinishScreenFile();

// The message of a failed write or close, on row 24 like the create error.
void ReportWriteFailure();

// The highest page row holding a visible cell; 0 when there is none.
int LastUsedRow();
// The last column of the row that has to be written; 0 when none.
int LastUsedColumn(int row);
// The first column at or after c where four or more plain blanks begin;
// 0 when there is none, and always 0 in AVATAR format.
int BlankRunStart(int row, int c);
// The number of plain blanks from column c on.
int BlankRunLength(int row, int c);

// The ANSI clean-up of a row's bytes: blanks after a bare return to a black
// background become cursor moves, and repeated resets go.
std::string OptimizeAnsiText(std::string_view text, bool row_ends);
// The AVATAR run compression of a row's bytes: runs of three or more equal
// characters become repeat codes. Attribute codes (0x16 0x01 attr) are
// recognised in the text and never take part in a run.
std::string CompressAvatarRuns(std::string_view text);

}  // namespace ruzoruda
