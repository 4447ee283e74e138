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
// The view: screen rows ViewFirstRow to the prompt row show ViewRows page
// rows from ViewTop on; the page row under the prompt row is the view's
// last. The view starts at screen row 1, or lower where the terminal cannot
// show the screen's top rows (an 80 x 24 terminal hides row 1).
extern int ViewFirstRow, ViewRows;
extern int ViewTop;
inline int ScreenRowOf(int row) { return row - ViewTop + ViewFirstRow; }
// The view made to fit the rows the terminal shows, drawn again when that
// changed; the cursor is not moved.
void FitViewToTerminal();
inline bool RowShown(int row) { return row >= ViewTop && row < ViewTop + ViewRows; }
inline int ViewBottom() { return ViewTop + ViewRows - 1; }
// The view with page row top at screen row 1 (kept within the page), every
// row drawn again when it moved; the cursor is not moved.
void ShowViewFrom(int top);
// The view's top moved up where the page no longer reaches the view's last
// row (a page made shorter); the screen is not drawn.
void KeepViewInPage();
// Scrolls the view by rows (up when negative), as far as the page goes;
// the cursor keeps its page row when that is still shown, else it goes to
// the view's edge. The mouse wheel's scroll.
void ScrollView(int rows);
// Every row of the view drawn again, the column past a narrower page
// blanked with it.
void RedrawView();
// The rows of the view from page row first_row on that the screen does not
// show as the page has them (changed behind the page's back, or left by a
// played file) drawn again from the page. The cursor is not put back.
void MendView(int first_row = 1);
// The view moved, when needed, so that it shows the cursor's row.
void FollowCursor();
// ESC [ screen row ; screen column H of a page cell (a column past the
// screen's last stands at its last).
ShortText PageCursorText(int row, int column);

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
// A page character as its glyph at the screen cursor in the interpreter's
// colour. In the screen's last column the cell is written in place and the
// cursor stays: moving on would wrap it to the next row, and from the
// prompt row scroll the screen.
void WriteCellGlyph(uint8_t ch);
// The page's size as the status line and the size command give it,
// COLUMNS x ROWS ("80x49").
ShortText PageSizeText();
// A new size for the page: the cells that fit are kept, new ones are
// blank; the cursor and the view stay within it.
void ResizePage(int rows, int columns);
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
