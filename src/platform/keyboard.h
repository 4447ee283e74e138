// The keyboard buffer between the host, which decodes what the user typed,
// and GetKey, which hands out PC key codes: a character code, or 0 followed
// by a scan code for an extended key.
#pragma once

#include <cstdint>

namespace ruzoruda {

void PushKey(uint8_t code);
void PushExtendedKey(uint8_t scan_code);
bool KeyBufferEmpty();
uint8_t PopKey();  // only when not empty
void ClearKeyBuffer();

}  // namespace ruzoruda
