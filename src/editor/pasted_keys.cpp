#include "editor/pasted_keys.h"

#include "editor/canvas.h"
#include "interpreter/interpreter.h"
#include "platform/keyboard.h"

namespace ruzoruda {

namespace {

// Where the paste being typed stands (each holds a paste's number, 0 for
// none):
uint32_t LineDroppedFrom = 0;  // its line ran past the end of its row: the rest of the line is dropped
uint32_t RowFilledBy = 0;      // its last character filled a row and wrapped: the line's end is already taken
uint32_t RowsUsedUpBy = 0;     // its line end came on the last row: what follows does not fit

// The codes the edit loop places into the page as characters.
bool PlacesCharacter(const PcKey& key) {
    if (key.Extended) return key.Code >= Scan::F1 && key.Code <= Scan::F10;
    // The codes the edit loop acts on (the extended-key prefix, Ctrl-G,
    // Backspace, Tab, LF, FF, Enter, Ctrl-Y, Ctrl-Z, Esc, DEL); every other
    // code is placed.
    static constexpr uint8_t Acting[] = {0, 7, 8, 9, 10, 12, 13, 25, 26, 27, 127};
    for (uint8_t code : Acting)
        if (key.Code == code) return false;
    return true;
}

// The one beep for what a paste loses. It sounds though keys are waiting
// (Beep stays quiet then): the rest of the paste is waiting by nature.
void BeepForPaste() { WriteCodes("\x07"); }

// The paste has no more room on the page: one beep, and the rest of it is
// not typed.
void PasteRunsOut() {
    DiscardRestOfPaste();
    LineDroppedFrom = RowsUsedUpBy = 0;
    BeepForPaste();
}

}  // namespace

bool GuardedCommandKey(const PcKey& key) {
    if (!key.Extended) return key.Code == KeyChar::Esc;
    return key.Code == Scan::AltX || key.Code == Scan::AltS || key.Code == Scan::AltC || key.Code == Scan::AltJ;
}

bool EditLoopTakesKey(const PcKey& key) {
    const uint32_t paste = LastKeyPaste();
    const bool row_filled = RowFilledBy != 0 && RowFilledBy == paste;
    RowFilledBy = 0;
    if (LineDroppedFrom != paste) LineDroppedFrom = 0;
    if (RowsUsedUpBy != paste) RowsUsedUpBy = 0;
    if (paste == 0) return true;
    if (GuardedCommandKey(key)) {
        // Not a command, and nothing behind it in its burst is either.
        DiscardRestOfPaste();
        return false;
    }
    if (RowsUsedUpBy != 0) {
        PasteRunsOut();
        return false;
    }
    const bool line_end = !key.Extended && key.Code == KeyChar::Enter;
    if (LineDroppedFrom != 0) {
        if (!line_end) return false;
        LineDroppedFrom = 0;
    }
    if (line_end) {
        // A line as wide as the page has already moved to the next row.
        if (row_filled) return false;
        if (CursorRow < LastRow()) return true;
        // Only a beep when more follows: a paste may end with a line end.
        RowsUsedUpBy = paste;
        return false;
    }
    if (PlacesCharacter(key)) {
        if (CursorColumn > LastColumn()) {
            // Past the last cell (insert mode, or the last row): the rest
            // of this line does not fit.
            if (CursorRow >= LastRow()) {
                PasteRunsOut();
            } else {
                BeepForPaste();
                LineDroppedFrom = paste;
            }
            return false;
        }
        if (CursorColumn == LastColumn() && CursorRow < LastRow() && !InsertMode) RowFilledBy = paste;
    }
    return true;
}

}  // namespace ruzoruda
