// The operations that change the page from the keyboard.
#pragma once

namespace ruzoruda {

void OvertypeChar();
void InsertChar(int row, int column);
void DeleteChar(int row, int column);
void DeleteCurrentLine(int row);
void UndeleteLine(int row);
void InsertBlankLine(int row);
// Redraws page cells first_column..79 of a row on the screen. The caller puts
// the screen cursor back afterwards.
void RepaintPageRow(int row, int first_column);

}  // namespace ruzoruda
