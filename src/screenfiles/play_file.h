// Playing a screen file: the one loop shared by the load command, the
// converter and the fuzzers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos.h"
#include "screenfiles/page.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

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
// its SAUCE trailer (which may follow the content without a SUB, see
// ReadSauce) or the end
// of the file. False when reading failed part-way. A file whose first line
// end is a lone LF plays with LineFeedReturns on (LineEndsOpen).
bool PlayScreenFile(TextFile& file);

// The page an open file loads as: the screen cleared in colour 15, the file
// played from light grey, and the page made of the rows that scrolled off
// the top of the screen meanwhile and then the screen's own rows, blanks
// normalised, as the load command does (without its prompts and status
// line). The page is as tall as the drawing (at least 24 rows, at most
// 9,999: rows_cut, when given, tells that there were more) and 80 columns
// wide when the file drew in column 80, else 79. False when reading failed
// part-way; the page then holds what was shown so far. sauce is the file's
// SAUCE record, if any. It reads to the end whatever the keyboard says (the
// converter, the fuzzers).
bool PlayFileIntoPage(TextFile& file, Page& page, std::optional<SauceRecord>& sauce, bool* rows_cut = nullptr);

// The picture a played file left: screen rows 1 on and columns 1 on, as
// many as the page has, read from the screen's cells into the page.
void CaptureScreen(Page& page);

enum class PlayEnd : uint8_t { Whole, ReadFailed, StoppedByKey };
// PlayFileIntoPage as the load command plays: a key that arrives while the
// file plays ends its sound at once and the playing soon after (keys
// already waiting when it starts were typed ahead and do not). A stopped
// file is not read to its end and page and sauce are left as they were (the
// screen half drawn, for the caller to put back); the keys stay in the
// keyboard buffer.
PlayEnd PlayFileIntoPageUntilKey(TextFile& file, Page& page, std::optional<SauceRecord>& sauce,
                                 bool* rows_cut = nullptr);

}  // namespace ruzoruda
