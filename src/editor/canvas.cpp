#include "editor/canvas.h"

#include "editor/blocks.h"
#include "editor/edit_loop.h"
#include "editor/half_blocks.h"
#include "editor/mouse_drawing.h"
#include "editor/undo.h"

#include "editor/commands/shell.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/sauce.h"
#include "toolkit/windows.h"

namespace ruzoruda {

Page Canvas = MakePage(PageRows, PageColumns);
Page LineBuffer = MakePage(1, PageColumns);
std::optional<SauceRecord> PageSauce;
int16_t CursorRow = 1;
int16_t CursorColumn = 1;
uint8_t CurrentColor = 15;
bool InsertMode = false;
int16_t ActiveCharSet = 1;
bool ScreenChanged = false;

ShortText CursorPositionText(int row, int column) {
    ShortText text("\x1b[");
    Append(text, DecimalText(row));
    Append(text, uint8_t{';'});
    Append(text, DecimalText(column));
    Append(text, uint8_t{'H'});
    return text;
}

ShortText ErasedRowText(int row) {
    ShortText text = CursorPositionText(row, 1);
    Append(text, "\x1b[0K");
    return text;
}

ShortText PromptRowText(uint8_t colour, std::string_view text) {
    ShortText codes = CursorPositionText(PromptRow, 1);
    Append(codes, ColorCodeText(colour));
    Append(codes, "\x1b[0K");
    Append(codes, text.substr(0, PromptRowWidth));
    return codes;
}

void ShowQuotingMessage(uint8_t colour, std::string_view before, uint8_t quote_colour, const ShortText& quoted,
                        std::string_view after) {
    before = before.substr(0, PromptRowWidth);
    after = after.substr(0, PromptRowWidth - before.size());
    const int room = PromptRowWidth - static_cast<int>(before.size() + after.size());
    ShortText shown = quoted;
    if (shown.Length > room) {
        shown = room > 0 ? CharText(0x11) : ShortText();
        if (room > 1) Append(shown, LastChars(quoted, room - 1));
    }
    WriteCodes(PromptRowText(colour, before));
    WriteCodes(ColorCodeText(quote_colour));
    WriteGlyphs(shown);
    ShortText rest = ColorCodeText(colour);
    Append(rest, after);
    WriteCodes(rest);
}

void DrawCell(uint8_t colour, uint8_t ch) {
    WriteCodes(ColorCodeText(colour));
    WriteGlyph(ch);
}

void PlaceCursor() { WriteCodes(CursorPositionText(CursorRow, CursorColumn) + ColorCodeText(CurrentColor)); }

void ShowModeCursor() {
    if (InsertMode)
        CursorBig();
    else
        CursorNormal();
}

void InitEditorState() {
    InstallShellPrompt();
    Canvas = MakePage(PageRows, PageColumns);
    LineBuffer = MakePage(1, PageColumns);
    PageSauce.reset();
    LoopFlags = EditLoopFlags{};
    InsertMode = false;
    ScreenChanged = false;
    ActiveCharSet = 1;
    CurrentColor = 15;
    CursorRow = 1;
    CursorColumn = 1;
    UseAnsiColors = true;
    UseAvatarColors = true;
    ResetHistory();
    ResetBlocks();
    HalfBlockMode = false;
    PixelInBottom = false;
    BrushChar = StartBrushChar;
}

void ClearCanvas() {
    uint8_t remembered = ConsoleAttr;
    ConsoleAttr = 15;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    EmptyPage(Canvas);
    // A cleared page is no longer the file it was loaded from.
    PageSauce.reset();
    ConsoleAttr = remembered;
}

void NormalizeBlanks() { NormalizeBlanks(Canvas); }

void RepaintPromptRow() {
    CursorOff();
    WriteCodes(CursorPositionText(PromptRow, 1));
    for (int column = 1; column <= LastColumn(); ++column)
        DrawCell(ColorAt(PromptRow, column), CharAt(PromptRow, column));
    PlaceCursor();
    ShowModeCursor();
}

void Beep() {
    if (!KeyWaitingNow()) WriteCodes("\x07");
}

}  // namespace ruzoruda
