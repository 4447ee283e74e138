// Playing a screen file: the one loop shared by the load command, the
// converter and the fuzzers.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace ruzoruda {

// Plays an open file through InterpretByte until a SUB outside a sequence,
// its SAUCE trailer (which may follow the content without a SUB) or the end
// of the file. False when reading failed part-way. A file without a
// CR before its end or SUB, but with an LF, plays with LineFeedReturns on.
bool PlayScreenFile(TextFile& file);

// True when the open file has an LF and no CR before its end, its first SUB
// or its SAUCE trailer: its line ends are Unix ones.
bool HasUnixLineEnds(const TextFile& file);

// How many bytes of the open file are its picture: those before its SAUCE
// trailer, or all of them (UINT64_MAX when the size is unknown).
uint64_t PictureLength(const TextFile& file);

// The page an open file loads as: the screen cleared in colour 15, the file
// played, the screen read back into the page and blanks normalised, as the
// load command does (without its prompts and status line). False when
// reading failed part-way; the page then holds what was shown so far. The
// page keeps the file's SAUCE record, if any.
bool PlayFileIntoPage(TextFile& file);

}  // namespace ruzoruda
