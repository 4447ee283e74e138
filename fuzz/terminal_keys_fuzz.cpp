// Bytes from the terminal through the key decoder. What must hold:
// - the same input comes out whether the bytes arrive at once or in reads
//   of any size (the split points are taken from the fuzz input);
// - the bytes held back for an unfinished sequence never exceed
//   LongestSequence, and after the wait nothing is held back;
// - inside a paste nothing is a command: only keys that type text come out,
//   and so until the line goes quiet, whatever end markers the pasted
//   text carries;
// - after any input, keys decode as they are.
//
// Input: byte 0 chooses the decoder's settings, byte 1 the number n of read
// sizes that follow (n % 32, 0 meaning one byte at a time), then n read sizes
// (each 1 to 256, used in turn), then the bytes from the terminal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_keys.h"

using namespace ruzoruda;

namespace {

KeyDecoder MakeDecoder(uint8_t settings) {
    KeyDecoder decoder;
    decoder.Cp437Input = settings & 1;
    decoder.BackspaceByte = (settings & 2) ? 8 : 127;
    if (settings & 8) decoder.EraseByte = (settings & 2) ? 127 : 8;
    if (settings & 4) {
        // A terminfo entry of the rxvt kind, whose strings overlap the forms
        // every terminal sends.
        decoder.Terminfo = {{"\x1b[11^", true, 94},
                            {"\x1b[7~", true, 71},
                            {"\x1bOw", false, '7'},
                            {"\x1b[A", true, 72},
                            {"\x1b[Z", true, 15}};
    }
    return decoder;
}

bool Same(const TerminalInput& a, const TerminalInput& b) {
    const MouseEvent &m = a.Mouse, &n = b.Mouse;
    return a.Kind == b.Kind && a.A == b.A && a.B == b.B && a.Paste == b.Paste && m.Action == n.Action &&
           m.Button == n.Button && m.Modifiers == n.Modifiers && m.Column == n.Column && m.Row == n.Row;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckSettled(const KeyDecoder& decoder) {
    Check(decoder.Pending.empty());
    Check(!KeyDecoderWaiting(decoder));
}

// A key typed from a paste: text, Tab or Enter, never a command key.
bool TypesText(const TerminalInput& event) {
    if (event.Kind != TerminalInput::InputKind::Key || event.Paste == 0) return false;
    int code = event.A;
    if (code == 9 || code == 13) return true;
    return (code >= 32 && code != 127 && code <= 255) ||
           (code >= 1 && code < 32 && code != 8 && code != 10 && code != 27);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t settings = data[0];
    size_t reads = data[1] % 32;
    if (size < 2 + reads) return 0;
    std::vector<size_t> read_sizes;
    for (size_t i = 0; i < reads; ++i) read_sizes.push_back(size_t{data[2 + i]} + 1);
    if (read_sizes.empty()) read_sizes.push_back(1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2 + reads), size - 2 - reads);

    KeyDecoder whole = MakeDecoder(settings);
    std::vector<TerminalInput> at_once;
    DecodeTerminalBytes(whole, bytes, at_once);
    Check(whole.Pending.size() <= LongestSequence);
    FlushPendingInput(whole, at_once);
    CheckSettled(whole);

    KeyDecoder split = MakeDecoder(settings);
    std::vector<TerminalInput> in_reads;
    size_t at = 0;
    for (size_t n = 0; at < bytes.size(); ++n) {
        size_t length = read_sizes[n % read_sizes.size()];
        DecodeTerminalBytes(split, bytes.substr(at, length), in_reads);
        Check(split.Pending.size() <= LongestSequence);
        at += length;
    }
    FlushPendingInput(split, in_reads);
    CheckSettled(split);
    Check(at_once.size() == in_reads.size());
    for (size_t i = 0; i < at_once.size(); ++i) Check(Same(at_once[i], in_reads[i]));

    // The decoder recovers: after the wait, keys are keys again.
    std::vector<TerminalInput> after;
    DecodeTerminalBytes(whole, "a\x1b[B", after);
    Check(after.size() == 2 && after[0].Kind == TerminalInput::InputKind::Key && after[0].A == 'a' &&
          after[1].Kind == TerminalInput::InputKind::ExtendedKey && after[1].A == 80);

    // The same bytes pasted, in one burst: only text comes out, whatever
    // end markers (and start markers) they hold.
    KeyDecoder pasting = MakeDecoder(settings);
    std::vector<TerminalInput> pasted;
    DecodeTerminalBytes(pasting, "\x1b[200~" + std::string(bytes), pasted);
    Check(pasting.Pending.size() <= LongestSequence);
    FlushPendingInput(pasting, pasted);
    for (const TerminalInput& event : pasted) Check(TypesText(event));
    return 0;
}
