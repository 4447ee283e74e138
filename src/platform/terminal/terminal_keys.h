// Reading the user's terminal: bytes into PC key codes (a character code,
// or 0 and a scan code) and mouse reports into the mouse driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mouse_driver.h"

namespace ruzoruda {

// One thing the terminal sent.
struct TerminalInput {
    enum class InputKind { Key, ExtendedKey, Mouse };
    InputKind Kind;
    int A = 0;  // the code or the scan code
    int B = 0;
    uint32_t Paste = 0;  // the number of the paste a key came from; 0 when typed by hand
    MouseEvent Mouse{};  // a mouse report: what happened, and at which cell
};

// A sequence the terminal's terminfo entry names, and the key it stands for.
struct TerminfoKey {
    std::string Sequence;
    bool Extended = true;
    uint8_t Code = 0;
};

// A key sequence is at most this long; the bytes of a longer one are
// dropped up to its end. Pending never holds more.
constexpr size_t LongestSequence = 64;

// How long a paste may go quiet before it counts as ended even without its
// end marker. Terminals send a paste in one burst; a line that goes quiet
// this long inside a paste has lost the marker.
constexpr int PasteQuietMs = 500;

// How long the line must go quiet after a paste's end marker before keys
// count as typed again. A pasted text can carry an end marker of its own
// (terminals that do not filter pastes pass it through); what follows it in
// the same burst is still the paste, and so is never a command.
constexpr int PasteTailQuietMs = 250;

struct KeyDecoder {
    std::string Pending;  // bytes of a sequence not yet complete
    std::vector<TerminfoKey> Terminfo;
    uint8_t BackspaceByte = 127;    // what the Backspace key sends (terminfo kbs)
    uint8_t EraseByte = 0;          // the terminal's erase character (termios VERASE), 8 or 127; 0: none
    bool Cp437Input = false;        // bytes 0x80-0xFF are CP437 characters as they stand, not UTF-8
    bool InPaste = false;           // between the paste markers CSI 200~ and CSI 201~
    bool PasteTail = false;         // after an end marker, until the line goes quiet: still the paste
    bool InPasteString = false;     // inside a string control (OSC, DCS, APC, PM, SOS) in a paste
    bool PasteAfterCr = false;      // the paste's last byte was CR: an LF now ends no further line
    uint32_t Pastes = 0;            // pastes begun so far; a pasted key carries its paste's number
    bool DroppingSequence = false;  // inside an overlong sequence, dropped up to its final byte
};

// Reads the key strings of the current terminfo entry (setupterm must have
// run); the forms terminals send whatever terminfo says are always known.
void LoadTerminfoKeys(KeyDecoder& decoder);

// Decodes bytes (appended to what is pending) into input. A sequence cut
// short stays pending until more bytes arrive or FlushPendingInput.
void DecodeTerminalBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalInput>& input);

// Whether the decoder waits for more bytes: a sequence is cut short, a paste
// (or the burst that ended it) is open or an overlong sequence is being
// dropped. The host then calls
// FlushPendingInput once the line has been quiet for KeyDecoderWaitMs.
bool KeyDecoderWaiting(const KeyDecoder& decoder);
// Whether a paste, or the burst that carried its end marker, is open.
bool KeyDecoderInPaste(const KeyDecoder& decoder);
int KeyDecoderWaitMs(const KeyDecoder& decoder, int esc_wait_ms);

// The wait is over and nothing more came: a lone Esc is the Esc key, what
// else is pending is taken as it stands (a sequence broken off is dropped),
// and an open paste, or the burst after its end marker, ends.
void FlushPendingInput(KeyDecoder& decoder, std::vector<TerminalInput>& input);

// Forgets pending bytes and an open paste (the terminal was handed to
// another program meanwhile).
void ResetPendingInput(KeyDecoder& decoder);

// Puts decoded input into the key buffer and the mouse driver.
void DeliverTerminalInput(const std::vector<TerminalInput>& input);

}  // namespace ruzoruda
