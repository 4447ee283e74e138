// The screen writer: a page as an ANSI, AVATAR or plain text screen file.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"
#include "screenfiles/page.h"
#include "screenfiles/sauce.h"
#include "screenfiles/save_formats.h"

namespace ruzoruda {

// Where the writer's bytes go: appended to Bytes, or into File, which the
// writer creates (bound by the caller) and closes.
struct ScreenOutput {
    std::string* Bytes = nullptr;
    TextFile* File = nullptr;
};

enum class WriteResult {
    Written,
    CannotCreate,  // the file could not be created; nothing was written
    CannotWrite,   // a write or the close failed; what stood under the name is untouched
};

// Writes page in format, followed by sauce (brought up to date: type, size,
// date) when there is one.
WriteResult WriteScreen(const Page& page, const SauceRecord* sauce, SaveFormat format, ScreenOutput out);

// The highest page row holding a visible cell; 0 when there is none.
int LastUsedRow(const Page& page);
// The last column of the row that has to be written in format; 0 when none.
int LastUsedColumn(const Page& page, SaveFormat format, int row);
// The first column at or after c where four or more plain blanks begin;
// 0 when there is none, and always 0 in AVATAR format.
int BlankRunStart(const Page& page, SaveFormat format, int row, int c);
// The number of plain blanks from column c on.
int BlankRunLength(const Page& page, int row, int c);

// The ANSI clean-up of a row's bytes: blanks after a bare return to a black
// background become cursor moves, and repeated resets go.
std::string OptimizeAnsiText(std::string_view text, bool row_ends);
// The AVATAR run compression of a row's bytes: runs of three or more equal
// characters become repeat codes. Attribute codes (0x16 0x01 attr) are
// recognised in the text and never take part in a run.
std::string CompressAvatarRuns(std::string_view text);

}  // namespace ruzoruda
