#include "editor/status_line.h"

namespace ruzoruda {

const uint8_t CharSetTable[10][10] = {};
uint8_t CharSetLegend(int, int) { return 0; }
void PaintStatusLine() {}
void ShowColorNumber(uint8_t) {}
void ShowCharSetLegend(int) {}
void SelectCharSet(int) {}
void TypeSetChar(int, int) {}

}  // namespace ruzoruda
