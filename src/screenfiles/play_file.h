// Playing a screen file: the one loop shared by the load command, the
// converter and the fuzzers.
#pragma once

#include <optional>

#include "platform/dos.h"
#include "screenfiles/page.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

// Plays an open file through InterpretByte until a SUB outside a sequence,
// its SAUCE trailer (which may follow the content without a SUB) or the end
// of the file. False when reading failed part-way. A file without a
// CR before its end or SUB, but with an LF, plays with LineFeedReturns on.
bool PlayScreenFile(TextFile& file);

// True when the open file has an LF and no CR before its end, its first SUB
// or its SAUCE trailer: its line ends are Unix ones.
bool HasUnixLineEnds(const TextFile& file);

// The page an open file loads as: the screen cleared in colour 15, the file
// played, the screen read back into page (a new page of the standard size)
// and blanks normalised, as the load command does (without its prompts and
// status line). False when reading failed part-way; the page then holds what
// was shown so far. sauce is the file's SAUCE record, if any.
bool PlayFileIntoPage(TextFile& file, Page& page, std::optional<SauceRecord>& sauce);

// The picture a played file left: screen rows 1 on and columns 1 on, as
// many as the page has, read from the screen's cells into the page.
void CaptureScreen(Page& page);

}  // namespace ruzoruda
