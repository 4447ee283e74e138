// The PC's key codes, in one place for the key decoder, the editor, its
// dialogs, the picker and the tests: the character codes of the control
// keys, the scan codes that follow a 0 for an extended key, and the codes
// ReadKeyOrMouse gives for the pointer, its buttons and the extended keys.
#pragma once

#include <cstdint>

namespace ruzoruda {

// Character codes of keys that type no glyph.
namespace KeyChar {
inline constexpr uint8_t Backspace = 8, Tab = 9, LineFeed = 10, Enter = 13, CtrlY = 25, CtrlZ = 26, Esc = 27,
                         Delete = 127;
}  // namespace KeyChar

// Scan codes of extended keys: GetKey gives 0, then one of these.
namespace Scan {
inline constexpr uint8_t AltP = 25, AltY = 21, AltU = 22, AltI = 23, AltA = 30, AltS = 31, AltG = 34, AltH = 35,
                         AltJ = 36, AltL = 38, AltX = 45, AltC = 46, AltB = 48, AltM = 50;
inline constexpr uint8_t AltV = 47;
inline constexpr uint8_t AltE = 18, AltT = 20, AltD = 32, AltN = 49;
inline constexpr uint8_t Alt1 = 120, Alt0 = 129;  // Alt-1 ... Alt-9, then Alt-0
inline constexpr uint8_t F1 = 59, F6 = 64, F7 = 65, F9 = 67, F10 = 68, F11 = 133, F12 = 134;
inline constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82,
                         Del = 83;
inline constexpr uint8_t CtrlEnd = 117, CtrlHome = 119;
inline constexpr uint8_t AltF1 = 104, AltF10 = 113;
}  // namespace Scan

// What ReadKeyOrMouse gives besides character codes: the pointer's moves
// and buttons, and most extended keys as their scan code plus 128.
namespace KeyOrMouse {
inline constexpr uint8_t MovedUp = 128, MovedDown = 129, MovedLeft = 130, MovedRight = 131;
inline constexpr uint8_t RightButton = 132, LeftButton = 133;
constexpr uint8_t Extended(uint8_t scan) { return static_cast<uint8_t>(scan + 128); }
}  // namespace KeyOrMouse

// A whole key as the keyboard gives it: a character code, or the scan code
// of an extended key.
struct PcKey {
    uint8_t Code = 0;
    bool Extended = false;
};

}  // namespace ruzoruda
