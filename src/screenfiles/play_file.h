// Playing a screen file: the one loop shared by the load command, the
// converter and the fuzzers.
#pragma once

#include <string_view>

#include "platform/dos.h"

namespace ruzoruda {

struct SauceRecord;

// How screen files are read: CP437 bytes, UTF-8, or (Detect) UTF-8 when a
// file without a SAUCE record is valid UTF-8 with characters outside ASCII.
enum class FileCharset { Detect, Cp437, Utf8 };
extern FileCharset ScreenFileCharset;

// The colour a played file starts in: light grey, as on every terminal.
constexpr uint8_t FileStartColor = 7;

// Whether a file of that name and SAUCE record plays AVATAR codes: not when
// it is named .ANS or .ASC (in any case) or its record says ANSI or ASCII,
// where 0x16 and 0x19 are the glyphs of the art; otherwise it does.
bool PlaysAvatarCodes(std::string_view name, const SauceRecord* sauce);

// Plays an open file through InterpretByte until a SUB outside a sequence,
// its SAUCE trailer (which may follow the content without a SUB) or the end
// of the file. False when reading failed part-way. A file without a
// CR before its end or SUB, but with an LF, plays with LineFeedReturns on.
bool PlayScreenFile(TextFile& file);

// True when the open file has an LF and no CR before its end, its first SUB
// or its SAUCE trailer: its line ends are Unix ones.
bool HasUnixLineEnds(const TextFile& file);

// The page an open file loads as: the screen cleared in colour 15, the file
// played, the screen read back into the page and blanks normalised, as the
// load command does (without its prompts and status line). False when
// reading failed part-way; the page then holds what was shown so far. The
// page keeps the file's SAUCE record, if any.
bool PlayFileIntoPage(TextFile& file);

}  // namespace ruzoruda
