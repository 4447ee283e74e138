// The program's spine: start-up, the edit loop with its two key tables, and
// the orderly end with the exit banner.
#pragma once

#include <cstdint>

namespace ruzoruda {

// The edit loop's own flags, set by the commands of a turn and read by the
// loop before the next.
struct EditLoopFlags {
    bool QuitRequested = false;
    // Row 24 holds a message (what a save wrote) until the next key, which
    // the loop then takes as usual after putting the page row back.
    bool PromptRowHeld = false;
};
extern EditLoopFlags LoopFlags;
// The banner left on the screen at the end (CP437); it names the version.
extern const char ExitBanner[];

// The whole program: start-up, EditLoop, end steps. Returns the exit code.
int RuzorudaMain();
void EditLoop();
// The second key table: the scan code of an extended key the edit loop read.
void HandleExtendedKey(uint8_t scan);
void QuitCommand();

}  // namespace ruzoruda
