// Screen row 25: position, drawing colour, typing mode, the active character
// set and its legend; and the ten character sets F1 to F10 type from.
#pragma once

#include <cstdint>

namespace ruzoruda {

// CharSetTable[set - 1][key - 1]: what the key types; the legend differs in
// one entry (set 10, F10), see CharSetLegend.
extern const uint8_t CharSetTable[10][10];
uint8_t CharSetLegend(int set, int key);

// The whole row from the current state, then the screen cursor to row 1,
// column 1; PaintStatusLine then waits until a key is waiting (not read).
void DrawStatusLine();
void PaintStatusLine();
// The page's size at columns 26-32, when it is not a new page's.
void ShowPageSize();
// The position field: the editor cursor's row and column, by direct write.
void ShowPositionField();
void ShowColorNumber(uint8_t colour);
// The mode field: " Insert " or "Overtype", or the half of the cell that
// half-block drawing paints.
void ShowModeField();
void ShowCharSetLegend(int set);
void SelectCharSet(int set);
void TypeSetChar(int set, int key);

}  // namespace ruzoruda
