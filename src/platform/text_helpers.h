// Small text helpers on ShortText. Positions count from 1; a word is a run of
// bytes other than the space 0x20, and only the space separates words.
#pragma once

#include <cstdint>
#include <string>

#include "platform/short_text.h"

namespace ruzoruda {

// a to z in capitals; every other byte as it is.
constexpr uint8_t UpperAscii(uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte;
}

ShortText FirstChars(const ShortText& text, int n);
ShortText LastChars(const ShortText& text, int n);
ShortText UpperText(const ShortText& text);
int WordStart(const ShortText& text, int from, int n);
ShortText SelectWords(const ShortText& text, int first, int count);
ShortText StripChar(char mode, uint8_t ch, const ShortText& text);
ShortText DecimalText(int32_t n);
// Appends n in decimal digits, a "-" before a negative one.
void AppendDecimal(std::string& out, int n);

}  // namespace ruzoruda
