// Display detection and writes straight into cell memory, without the
// console's cursor or attribute and without the screen-code interpreter.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/short_text.h"

namespace ruzoruda {

// Where direct writes go: the display (ScreenCells) or a selected page. A
// cell image of 25 rows of 80 cells; WriteTargetRows says how many are real.
extern Cell* WriteTarget;
extern int WriteTargetRows;
extern bool RetraceWait;
extern bool MonochromeDisplay;

void InitDirectWrites();
uint8_t MakeAttr(int fg, int bg);

// Texts are not clipped to a row: one that passes column 80 runs on at
// column 1 of the next row, as in display memory. Cells that would fall
// before the first or past the last cell of the WriteTarget are dropped.
void PutCells(int x, int y, uint8_t attr, const ShortText& text);
void PutChars(int x, int y, const ShortText& text);
void PutText(int x, int y, int fg, int bg, const ShortText& text);
void PutTextCentered(int y, int fg, int bg, const ShortText& text);
ShortText RepeatChar(int n, uint8_t ch);
void ClearArea(int x1, int y1, int x2, int y2, int fg, int bg);
void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void FillBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void DrawHorizontalLine(int x1, int x2, int y, int fg, int bg, int style);

ShortText LeftJustify(const ShortText& text, int width, uint8_t fill);
ShortText RightJustify(const ShortText& text, int width, uint8_t fill);
int LastIndexOf(uint8_t ch, const ShortText& text);

}  // namespace ruzoruda
