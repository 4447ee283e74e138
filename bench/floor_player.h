// The yardstick for the interpreter: the least work any player of these
// inputs must do. One pass, each byte looked at once, all state in locals:
// text goes into the cells; CR and LF move the cursor (the rows wrap round
// instead of scrolling); ESC [ numbers ; final is parsed, each number taken
// as a colour as it ends (the work SGR needs), H, f, A, B, C and D move the
// cursor and s and u save and restore it; AVATAR colour, goto and repeat are
// carried out. Everything else is skipped. It is not a correct interpreter
// and draws nothing anyone should rely on: its speed is the floor a real one
// is measured against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/console.h"

namespace ruzoruda::bench {

inline void FloorPlay(const uint8_t* bytes, size_t count, Cell (&cells)[ScreenHeight][ScreenWidth]) {
    enum { Text, Escape, Csi, AvatarSub, AvatarAttr, GotoRow, GotoColumn, RepeatChar, RepeatCount };
    static constexpr uint8_t Pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int state = Text;
    int x = 0, y = 0, saved_x = 0, saved_y = 0;
    uint8_t attr = 7, repeat = 0;
    unsigned p0 = 0, p1 = 0, param = 0;
    int params = 0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        switch (state) {
            case Text:
                if (b >= 32) {
                    // Text along the row in one loop, as any player would.
                    size_t stop = std::min(count, i + static_cast<size_t>(ScreenWidth - x));
                    Cell* row = cells[y];
                    do row[x++] = Cell{bytes[i++], attr};
                    while (i < stop && bytes[i] >= 32);
                    --i;
                    if (x == ScreenWidth) {
                        x = 0;
                        if (++y == ScreenHeight) y = 0;
                    }
                } else if (b == '\r')
                    x = 0;
                else if (b == '\n')
                    y = y + 1 == ScreenHeight ? 0 : y + 1;
                else if (b == 27)
                    state = Escape;
                else if (b == 0x16)
                    state = AvatarSub;
                else if (b == 0x19)
                    state = RepeatChar;
                break;
            case Escape:
                state = b == '[' ? Csi : Text;
                p0 = p1 = param = 0;
                params = 0;
                break;
            case Csi:
                if (b >= '0' && b <= '9') {
                    param = param * 10 + (b - '0');
                    break;
                }
                if (params == 0)
                    p0 = param;
                else if (params == 1)
                    p1 = param;
                ++params;
                // Each parameter is applied as a colour as it ends, which is
                // what SGR needs and costs other sequences nothing.
                if (param == 0)
                    attr = 7;
                else if (param == 1)
                    attr |= 8;
                else if (param >= 30 && param <= 37)
                    attr = static_cast<uint8_t>((attr & 0xF8) | Pc[param - 30]);
                else if (param >= 40 && param <= 47)
                    attr = static_cast<uint8_t>((attr & 0x8F) | Pc[param - 40] << 4);
                param = 0;
                if (b == ';') break;
                state = Text;
                if (b == 'H' || b == 'f') {
                    y = p0 >= 1 && p0 <= ScreenHeight ? static_cast<int>(p0) - 1 : 0;
                    x = p1 >= 1 && p1 <= ScreenWidth ? static_cast<int>(p1) - 1 : 0;
                } else if (b == 'C') {
                    x += p0 ? static_cast<int>(p0) : 1;
                    if (x >= ScreenWidth) x = ScreenWidth - 1;
                } else if (b == 'D') {
                    x -= p0 ? static_cast<int>(p0) : 1;
                    if (x < 0) x = 0;
                } else if (b == 'A') {
                    y -= p0 ? static_cast<int>(p0) : 1;
                    if (y < 0) y = ScreenHeight - 2;
                } else if (b == 'B') {
                    y += p0 ? static_cast<int>(p0) : 1;
                    if (y > ScreenHeight - 2) y = 0;
                } else if (b == 's') {
                    saved_x = x;
                    saved_y = y;
                } else if (b == 'u') {
                    x = saved_x;
                    y = saved_y;
                }
                break;
            case AvatarSub: state = b == 1 ? AvatarAttr : b == 8 ? GotoRow : Text; break;
            case AvatarAttr:
                attr = b;
                state = Text;
                break;
            case GotoRow:
                p0 = b;
                state = GotoColumn;
                break;
            case GotoColumn:
                if (p0 >= 1 && p0 <= ScreenHeight && b >= 1 && b <= ScreenWidth) {
                    y = static_cast<int>(p0) - 1;
                    x = b - 1;
                }
                state = Text;
                break;
            case RepeatChar:
                repeat = b;
                state = RepeatCount;
                break;
            case RepeatCount:
                for (int left = b; left > 0;) {
                    int n = std::min(left, ScreenWidth - x);
                    for (int k = 0; k < n; ++k) cells[y][x + k] = Cell{repeat, attr};
                    left -= n;
                    x += n;
                    if (x == ScreenWidth) {
                        x = 0;
                        if (++y == ScreenHeight) y = 0;
                    }
                }
                state = Text;
                break;
        }
    }
}

}  // namespace ruzoruda::bench
