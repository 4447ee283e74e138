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
// The page cell at row, column (both from 1).
inline uint8_t& CharAt(int row, int column) { return Canvas.Chars[row - 1][column - 1]; }
inline uint8_t& ColorAt(int row, int column) { return Canvas.Colors[row - 1][column - 1]; }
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
// Columns a prompt or message may take on row 24: it never reaches column
// 80, from where the screen's cursor would move on to the status line.
constexpr int PromptRowWidth = 79;
// The start of every prompt and message on row 24: the cursor to its first
// column, the colour, the rest of the row erased in it; then the text, cut
// to fit the row.
ShortText PromptRowText(uint8_t colour, std::string_view text);
// A row-24 message that quotes text from outside (a file name, a path): the
// fixed texts in colour, the quoted text in quote_colour, shown as glyphs so
// that nothing in it acts as a code. The quoted text gives way when the row
// is too short: it loses its start and begins with a 0x11 mark.
void ShowQuotingMessage(uint8_t colour, std::string_view before, uint8_t quote_colour, const ShortText& quoted,
                        std::string_view after);
// The colour code that gives the screen a page colour whole, bit 7 included.
ShortText ScreenColorText(uint8_t colour);
// One page cell drawn at the screen cursor: its colour code, then the
// character as its glyph, whatever byte it is.
void DrawCell(uint8_t colour, uint8_t ch);
// ESC [ row ; column H.
ShortText CursorPositionText(int row, int column);
// The beep: BEL through WriteCodes, which the interpreter sounds. Not
// sounded while more keys are already waiting: a flood of refused keys (a
// paste past the page's edge) is worked off at once, not at a chime each.
void Beep();

}  // namespace ruzoruda
