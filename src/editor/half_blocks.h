// The half-block brush: each cell is two pixels, top and bottom, drawn with
// the characters ▀ ▄ █ and the blank in a foreground and a background.
#pragma once

#include <cstdint>

namespace ruzoruda {

// Alt-D: the cursor moves over half cells and Space, Del and the mouse
// paint pixels. PixelInBottom says which half of the cursor's cell is meant.
extern bool HalfBlockMode;
extern bool PixelInBottom;

struct CellPixels {
    int Top, Bottom;  // PC colours 0..15
};

// The two pixels a cell shows. A character other than the half and full
// blocks shows its background in both; with ice, bit 7 of the colour is the
// bright half of the background.
CellPixels PixelsOf(uint8_t ch, uint8_t color, bool ice);

struct PixelCell {
    uint8_t Char, Color;
};

// The cell that shows the two pixels: ▀ with the top pixel as foreground,
// ▄ with the bottom one, █ or a blank when both agree. The background takes
// the other pixel; a bright one only under ice, so without it a bright
// pixel over a bright other half keeps the pixel painted (painted_top) and
// shows the other in its dark form.
PixelCell CellOfPixels(CellPixels pixels, bool painted_top, bool ice);

// One pixel of a cell painted in colour, the other kept.
PixelCell PaintPixel(uint8_t ch, uint8_t color, bool top, int colour, bool ice);

}  // namespace ruzoruda
