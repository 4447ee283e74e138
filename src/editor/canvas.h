// The page the user draws and the editor state, and the operations that keep
// page and screen in step.
#pragma once

#include <cstdint>

#include "platform/short_text.h"

namespace ruzoruda {

constexpr int PageRows = 24;
constexpr int PageColumns = 79;

// Two planes: Chars[row - 1][column - 1] and Colors[row - 1][column - 1].
struct CanvasPlanes {
    uint8_t Chars[PageRows][PageColumns];
    uint8_t Colors[PageRows][PageColumns];
};

struct LineBufferPlanes {
    uint8_t Chars[PageColumns];
    uint8_t Colors[PageColumns];
};

extern CanvasPlanes Canvas;
extern LineBufferPlanes LineBuffer;
extern int16_t CursorRow;     // 1..24
extern int16_t CursorColumn;  // 1..80; 80 stands past the last cell
extern uint8_t CurrentColor;
extern bool InsertMode;
extern int16_t ActiveCharSet;  // 1..10
extern bool ScreenChanged;

void PlaceCursor();
void ShowModeCursor();
void InitEditorState();
void ClearCanvas();
void CaptureScreen();
void NormalizeBlanks();
void RepaintPromptRow();
// Row 24 holds a message (what a save wrote) until the next key, which the
// edit loop then takes as usual after putting the page row back.
extern bool PromptRowHeld;
// The start of every prompt and message on row 24: the cursor to its first
// column, the colour, the rest of the row erased in it; then the text.
ShortText PromptRowText(uint8_t colour, std::string_view text);
// ESC [ row ; column H.
ShortText CursorPositionText(int row, int column);
// The beep: BEL through WriteCodes, which the interpreter sounds.
void Beep();

}  // namespace ruzoruda
