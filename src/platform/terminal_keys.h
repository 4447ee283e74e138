// Reading the user's terminal: bytes into PC key codes (a character code,
// or 0 and a scan code) and mouse reports into the mouse driver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruzoruda {

// One thing the terminal sent.
struct TerminalInput {
    enum class InputKind { Key, ExtendedKey, MouseButton, MouseMove };
    InputKind Kind;
    int A = 0;  // the code, the scan code, the button (0 left, 1 right) or the columns moved
    int B = 0;  // down (1) or up (0) for a button, the rows moved
};

// A sequence the terminal's terminfo entry names, and the key it stands for.
struct TerminfoKey {
    std::string Sequence;
    bool Extended = true;
    uint8_t Code = 0;
};

struct KeyDecoder {
    std::string Pending;               // bytes of a sequence not yet complete
    std::vector<TerminfoKey> Terminfo;
    uint8_t BackspaceByte = 127;       // what the Backspace key sends (terminfo kbs)
    int MouseColumn = 0, MouseRow = 0; // where the last mouse report was; 0: none yet
};

// Reads the key strings of the current terminfo entry (setupterm must have
// run); the forms terminals send whatever terminfo says are always known.
void LoadTerminfoKeys(KeyDecoder& decoder);

// Decodes bytes (appended to what is pending) into input. A sequence cut
// short stays pending until more bytes arrive or FlushPendingInput.
void DecodeTerminalBytes(KeyDecoder& decoder, std::string_view bytes, std::vector<TerminalInput>& input);

// The short wait for the rest of a sequence is over: a lone Esc is the Esc
// key, and whatever else is pending is taken as it stands.
void FlushPendingInput(KeyDecoder& decoder, std::vector<TerminalInput>& input);

// Puts decoded input into the key buffer and the mouse driver.
void DeliverTerminalInput(const std::vector<TerminalInput>& input);

}  // namespace ruzoruda
