// Rectangular blocks of the page: Alt-M marks one with the cursor keys and a
// key then copies, cuts, erases, fills or recolours it; Alt-P pastes the
// block buffer at the cursor.
#pragma once

#include <cstdint>

#include "editor/canvas.h"

namespace ruzoruda {

// What C and X copied last, a page of the block's size (no rows and no
// columns while nothing has been copied); it lives for the run, beside the
// LineBuffer.
extern Page BlockBuffer;

// A rectangle of the page, 1-based and inclusive.
struct PageRect {
    int Left, Top, Right, Bottom;
};

// The look of a marked cell: its colours swapped, and a visible pair where
// the swap would hide the character.
uint8_t MarkedColor(uint8_t color);

// Empties the block buffer; start-up, from InitEditorState.
void ResetBlocks();

// The operations on a rectangle of the page, page and screen together.
void CopyBlock(const PageRect& rect);
void CutBlock(const PageRect& rect);
void EraseBlock(const PageRect& rect);
void FillBlock(const PageRect& rect, uint8_t ch);
void RecolorBlock(const PageRect& rect);

// While Alt-M's key loop runs: the rectangle marked, which the screen shows
// in MarkedColor over the page.
extern bool BlockMarking;
extern PageRect MarkedBlock;

// Alt-M: marking with its own key loop, ended by an operation, Esc or Alt-M.
void MarkBlockCommand();
// Alt-P: the block buffer at the cursor, cut at the page's edges. Alt-T
// pastes it see-through: the blanks of the block on a black background
// leave the page's cells under them as they are.
void PasteBlockCommand(bool see_through = false);
bool SeeThroughCell(uint8_t ch, uint8_t color);

}  // namespace ruzoruda
