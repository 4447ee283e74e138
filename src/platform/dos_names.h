// File names are code page 437 inside the program, as everything it shows
// and reads from the keyboard is, and UTF-8 in the file system. These are
// the translations at that boundary, and the letter case of CP437 names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/short_text.h"

namespace ruzoruda {

// The UTF-8 form of a CP437 name: ASCII stays, every byte from 0x80 up
// becomes the character of its glyph (0x82 é becomes U+00E9).
std::string FileSystemName(std::string_view cp437);

// What a name from the file system looks like in CP437: each UTF-8
// character that the code page has becomes its byte; a character it lacks,
// a control character, or a byte that is not valid UTF-8 shows as the
// replacement glyph. Never longer than the name, and never a control code,
// so it is safe to show through the screen-code interpreter.
std::string ShownName(std::string_view real);
constexpr uint8_t ReplacementGlyph = '?';

// True when every byte of the name is ASCII or part of a valid UTF-8
// character: such a name translates both ways without loss.
bool ValidUtf8(std::string_view name);

// The upper-case form of a CP437 letter: a to z, and the accented and
// Greek letters that the code page holds in both cases (é to É, ü to Ü,
// ä to Ä, ö to Ö, å to Å, æ to Æ, ç to Ç, ñ to Ñ, σ to Σ, φ to Φ). Every
// other byte, ß among them, is its own upper case.
uint8_t UpperNameChar(uint8_t byte);
ShortText UpperFileName(const ShortText& name);

// Equal without regard to case, both in CP437.
bool SameCharNoCase(uint8_t a, uint8_t b);
bool SameNameNoCase(std::string_view a, std::string_view b);

// The directory part of a path: what stands before its last "/"; "/" for
// a name in the root, "." for a name without a directory.
std::string DirectoryOf(const std::string& path);

// The CP437 bytes from 0x80 up that may be typed into a file name: the
// accented and Greek letters, ß, and the currency signs beside them.
bool TypableNameChar(uint8_t byte);

}  // namespace ruzoruda
