// The three formats a page is saved in: the answer that picks each at the
// save command's question, its echo, its file extension and the colour
// switches the writer is run with. The save command, the rescue and the
// converter all take them from here.
#pragma once

#include <cstdint>

#include "screenfiles/color_codes.h"

namespace ruzoruda {

enum class SaveFormat { Ascii, Ansi, Avatar };

struct FormatChoice {
    uint8_t Key;  // upper case
    const char* Echo;
    int PauseMs;
    SaveFormat Format;
    const char* Extension;
    bool Ansi, Avatar;  // UseAnsiColors, UseAvatarColors
};

const FormatChoice& ChoiceOf(SaveFormat format);
// The choice a key at the format question picks, in either case; nullptr
// for any other key.
const FormatChoice* ChoiceForKey(uint8_t key);
// Sets UseAnsiColors and UseAvatarColors for writing in this format.
void SetColorSwitches(const FormatChoice& choice);
void SetColorSwitches(SaveFormat format);
// The switches a format is written with.
ColorSwitches SwitchesOf(SaveFormat format);

}  // namespace ruzoruda
