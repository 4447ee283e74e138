// The glyphs of code page 437 as the terminal shows them: each byte's
// Unicode character in UTF-8, and the way back for what the user types.
#pragma once

#include <cstdint>
#include <string_view>

namespace ruzoruda {

// The code point that shows the byte; 0x00 and 0xFF show as a blank.
char32_t Cp437CodePoint(uint8_t byte);

// The byte's glyph in UTF-8 (one to three bytes).
std::string_view Cp437Glyph(uint8_t byte);

// The byte whose glyph is the code point, or -1 when code page 437 has none.
int Cp437ByteFor(char32_t code_point);

// The byte's glyph for a terminal that speaks code page 437 itself: the
// byte alone, save for blanks (0x00, 0xFF: a space) and the bytes such a
// terminal would act on as controls (BEL, BS, Tab, LF, CR, Esc, ...), which
// are sent as a printable byte of similar shape.
std::string_view Cp437WireGlyph(uint8_t byte);

// True for the bytes shown as an empty cell (their colour is only the background).
inline bool BlankGlyph(uint8_t byte) { return byte == 0x20 || byte == 0x00 || byte == 0xFF; }

}  // namespace ruzoruda
