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

// What the first content bytes of an open file, up to its first SUB (and
// no more than Utf8ScanLimit of them), are as UTF-8. With until_invalid the
// scan ends at the first byte that is not UTF-8 (Valid false, the rest
// unknown): CP437 art shows itself within its first few bytes, so telling
// it costs next to nothing.
struct Utf8Scan {
    bool Valid = false;         // UTF-8 throughout
    bool OutsideAscii = false;  // with at least one character outside ASCII
    // Every character outside ASCII lies in U+0080..U+00FF and one of them
    // is no CP437 glyph (Û, ¯): CP437 art that a tool took for Latin-1 on
    // the way to UTF-8. Its characters are the bytes of their own values.
    bool Latin1Art = false;
};
Utf8Scan ScanUtf8(const TextFile& file, uint64_t content, bool until_invalid = false);

// How much of a file is looked at to tell whether it is UTF-8: a screen's
// art shows its first character outside ASCII long before, and a long file
// of ASCII (or one that never ends) is not read twice before it plays.
constexpr uint64_t Utf8ScanLimit = 1 << 16;

// UTF-8 taken a byte at a time, as it comes from the file.
struct Utf8Decoder {
    enum Result { More, Character, Invalid };
    char32_t Cp = 0;
    int Need = 0, Length = 0;

    // On Invalid the byte was not taken as part of a character when it can
    // start one of its own (Retry is then true).
    bool Retry = false;

    Result Feed(uint8_t b) {
        Retry = false;
        if (Need == 0) {
            if (b < 0x80) {
                Cp = b;
                return Character;
            }
            Length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
            if (Length == 0) return Invalid;
            Cp = b & (0x7F >> Length);
            Need = Length - 1;
            return More;
        }
        if ((b & 0xC0) != 0x80) {
            Need = 0;
            Retry = true;
            return Invalid;
        }
        Cp = (Cp << 6) | (b & 0x3F);
        if (--Need > 0) return More;
        static constexpr char32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (Cp < Smallest[Length] || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return Invalid;
        return Character;
    }
};

// A file being played as UTF-8, a block at a time. A character outside
// ASCII is drawn as the glyph of its CP437 byte (never taken for a code);
// ASCII goes to the interpreter as it is, except that colours the
// interpreter does not know (256-colour and 24-bit SGR, the bright 90-97 and
// 100-107) are first turned into the nearest of the sixteen PC colours.
struct Utf8Reading {
    bool Latin1Art = false;  // see Utf8Scan
    bool Ended = false;      // a SUB outside a sequence was met, or the file's end
    Utf8Decoder Decoder;
    std::string Sgr;  // ESC [ and the parameters of an SGR sequence not yet played
};

// Plays at most most bytes of the file from where it is read; how many it
// took.
uint64_t PlayUtf8Block(TextFile& file, uint64_t most, Utf8Reading& reading);
// After the last block: a character cut short shows as the stand-in, a
// sequence collected so far is played as it is.
void FinishUtf8(Utf8Reading& reading);

// The parameters of one SGR sequence (what stands between ESC [ and m) with
// those colours turned into the interpreter's: "0;38;2;170;0;0" becomes
// "0;31;22". The same text when there is nothing to turn.
std::string SixteenColourParameters(const std::string& parameters);

// The PC colour (0-15) nearest to a 24-bit colour, and to an entry of the
// 256-colour palette.
int NearestPcColour(uint32_t rgb);
int PcColourOf256(int index);

}  // namespace ruzoruda
