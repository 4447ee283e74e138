// What the edit loop does with a key that came from a paste (or from the
// burst that carried a paste's end marker, which counts as the paste).
//
// A paste is text: it never starts a command that ends the program, writes
// or replaces a file, clears the page or runs a program. Its lines land row
// under row; the lines that do not fit below the page's last row are
// dropped with one beep, so that no row takes more than one pasted line.
#pragma once

#include "platform/pc_keys.h"

namespace ruzoruda {

// Whether the edit loop is to act on the key it has just read (LastKeyPaste
// says where the key came from). A key it is not to act on has been dealt
// with here: dropped, with a beep where the paste has run out of room.
bool EditLoopTakesKey(const PcKey& key);

// Whether a key, typed by hand, would start one of the commands above.
bool GuardedCommandKey(const PcKey& key);

}  // namespace ruzoruda
