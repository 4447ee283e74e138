// The operations that change the page from the keyboard.
#pragma once

#include <cstdint>

namespace ruzoruda {

// ch typed at the cursor: over the cell there, or pushing the row right.
void OvertypeChar(uint8_t ch);
void InsertChar(uint8_t ch, int row, int column);
void DeleteChar(int row, int column);
void DeleteCurrentLine(int row);
void UndeleteLine(int row);
void InsertBlankLine(int row);
// Redraws page cells first_column..last column of a row on the screen. The caller puts
// the screen cursor back afterwards.
void RepaintPageRow(int row, int first_column);

}  // namespace ruzoruda
