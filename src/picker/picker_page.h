// The picker's window: the grid of entries, which of them the page shows
// and which is highlighted, the note row and the name row, and the moves
// of the highlight and the page. The input loop (picker.cpp) decides which
// move an input makes.
#pragma once

#include <string>
#include <string_view>

#include "platform/short_text.h"

namespace ruzoruda {

constexpr int PickerColumns = 5;
constexpr int PickerCellWidth = 14;
constexpr int PickerWindowLeft = 1, PickerWindowTop = 1, PickerWindowRight = 72, PickerWindowBottom = 24;
constexpr int PickerFirstListRow = 2;

// Page state: entry numbers of EntryList, from 1. PageFirst is always one
// more than a multiple of 5.
extern int PageFirst, PageLast, CurrentEntry;

// The grid's rows: 22, or 21 while the row below them carries a note.
int ListRows();
int EntriesPerPage();

// Draws the window for ListDirectory: frame, path title, the first page
// with entry 1 highlighted, and `note` on a row of its own below the grid
// when it is not empty (the entries left out of the list take that row
// before anything else). Scans the directory first.
void ShowDirectory(std::string_view note);

// Row 24 says `message` in place of the highlighted entry's name until the
// next ShowCurrentName without one.
void ShowNameRowMessage(std::string_view message);
void ShowCurrentName();

void SetPageLast();
void SetPageFirstFromLast();
void RedrawPage();
void ScrollRowDown();
void ScrollRowUp();
void ShowFirstPage();
void MoveHighlight(int to);
// Highlights entry i, moving the page as little as needed to show it.
void ShowEntry(int i);
void PageDown();

// The entry shown in the cell at (column, row), or 0.
int EntryAtCell(int column, int row);

}  // namespace ruzoruda
