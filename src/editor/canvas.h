// The page the user draws and the editor state, and the operations that keep
// page and screen in step.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/short_text.h"
#include "screenfiles/page.h"
#include "screenfiles/sauce.h"

namespace ruzoruda {

// The size of a new page.
constexpr int PageRows = StandardPageRows;
constexpr int PageColumns = StandardPageColumns;

// The screen's rows: 1 to 24 show the page, 24 is also where prompts and
// messages stand over it, 25 is the status line.
constexpr int PromptRow = ScreenHeight - 1;
constexpr int StatusRow = ScreenHeight;

// The drawing: the only copy of it. The screen shows it.
extern Page Canvas;
// The page cell at row, column (both from 1).
inline uint8_t& CharAt(int row, int column) { return Canvas.Chars[row - 1][column - 1]; }
inline uint8_t& ColorAt(int row, int column) { return Canvas.Colors[row - 1][column - 1]; }
// The page's last row and last column; the cursor's column may stand one
// past the last column.
inline int LastRow() { return Canvas.Rows; }
inline int LastColumn() { return Canvas.Columns; }
inline int PastLastColumn() { return Canvas.Columns + 1; }
// The row Alt-Y fills and Alt-U inserts: one row of the page's width.
extern Page LineBuffer;
// The page's SAUCE record, when the file it was loaded from had one; none
// for a page that was cleared.
extern std::optional<SauceRecord> PageSauce;
extern int16_t CursorRow;     // 1..last row
extern int16_t CursorColumn;  // 1..last column + 1, which stands past the last cell
extern uint8_t CurrentColor;
extern bool InsertMode;
extern int16_t ActiveCharSet;  // 1..10
extern bool ScreenChanged;

void PlaceCursor();
void ShowModeCursor();
void InitEditorState();
void ClearCanvas();
void NormalizeBlanks();
void RepaintPromptRow();
// Columns a prompt or message may take on row 24: it never reaches column
// 80, from where the screen's cursor would move on to the status line.
constexpr int PromptRowWidth = ScreenWidth - 1;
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
// One page cell drawn at the screen cursor: its colour code, then the
// character as its glyph, whatever byte it is.
void DrawCell(uint8_t colour, uint8_t ch);
// ESC [ row ; column H.
ShortText CursorPositionText(int row, int column);
// Whether a byte may go into the page from the keyboard, the character
// sets, a control code or a fill. Refused (with the beep): the bytes that
// the player acts on in every kind of screen file, so that a saved file
// could not show them as glyphs again: BEL, BS, TAB, LF, FF, CR, SUB
// (the end of a file) and ESC. 0x16 and 0x19 are taken: .ANS and .ASC files
// play them as glyphs, and the AVATAR writer repeats them once.
constexpr bool FilesCarry(uint8_t ch) {
    return !(ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 26 || ch == 27);
}
// ESC [ row ; 1 H ESC [ 0 K: a screen row erased in the interpreter's
// current colour, the cursor at its start.
ShortText ErasedRowText(int row);
// The beep: BEL through WriteCodes, which the interpreter sounds. Not
// sounded while more keys are already waiting: a flood of refused keys (a
// paste past the page's edge) is worked off at once, not at a chime each.
void Beep();

}  // namespace ruzoruda
