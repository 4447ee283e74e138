// The terminal's answers to the colour question taken out of its input
// (ScanColourReplies). What must hold:
// - the keys left over, the verdict and the end of the answers are the same
//   whether the bytes arrive at once or in reads of any size (the split
//   points are taken from the fuzz input);
// - nothing is added: what is left is never longer than what came in;
// - no more than a reply's length (256 bytes, and the first byte of its
//   ST) is ever held back.
//
// Input: byte 0 the number n of read sizes that follow (n % 32, 0 meaning
// one byte at a time), then n read sizes (each 1 to 256, used in turn),
// then the bytes from the terminal.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_profile.h"

using namespace ruzoruda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t count = data[0] % 32;
    if (size < 1 + count) return 0;
    std::vector<size_t> reads;
    for (size_t i = 0; i < count; ++i) reads.push_back(static_cast<size_t>(data[1 + i]) + 1);
    if (reads.empty()) reads.push_back(1);
    std::string_view bytes(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count);

    ColourQueryScan whole;
    std::string whole_keys = ScanColourReplies(whole, bytes);
    whole_keys += ColourQueryRelease(whole);

    ColourQueryScan split;
    std::string split_keys;
    for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
        size_t n = std::min(reads[i % reads.size()], bytes.size() - at);
        split_keys += ScanColourReplies(split, bytes.substr(at, n));
        if (split.Held.size() > 257) std::abort();
        at += n;
    }
    split_keys += ColourQueryRelease(split);

    if (whole_keys != split_keys || whole.TrueColor != split.TrueColor || whole.Ended != split.Ended) std::abort();
    if (whole_keys.size() > bytes.size()) std::abort();
    return 0;
}
