// Screens written in UTF-8 (what modern tools and `--to utf8` write): each
// character is its CP437 byte, the codes around them are ANSI as ever.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace ruzoruda {

// The CP437 byte shown for a character that code page 437 lacks, and for
// bytes that are not UTF-8 in a file read as UTF-8: an inverted question
// mark.
constexpr uint8_t StandInGlyph = 0xA8;

// What the first content bytes of an open file, up to its first SUB, are
// as UTF-8.
struct Utf8Scan {
    bool Valid = false;         // UTF-8 throughout
    bool OutsideAscii = false;  // with at least one character outside ASCII
    // Every character outside ASCII lies in U+0080..U+00FF and one of them
    // is no CP437 glyph (Û, ¯): CP437 art that a tool took for Latin-1 on
    // the way to UTF-8. Its characters are the bytes of their own values.
    bool Latin1Art = false;
};
Utf8Scan ScanUtf8(const TextFile& file, uint64_t content);

// Plays the first content bytes of the file from where it is read, read as
// UTF-8, until a SUB outside a sequence. A character outside ASCII is drawn
// as the glyph of its CP437 byte (never taken for a code); ASCII goes to the
// interpreter as it is, except that colours the interpreter does not know
// (256-colour and 24-bit SGR, the bright 90-97 and 100-107) are first turned
// into the nearest of the sixteen PC colours.
void PlayUtf8Content(TextFile& file, uint64_t content, bool latin1_art);

// The parameters of one SGR sequence (what stands between ESC [ and m) with
// those colours turned into the interpreter's: "0;38;2;170;0;0" becomes
// "0;31;22". The same text when there is nothing to turn.
std::string SixteenColourParameters(const std::string& parameters);

// The PC colour (0-15) nearest to a 24-bit colour, and to an entry of the
// 256-colour palette.
int NearestPcColour(uint32_t rgb);
int PcColourOf256(int index);

}  // namespace ruzoruda
