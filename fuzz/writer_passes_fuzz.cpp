// Arbitrary row bytes through the two clean-up passes of the writer: the ANSI
// pass only ever turns blanks into cursor moves and drops repeated resets,
// and the AVATAR run compression expands back to the text it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screenfiles/writer.h"

using namespace ruzoruda;

namespace {

// The text the repeat codes stand for, with attribute codes kept whole.
std::string ExpandRuns(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0x16 && i + 2 < text.size() && text[i + 1] == 0x01) {
            out.append(text.substr(i, 3));
            i += 2;
        } else if (text[i] == 0x19 && i + 2 < text.size()) {
            out.append(static_cast<uint8_t>(text[i + 2]), text[i + 1]);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    bool row_ends = data[0] & 1;

    std::string optimized = OptimizeAnsiText(text, row_ends);
    // Held blanks become at most four bytes each; nothing else grows.
    if (optimized.size() > text.size() * 4 + 8) std::abort();
    size_t blanks_in = 0, blanks_out = 0;
    for (char c : text) blanks_in += c == ' ';
    for (char c : optimized) blanks_out += c == ' ';
    if (blanks_out > blanks_in) std::abort();

    // Texts with no code bytes of their own expand back exactly.
    if (text.find('\x19') == std::string_view::npos && text.find('\x16') == std::string_view::npos &&
        ExpandRuns(CompressAvatarRuns(text)) != text)
        std::abort();
    return 0;
}
