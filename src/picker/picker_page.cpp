#include "picker/picker_page.h"

#include <algorithm>

#include "picker/dir_list.h"
#include "platform/dos_names.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda {

int PageFirst = 1, PageLast = 0, CurrentEntry = 1;

namespace {

constexpr int FullListRows = 22;
constexpr int TitleWidth = 69;
constexpr int NoteColumn = 3, NoteWidth = 68;

int Rows = FullListRows;
std::string NameRowMessage;

int Count() { return EntryList.Count; }
int LastListRow() { return PickerFirstListRow + Rows - 1; }

uint8_t NormalAttr(int i) {
    if (IsDirectory(EntryAttribute(i))) return MonochromeDisplay ? MakeAttr(7, 0) : MakeAttr(14, 0);
    return MakeAttr(15, 0);
}

uint8_t HighlightAttr() { return MonochromeDisplay ? MakeAttr(0, 7) : MakeAttr(0, 3); }

uint8_t NoteAttr() { return MonochromeDisplay ? MakeAttr(15, 0) : MakeAttr(11, 0); }

void DrawEntry(int i, bool highlighted) {
    if (i < PageFirst || i > PageLast) return;
    int offset = i - PageFirst;
    PutCells(2 + (offset % PickerColumns) * PickerCellWidth, PickerFirstListRow + offset / PickerColumns,
             highlighted ? HighlightAttr() : NormalAttr(i), EntryCell(i));
}

// A text in room cells: whole when it fits, else its end after a
// left-pointing triangle.
ShortText EndThatFits(std::string_view text, int room) {
    if (static_cast<int>(text.size()) <= room) return ShortText(text);
    ShortText cut = CharText(0x11);
    Append(cut, text.substr(text.size() - static_cast<size_t>(room - 1)));
    return cut;
}

// The directory and mask on the top frame row; a long one shows its end,
// after a left-pointing triangle.
void ShowPathTitle() {
    std::string title = ShownName(ListDirectory) + ListMask.Str();
    PutCells(3, PickerWindowTop, MakeAttr(15, 0), EndThatFits(title, TitleWidth));
}

// The note row: what the user should know of the whole list, where no
// entry's name can run into it.
void ShowNote(const std::string& note) {
    PutCells(NoteColumn, LastListRow() + 1, NoteAttr(), ShortText(std::string_view(note).substr(0, NoteWidth)));
}

std::string LeftOutNote() {
    return "Not listed: " + std::to_string(EntryList.LeftOut) + " more entries (the list holds the first " +
           std::to_string(EntryLimit) + ")";
}

void DrawCurrentEntry() {
    DrawEntry(CurrentEntry, true);
    ShowCurrentName();
}

}  // namespace

int ListRows() { return Rows; }
int EntriesPerPage() { return PickerColumns * Rows; }

// The bottom frame row names the highlighted entry in full, since its cell
// shows only the first twelve characters: names that differ late (LOGO.1.ANS,
// LOGO.2.ANS) are told apart there. A name too long for the row loses its
// start, after a left-pointing triangle.
void ShowCurrentName() {
    constexpr int First = 3, Last = PickerWindowRight - 2;
    ClearArea(PickerWindowLeft + 1, PickerWindowBottom, PickerWindowRight - 1, PickerWindowBottom, 15, 0);
    if (!NameRowMessage.empty()) {
        PutCells(First, PickerWindowBottom, NoteAttr(), EndThatFits(NameRowMessage, Last - First + 1));
        NameRowMessage.clear();
        return;
    }
    if (CurrentEntry < 1 || CurrentEntry > Count()) return;
    // In CP437, as in the grid.
    PutCells(First, PickerWindowBottom, NormalAttr(CurrentEntry),
             EndThatFits(EntryShownName(CurrentEntry).View(), Last - First + 1));
}

void ShowNameRowMessage(std::string_view message) {
    NameRowMessage = std::string(message);
    ShowCurrentName();
}

void ShowDirectory(std::string_view note) {
    ClearArea(PickerWindowLeft, PickerWindowTop, PickerWindowRight, PickerWindowBottom, 15, 0);
    DrawBox(PickerWindowLeft, PickerWindowTop, PickerWindowRight, PickerWindowBottom, 15, 0, 0);
    Rows = FullListRows;
    ScanDirectory();
    ShowPathTitle();
    std::string shown_note = EntryList.LeftOut > 0 ? LeftOutNote() : std::string(note);
    if (!shown_note.empty()) {
        Rows = FullListRows - 1;
        ShowNote(shown_note);
    }
    if (Count() == 0) {
        PutCells(3, PickerFirstListRow, MakeAttr(15, 0), "No files ... ");
        return;
    }
    ShowFirstPage();
}

void SetPageLast() {
    PageLast = PageFirst + EntriesPerPage() - 1;
    if (PageLast > Count()) PageLast = Count();
}

// Ends the page with the last entry at the end of its bottom row.
void SetPageFirstFromLast() {
    PageFirst = PageLast - PickerColumns * (Rows - 1) - (PageLast % PickerColumns) + 1;
    if (PageFirst < 1) PageFirst = 1;
}

void RedrawPage() {
    if (PageLast == Count()) ClearArea(2, LastListRow(), 71, LastListRow(), 15, 0);
    for (int i = PageFirst; i <= PageLast; ++i)
        if (i != CurrentEntry) DrawEntry(i, false);
    DrawCurrentEntry();
}

void ScrollRowDown() {
    PageFirst += PickerColumns;
    SetPageLast();
    RedrawPage();
}

void ScrollRowUp() {
    PageFirst -= PickerColumns;
    SetPageLast();
    RedrawPage();
}

void ShowFirstPage() {
    PageFirst = 1;
    SetPageLast();
    CurrentEntry = 1;
    RedrawPage();
}

void MoveHighlight(int to) {
    DrawEntry(CurrentEntry, false);
    CurrentEntry = to;
    DrawCurrentEntry();
}

void ShowEntry(int i) {
    if (i < 1 || i > Count()) return;
    if (i >= PageFirst && i <= PageLast) {
        MoveHighlight(i);
        return;
    }
    int row_start = i - (i - 1) % PickerColumns;
    // Later entries come in at the bottom row, earlier ones at the top, as
    // the cursor keys bring them in.
    PageFirst = i > PageLast ? std::max(1, row_start - PickerColumns * (Rows - 1)) : row_start;
    SetPageLast();
    CurrentEntry = i;
    RedrawPage();
}

void PageDown() {
    int per_page = EntriesPerPage();
    if (PageLast < Count()) {
        PageFirst += per_page;
        PageLast += per_page;
        CurrentEntry += per_page;
        if (PageLast > Count()) {
            PageLast = Count();
            SetPageFirstFromLast();
            if (CurrentEntry < PageFirst) {
                while (CurrentEntry < PageFirst) CurrentEntry += PickerColumns;
            } else if (CurrentEntry > PageLast) {
                CurrentEntry = PageLast;
            }
        }
        RedrawPage();
        return;
    }
    int to = CurrentEntry + PickerColumns > Count() ? PageLast : std::min(CurrentEntry + per_page, PageLast);
    MoveHighlight(to);
}

int EntryAtCell(int column, int row) {
    if (row < PickerFirstListRow || row > LastListRow()) return 0;
    if (column < 2 || column > 1 + PickerColumns * PickerCellWidth) return 0;
    int i = PageFirst + (row - PickerFirstListRow) * PickerColumns + (column - 2) / PickerCellWidth;
    return i <= PageLast ? i : 0;
}

}  // namespace ruzoruda
