/*
 * Spells one attribute byte as terminal text. Each function picks the form in the same order: the
 * AVATAR switch wins, then ANSI, and with both off the text is empty. AVATAR has a single form for
 * whole and partial requests, while the ANSI texts differ in which digits they carry.
 */
#include "screenfiles/color_codes.h"

namespace ruzoruda {

bool UseAvatarColors = true;
bool UseAnsiColors = true;

namespace {

// The attribute byte goes without its blink bit, as AVATAR has it; blink is
// its own code after it.
ShortText AvatarCode(uint8_t attr) {
    ShortText text;
    Append(text, uint8_t{0x16});
    Append(text, uint8_t{0x01});
    Append(text, static_cast<uint8_t>(attr & 0x7F));
    if (attr & 0x80) {
        Append(text, uint8_t{0x16});
        Append(text, uint8_t{0x02});
    }
    return text;
}

ShortText Sequence(std::string_view body) {
    ShortText text;
    Append(text, uint8_t{27});
    Append(text, uint8_t{'['});
    Append(text, body);
    return text;
}

}  // namespace

// For 0x9C, ANSI gives ESC [1;31;44;5m, and AVATAR gives 0x16 0x01 0x1C 0x16 0x02.
ShortText ColorCodeText(uint8_t attr, ColorSwitches switches) {
    if (switches.Avatar) return AvatarCode(attr);
    if (!switches.Ansi) return {};
    // ESC [ i ; 3 f ; 4 b m, with ;5 before the m for a blinking colour.
    const char body[] = {IntensityDigit(attr), ';', '3', ForegroundDigit(attr), ';', '4', BackgroundDigit(attr)};
    // Intensity leads because its 0 is the SGR reset, which would wipe colours or blink set before
    // it. The array has no closing NUL, so its size is passed.
    ShortText text = Sequence(std::string_view(body, sizeof body));
    if (attr & 0x80) Append(text, ";5");
    Append(text, uint8_t{'m'});
    return text;
}

ShortText ForegroundText(uint8_t attr, ColorSwitches switches) {
    if (switches.Avatar) return AvatarCode(attr);
    if (!switches.Ansi) return {};
    const char body[] = {'3', ForegroundDigit(attr), 'm'};
    return Sequence(std::string_view(body, sizeof body));
}

ShortText BackgroundText(uint8_t attr, ColorSwitches switches) {
    if (switches.Avatar) return AvatarCode(attr);
    if (!switches.Ansi) return {};
    const char body[] = {'4', BackgroundDigit(attr), 'm'};
    return Sequence(std::string_view(body, sizeof body));
}

// A normal intensity sends SGR 0, which also resets the colours, so they must follow it.
ShortText IntensityText(uint8_t attr, ColorSwitches switches) {
    if (switches.Avatar) return AvatarCode(attr);
    if (!switches.Ansi) return {};
    const char body[] = {IntensityDigit(attr), 'm'};
    return Sequence(std::string_view(body, sizeof body));
}

}  // namespace ruzoruda
