// The colour text for an attribute: an AVATAR attribute code, an ANSI SGR
// sequence, or nothing, chosen by two switches. The single place where
// colour codes are spelled.
#pragma once

#include <cstdint>

#include "platform/short_text.h"

namespace ruzoruda {

extern bool UseAvatarColors;
extern bool UseAnsiColors;

ShortText ColorCodeText(uint8_t attr);
ShortText ForegroundText(uint8_t attr);
ShortText BackgroundText(uint8_t attr);
ShortText IntensityText(uint8_t attr);

}  // namespace ruzoruda
