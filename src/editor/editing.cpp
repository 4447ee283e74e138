#include "editor/editing.h"

namespace ruzoruda {

void OvertypeChar() {}
void InsertChar(int, int) {}
void DeleteChar(int, int) {}
void DeleteCurrentLine(int) {}
void UndeleteLine(int) {}
void InsertBlankLine(int) {}

}  // namespace ruzoruda
