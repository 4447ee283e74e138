// The operations that change the page from the keyboard.
#pragma once

namespace ruzoruda {

void OvertypeChar();
void InsertChar(int row, int column);
void DeleteChar(int row, int column);
void DeleteCurrentLine(int row);
void UndeleteLine(int row);
void InsertBlankLine(int row);

}  // namespace ruzoruda
