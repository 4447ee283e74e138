// The colour text for an attribute: an AVATAR attribute code, an ANSI SGR
// sequence, or nothing, chosen by two switches. The single place where
// colour codes are spelled.
#pragma once

#include <cstdint>

#include "platform/pc_colors.h"
#include "platform/short_text.h"

namespace ruzoruda {

extern bool UseAvatarColors;
extern bool UseAnsiColors;

// The two switches as one value, for the writer, which is given its format
// rather than reading them.
struct ColorSwitches {
    bool Avatar = true;
    bool Ansi = true;
};
inline ColorSwitches CurrentColorSwitches() { return {UseAvatarColors, UseAnsiColors}; }

// The digits the ANSI texts are made of: the colour digit of the
// foreground and of the background (ANSI order: red is 1, blue 4), and the
// intensity, '1' bright or '0' normal.
constexpr char AnsiDigit(unsigned colour) { return static_cast<char>('0' + SwapAnsiPcColor(colour)); }
constexpr char ForegroundDigit(uint8_t attr) { return AnsiDigit(attr); }
constexpr char BackgroundDigit(uint8_t attr) { return AnsiDigit(attr >> 4); }
constexpr char IntensityDigit(uint8_t attr) { return (attr & 0x08) ? '1' : '0'; }

// The texts for the switches given; without them, for the switches in force.
// Blink (bit 7) is part of the full text: AVATAR adds its blink code
// 0x16 0x02, ANSI a 5. The partial ANSI texts leave it out; the writer sends
// it with them (see writer.cpp).
ShortText ColorCodeText(uint8_t attr, ColorSwitches switches);
ShortText ForegroundText(uint8_t attr, ColorSwitches switches);
ShortText BackgroundText(uint8_t attr, ColorSwitches switches);
ShortText IntensityText(uint8_t attr, ColorSwitches switches);
inline ShortText ColorCodeText(uint8_t attr) { return ColorCodeText(attr, CurrentColorSwitches()); }
inline ShortText ForegroundText(uint8_t attr) { return ForegroundText(attr, CurrentColorSwitches()); }
inline ShortText BackgroundText(uint8_t attr) { return BackgroundText(attr, CurrentColorSwitches()); }
inline ShortText IntensityText(uint8_t attr) { return IntensityText(attr, CurrentColorSwitches()); }

}  // namespace ruzoruda
