// UTF-8, the encoding of the file system's names and of the terminal's
// text: one character appended, one character read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ruzoruda {

void AppendUtf8(std::string& out, char32_t cp);

// The length of the valid UTF-8 character at text[at], with its code point
// in cp; 0 when the bytes there are none (a stray or cut-short sequence, an
// overlong form, a surrogate, a code point past U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& cp);

}  // namespace ruzoruda
