#include "toolkit/direct_writes.h"

namespace ruzoruda {

Cell* WriteTarget = &ScreenCells[0][0];
int WriteTargetRows = ScreenHeight;
bool RetraceWait = false;
bool MonochromeDisplay = false;

void InitDirectWrites() {}
uint8_t MakeAttr(int fg, int bg) { return static_cast<uint8_t>((bg * 16 + fg) & 0xFF) | static_cast<uint8_t>(fg); }
void PutCells(int, int, uint8_t, const ShortText&) {}
void PutChars(int, int, const ShortText&) {}
void PutText(int, int, int, int, const ShortText&) {}
void PutTextCentered(int, int, int, const ShortText&) {}
ShortText RepeatChar(int, uint8_t) { return {}; }
void ClearArea(int, int, int, int, int, int) {}
void DrawBox(int, int, int, int, int, int, int) {}
void FillBox(int, int, int, int, int, int, int) {}
void DrawHorizontalLine(int, int, int, int, int, int) {}
ShortText LeftJustify(const ShortText& text, int, uint8_t) { return text; }
ShortText RightJustify(const ShortText& text, int, uint8_t) { return text; }
int LastIndexOf(uint8_t, const ShortText&) { return 0; }

}  // namespace ruzoruda
