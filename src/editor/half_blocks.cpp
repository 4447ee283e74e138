/*
 * Converts a cell to the two stacked colours it shows and back, so that PaintPixel can replace one
 * half and keep the other; both steps take the same ice value, since it decides whether bit 7
 * means a bright background.
 */
#include "editor/half_blocks.h"

namespace ruzoruda {

bool HalfBlockMode = false;
bool PixelInBottom = false;

namespace {

constexpr uint8_t FullBlock = 0xDB, LowerHalf = 0xDC, UpperHalf = 0xDF, Blank = ' ';

// Bit 7 counts only under ice: 0xC0 gives 12 with it and 4 without.
int BackgroundOf(uint8_t color, bool ice) { return ((color >> 4) & 0x07) | (ice && (color & 0x80) ? 8 : 0); }

bool CanBeBackground(int colour, bool ice) { return colour < 8 || ice; }

uint8_t ColorOf(int foreground, int background) {
    uint8_t color = static_cast<uint8_t>(foreground | ((background & 0x07) << 4));
    if (background >= 8) color |= 0x80;
    return color;
}

}  // namespace

CellPixels PixelsOf(uint8_t ch, uint8_t color, bool ice) {
    const int fg = color & 0x0F, bg = BackgroundOf(color, ice);
    switch (ch) {
        case FullBlock: return {fg, fg};
        case UpperHalf: return {fg, bg};
        case LowerHalf: return {bg, fg};
        default: return {bg, bg};
    }
}

PixelCell CellOfPixels(CellPixels pixels, bool painted_top, bool ice) {
    const int top = pixels.Top, bottom = pixels.Bottom;
    if (top == bottom) {
        if (top == 0) return {Blank, 0x0F};  // black: the blank an empty page holds
        return {FullBlock, static_cast<uint8_t>(top)};
    }
    const int painted = painted_top ? top : bottom, other = painted_top ? bottom : top;
    const uint8_t painted_form = painted_top ? UpperHalf : LowerHalf;
    const uint8_t other_form = painted_top ? LowerHalf : UpperHalf;
    if (CanBeBackground(other, ice)) return {painted_form, ColorOf(painted, other)};
    // Trading roles puts the bright colour in the foreground: top 3 painted over bottom 12 without
    // ice becomes LowerHalf in 0x3C.
    if (CanBeBackground(painted, ice)) return {other_form, ColorOf(other, painted)};
    // Two bright pixels without ice: the one painted stays as it is.
    return {painted_form, ColorOf(painted, other - 8)};
}

PixelCell PaintPixel(uint8_t ch, uint8_t color, bool top, int colour, bool ice) {
    // A letter in the cell is lost here: its background fills both halves before one is painted.
    CellPixels pixels = PixelsOf(ch, color, ice);
    (top ? pixels.Top : pixels.Bottom) = colour & 0x0F;
    return CellOfPixels(pixels, top, ice);
}

}  // namespace ruzoruda
