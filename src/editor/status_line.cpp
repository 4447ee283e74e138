#include "editor/status_line.h"

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "editor/editing.h"
#include "editor/half_blocks.h"
#include "editor/ice_colors.h"
#include "editor/mouse_drawing.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "toolkit/direct_writes.h"
#include "toolkit/mouse.h"

namespace ruzoruda {

const uint8_t CharSetTable[10][10] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC1, 0xC2},  // single-line box
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9, 0xCA, 0xCB},  // double-line box
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5, 0xCF, 0xD1},  // double across, single down
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6, 0xD0, 0xD2},  // single across, double down
    {0xC5, 0xCE, 0xD8, 0xD7, 0xE8, 0xE9, 0x9B, 0x9C, 0x99, 0xEF},  // crossings and symbols
    {0xB0, 0xB1, 0xB2, 0xDB, 0xDF, 0xDC, 0xDD, 0xDE, 0xFE, 0xFA},  // shades and blocks
    {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF0, 0x7F, 0x0E, 0x0F},  // faces, suits, notes
    {0xF7, 0xEE, 0x1E, 0x1F, 0x10, 0x11, 0x12, 0x1D, 0x14, 0x15},  // arrows and marks
    {0xAE, 0xAF, 0xF2, 0xF3, 0xA9, 0xAA, 0xFD, 0xF6, 0xAB, 0xAC},  // guillemets, fractions
    {0xE3, 0xF1, 0xF4, 0xF5, 0xEA, 0x9D, 0xE4, 0xF8, 0xFB, 0x98},  // mathematics
};

namespace {

constexpr uint8_t FrameColor = 0x1B;   // light cyan on blue
constexpr uint8_t LegendColor = 0x1E;  // yellow on blue
// Where each key's legend character stands; key 10 is one further because
// its label "10=" is a character wider than the others.
constexpr int LegendColumns[10] = {42, 46, 50, 54, 58, 62, 66, 70, 74, 79};

bool ValidSet(int set) { return set >= 1 && set <= 10; }

}  // namespace

uint8_t CharSetLegend(int set, int key) {
    if (!ValidSet(set) || key < 1 || key > 10) return ' ';
    // Set 10's F10 types 0x98 but its legend shows 0xFC.
    if (set == 10 && key == 10) return 0xFC;
    return CharSetTable[set - 1][key - 1];
}

void ShowColorNumber(uint8_t colour) {
    PutText(9, StatusRow, 0, 0, "         ");
    ShortText text("Color:");
    Append(text, DecimalText(colour));
    // Under iCE colours bit 7 is a bright background, which the field shows.
    PutText(9, StatusRow, colour % 16, IceColorsOn() ? colour / 16 : (colour / 16) % 8, text);
}

void ShowModeField() {
    const char* text = InsertMode ? " Insert " : "Overtype";
    // Half-block drawing names the half of the cell the cursor is on.
    if (HalfBlockMode) text = PixelInBottom ? "\xDC Half  " : "\xDF Half  ";
    PutText(18, StatusRow, 14, 0, text);
}

void ShowCharSetLegend(int set) {
    if (!ValidSet(set)) return;
    for (int key = 1; key <= 10; ++key) {
        ShortText text;
        if (key == 1) text = ColorCodeText(LegendColor);
        Append(text, CursorPositionText(StatusRow, LegendColumns[key - 1]));
        Append(text, CharSetLegend(set, key));
        WriteCodes(text);
    }
}

void ShowPageSize() {
    // A new page's size goes without saying: its place is left as it is,
    // blanked only where a size stood. iCE colours are marked there too,
    // after the size when there is room.
    static bool shown = false;
    const bool standard = LastRow() == PageRows && LastColumn() == PageColumns;
    const bool ice = IceColorsOn();
    if (standard && !ice && !shown) return;
    ShortText text = standard ? ShortText() : PageSizeText();
    if (ice && text.Length + (standard ? 3 : 4) <= 7) Append(text, standard ? "iCE" : " iCE");
    // The field follows the mode's word with no blank of its own: a blank
    // goes first where there is room, so "Overtype" and "79x49" stay apart.
    if (text.Length > 0 && text.Length < 7) text = ShortText(" ") + text;
    while (text.Length < 7) Append(text, uint8_t{' '});
    PutText(26, StatusRow, 7, 0, text);
    shown = !standard || ice;
}

// "(rr,cc)"; on a page of more than 99 rows the row takes four digits and
// the brackets' places: "rrrr,cc".
void ShowPositionField() {
    const bool tall = LastRow() > 99;
    ShortText text = RightJustify(DecimalText(CursorRow), tall ? 4 : 2, ' ');
    Append(text, uint8_t{','});
    Append(text, RightJustify(DecimalText(CursorColumn), 2, ' '));
    if (tall) Append(text, uint8_t{' '});
    PutText(tall ? 1 : 2, StatusRow, 12, 0, text);
}

void DrawStatusLine() {
    ShortText text = CursorPositionText(StatusRow, 1);
    Append(text, ColorCodeText(12));
    Append(text, "( 1, 1) ");
    WriteCodes(text);

    ShowColorNumber(CurrentColor);
    ShowModeField();
    // The page size's field (columns 26 to 32) is drawn by ShowIceColors
    // below, with the colours' setting.

    text = CursorPositionText(StatusRow, 33);
    Append(text, ColorCodeText(15));
    ShortText set("Set:");
    Append(set, DecimalText(ActiveCharSet));
    while (set.Length < 7) Append(set, uint8_t{' '});
    Append(text, set);
    Append(text, ColorCodeText(FrameColor));
    Append(text, "1=  2=  3=  4=  5=  6=  7=  8=  9=  10=");
    WriteCodes(text);
    // The cursor stands at column 79: blank 79 and 80 in the frame colour.
    WriteCodes("\x1b[K");
    ShowCharSetLegend(ActiveCharSet);
    ShowIceColors();
    WriteCodes(CursorPositionText(1, 1));
}

void PaintStatusLine() {
    DrawStatusLine();
    // The key, or what the mouse did, is left for the edit loop to read;
    // the page takes the mouse again whatever had it before (the picker).
    PageMouseReporting(true);
    while (PointerEventsWaiting() == 0 && !KeyWaiting()) {
    }
}

void SelectCharSet(int set) {
    if (!ValidSet(set)) return;
    ActiveCharSet = static_cast<int16_t>(set);
    ShortText text("\x1b[s");
    Append(text, CursorPositionText(StatusRow, 37));
    Append(text, ColorCodeText(15));
    Append(text, DecimalText(set));
    // The space wipes the second digit when 10 gives way to a single digit.
    Append(text, uint8_t{' '});
    Append(text, "\x1b[u");
    WriteCodes(text);
    ShowCharSetLegend(set);
}

void TypeSetChar(int set, int key) {
    if (!ValidSet(set) || key < 1 || key > 10) return;
    const uint8_t ch = CharSetTable[set - 1][key - 1];
    // Set characters overtype also in insert mode: a box drawn into a row
    // must not push the rest of the row along.
    OvertypeChar(ch);
}

}  // namespace ruzoruda
