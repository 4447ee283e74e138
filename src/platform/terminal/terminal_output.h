// Turning the virtual screen into terminal bytes: a frame is the difference
// from the frame the terminal shows, as few bytes as we can manage, built in
// a buffer so that it leaves in one write.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace ruzoruda {

enum class ColorMode { TrueColor, Palette256, Ansi16, Monochrome };

struct TerminalCaps {
    ColorMode Colors = ColorMode::TrueColor;
    bool BrightByBold = false;       // 8-colour terminals: bright foreground as bold
    bool CursorStyles = true;        // DECSCUSR is understood
    bool Cp437Output = false;        // the terminal shows CP437 bytes, not UTF-8
    bool BackColorErase = true;      // clearing fills with the pen's background
    bool ScrollRegion = true;        // DECSTBM and SU/SD scroll a band of rows
    bool BrightBackgrounds = false;  // bit 7 is a bright background, not blink
};

// The pen: what the terminal's current SGR state draws with.
struct TerminalPen {
    bool Known = false;
    uint8_t Attr = 0;
};

// What the terminal shows, as far as we know it.
struct TerminalFrame {
    bool Valid = false;       // false: the next frame repaints everything
    int Rows = ScreenHeight;  // the rows of cells drawn, from the top: the terminal's rows
    Cell Shown[ScreenHeight][ScreenWidth] = {};
    int CursorX = 0, CursorY = 0;  // the terminal's cursor, 1-based; 0: unknown
    TerminalPen Pen;
    int CursorShown = -1;            // 0 hidden, 1 visible, -1 unknown
    int CursorStyle = -1;            // DECSCUSR number last sent, -1 none
    bool BrightBackgrounds = false;  // what bit 7 meant when Shown was drawn
};

// The cursor the frame should leave on screen.
struct CursorView {
    int X = 1, Y = 1;
    uint8_t TopLine = 6, BottomLine = 7;
    int CellLines = 8;  // scan lines of a character cell: 8 colour, 14 monochrome
};

// The bytes of an SGR sequence that selects attr from scratch (reset first).
std::string AttributeSequence(const TerminalCaps& caps, uint8_t attr);

// Appends to out the bytes that bring the terminal from frame to cells and
// cursor, and updates frame to match.
void RenderFrame(TerminalFrame& frame, const TerminalCaps& caps, const Cell (&cells)[ScreenHeight][ScreenWidth],
                 const CursorView& cursor, std::string& out);

// The one-line request shown on a terminal too small for the screen; it
// invalidates frame, so the screen is repainted whole once there is room.
void RenderEnlargeRequest(TerminalFrame& frame, int columns, int rows, std::string& out);

// The non-blank rows of cells in their colours, each ended by CR LF and the
// attributes reset: what stays in the user's screen after the program ends.
std::string FinalScreenText(const TerminalCaps& caps, const Cell (&cells)[ScreenHeight][ScreenWidth]);

// The VGA colour of a PC colour number 0..15 as 0xRRGGBB.
uint32_t VgaColor(int colour);

// The nearest entry of the 256-colour cube or grey ramp (16..255).
int Nearest256(uint32_t rgb);

}  // namespace ruzoruda
