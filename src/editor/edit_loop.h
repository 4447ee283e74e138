// The program's spine: start-up, the edit loop with its two key tables, and
// the orderly end with the exit banner.
#pragma once

#include <cstdint>

namespace ruzoruda {

extern bool QuitRequested;
extern uint8_t TypedChar;
// The banner left on the screen at the end (CP437); it names the version.
extern const char ExitBanner[];

// The whole program: start-up, EditLoop, end steps. Returns the exit code.
int RuzorudaMain();
void EditLoop();
// The second key table: the scan code of an extended key the edit loop read.
void HandleExtendedKey(uint8_t scan);
void QuitCommand();

}  // namespace ruzoruda
