#include "picker/picker.h"

#include <algorithm>
#include <string>

#include "picker/dir_list.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/memory_pool.h"
#include "platform/pc_keys.h"
#include "platform/text_helpers.h"
#include "toolkit/direct_writes.h"
#include "toolkit/mouse.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

constexpr int PickerColumns = 5;
constexpr int PickerRows = 22;
constexpr int EntriesPerPage = PickerColumns * PickerRows;  // 110
constexpr int CellWidth = 14;
constexpr int WindowLeft = 1, WindowTop = 1, WindowRight = 72, WindowBottom = 24;
constexpr int FirstListRow = 2, LastListRow = 23;
constexpr int TitleWidth = 69;

int PageFirst = 1, PageLast = 0, CurrentEntry = 1;
int16_t PickResultCode = PickCode::Chosen;
bool Finished = false;
ShortText Chosen;

// The screen as it was before the picker drew, and the cursor with it.
Cell* SavedScreen = nullptr;
unsigned long SavedGeneration = 0;
CursorState SavedCursor{};

int Count() { return EntryList.Count; }

uint8_t NormalAttr(int i) {
    if (IsDirectory(EntryAttribute(i))) return MonochromeDisplay ? MakeAttr(7, 0) : MakeAttr(14, 0);
    return MakeAttr(15, 0);
}

uint8_t HighlightAttr() { return MonochromeDisplay ? MakeAttr(0, 7) : MakeAttr(0, 3); }

void DrawEntry(int i, bool highlighted) {
    if (i < PageFirst || i > PageLast) return;
    int offset = i - PageFirst;
    PutCells(2 + (offset % PickerColumns) * CellWidth, FirstListRow + offset / PickerColumns,
             highlighted ? HighlightAttr() : NormalAttr(i), EntryCell(i));
}

// A text in room cells: whole when it fits, else its end after a
// left-pointing triangle.
ShortText EndThatFits(const ShortText& text, int room) {
    if (text.Length <= room) return text;
    ShortText cut = CharText(0x11);
    Append(cut, LastChars(text, room - 1));
    return cut;
}

// The bottom frame row names the highlighted entry in full, since its cell
// shows only the first twelve characters: names that differ late (LOGO.1.ANS,
// LOGO.2.ANS) are told apart there. A name too long for the row loses its
// start, after a left-pointing triangle. When the list was cut short for
// want of memory, the note about it keeps the row's start.
constexpr int NameRowFirst = 3, NameRowLast = WindowRight - 2;
constexpr char CutShortNote[] = " Not enough memory: some entries are not listed ";

void ShowCurrentName() {
    int first = NameRowFirst;
    ClearArea(WindowLeft + 1, WindowBottom, WindowRight - 1, WindowBottom, 15, 0);
    if (OutOfMemory) {
        PutCells(first, WindowBottom, MakeAttr(15, 0), CutShortNote);
        first += static_cast<int>(sizeof CutShortNote) - 1;
    }
    if (CurrentEntry < 1 || CurrentEntry > Count()) return;
    const int room = NameRowLast - first + 1;
    // In CP437, as in the grid.
    PutCells(first, WindowBottom, NormalAttr(CurrentEntry), EndThatFits(EntryShownName(CurrentEntry), room));
}

void DrawCurrentEntry() {
    DrawEntry(CurrentEntry, true);
    ShowCurrentName();
}

void SetPageLast() {
    PageLast = PageFirst + EntriesPerPage - 1;
    if (PageLast > Count()) PageLast = Count();
}

// Ends the page with the last entry at the end of its bottom row.
void SetPageFirstFromLast() {
    PageFirst = PageLast - PickerColumns * (PickerRows - 1) - (PageLast % PickerColumns) + 1;
    if (PageFirst < 1) PageFirst = 1;
}

void RedrawPage() {
    if (PageLast == Count()) ClearArea(2, LastListRow, 71, LastListRow, 15, 0);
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

// The directory and mask on the top frame row; a long one shows its end,
// after a left-pointing triangle.
void ShowPathTitle() {
    PutCells(3, WindowTop, MakeAttr(15, 0), EndThatFits(ShownPath(ListDirectory) + ListMask, TitleWidth));
}

void ShowDirectory() {
    ClearArea(WindowLeft, WindowTop, WindowRight, WindowBottom, 15, 0);
    DrawBox(WindowLeft, WindowTop, WindowRight, WindowBottom, 15, 0, 0);
    ScanDirectory();
    ShowPathTitle();
    if (Count() == 0) {
        PutCells(3, FirstListRow, MakeAttr(15, 0), "No files ... ");
        return;
    }
    // The bottom frame row says when the list was cut short, so that a
    // file missing from it is not taken to be absent (ShowCurrentName).
    ShowFirstPage();
}

// The directory the picker starts in.
ShortText StartDirectory() {
    // A directory that cannot be named in a text is no use either.
    auto usable = [](const std::string& path) { return !path.empty() && path.size() <= 254 && path[0] == '/'; };
    std::string here = GetCurrentDirectory();
    if (usable(here)) return AddBackslash(ShortText(here));
    std::string home = GetEnvironment("HOME");
    if (usable(home)) return AddBackslash(ShortText(home));
    return ShortText("/");
}

void ChooseCurrentEntry() {
    ShortText name = EntryName(CurrentEntry);
    if (IsDirectory(EntryAttribute(CurrentEntry))) {
        if (name == ShortText("..")) {
            ListDirectory = ParentPath(ListDirectory);
        } else {
            // A path too long for a text would be cut and name another place.
            if (!PathFits(ListDirectory, name)) return;
            ListDirectory = SubdirPath(name);
        }
        FreeEntryList();
        ShowDirectory();
        return;
    }
    if (!PathFits(ListDirectory, name, 0)) return;
    Chosen = ListDirectory + name;
    PickResultCode = PickCode::Chosen;
    Finished = true;
}

void PageDown() {
    if (PageLast < Count()) {
        PageFirst += EntriesPerPage;
        PageLast += EntriesPerPage;
        CurrentEntry += EntriesPerPage;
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
    int to = CurrentEntry + PickerColumns > Count() ? PageLast : std::min(CurrentEntry + EntriesPerPage, PageLast);
    MoveHighlight(to);
}

void ActOn(uint8_t code) {
    int column = (CurrentEntry - 1) % PickerColumns;  // 0 first .. 4 last
    switch (code) {
        case KeyOrMouse::Extended(Scan::Down):
        case KeyOrMouse::MovedDown:
            if (CurrentEntry + PickerColumns > Count()) break;
            if (CurrentEntry + PickerColumns > PageLast) {
                CurrentEntry += PickerColumns;
                ScrollRowDown();
            } else {
                MoveHighlight(CurrentEntry + PickerColumns);
            }
            break;
        case KeyOrMouse::Extended(Scan::Up):
        case KeyOrMouse::MovedUp:
            if (CurrentEntry <= PickerColumns) break;
            if (CurrentEntry - PickerColumns < PageFirst) {
                CurrentEntry -= PickerColumns;
                ScrollRowUp();
            } else {
                MoveHighlight(CurrentEntry - PickerColumns);
            }
            break;
        case KeyOrMouse::Extended(Scan::Right):
            if (CurrentEntry >= Count()) break;
            if (CurrentEntry + 1 > PageLast) {
                ++CurrentEntry;
                ScrollRowDown();
            } else {
                MoveHighlight(CurrentEntry + 1);
            }
            break;
        case KeyOrMouse::Extended(Scan::Left):
            if (CurrentEntry <= 1) break;
            if (CurrentEntry - 1 < PageFirst) {
                --CurrentEntry;
                ScrollRowUp();
            } else {
                MoveHighlight(CurrentEntry - 1);
            }
            break;
        case KeyOrMouse::MovedRight:
            if (column != PickerColumns - 1 && CurrentEntry < PageLast) MoveHighlight(CurrentEntry + 1);
            break;
        case KeyOrMouse::MovedLeft:
            if (column != 0) MoveHighlight(CurrentEntry - 1);
            break;
        case KeyOrMouse::Extended(Scan::Home):
            if (column != 0) MoveHighlight(CurrentEntry - column);
            break;
        case KeyOrMouse::Extended(Scan::End):
            if (column != PickerColumns - 1)
                MoveHighlight(std::min(CurrentEntry + PickerColumns - 1 - column, PageLast));
            break;
        case KeyOrMouse::Extended(Scan::CtrlHome):
            if (CurrentEntry <= 1) break;
            if (PageFirst == 1)
                MoveHighlight(1);
            else
                ShowFirstPage();
            break;
        case KeyOrMouse::Extended(Scan::CtrlEnd):
            if (CurrentEntry >= Count()) break;
            if (PageLast == Count()) {
                MoveHighlight(Count());
            } else {
                PageLast = Count();
                SetPageFirstFromLast();
                CurrentEntry = Count();
                RedrawPage();
            }
            break;
        case KeyOrMouse::Extended(Scan::PgUp):
            if (CurrentEntry <= 1) break;
            if (PageFirst > 1) PageFirst = std::max(1, PageFirst - EntriesPerPage);
            SetPageLast();
            CurrentEntry = std::max(1, CurrentEntry - EntriesPerPage);
            RedrawPage();
            break;
        case KeyOrMouse::Extended(Scan::PgDn):
            if (CurrentEntry < Count()) PageDown();
            break;
        case KeyChar::Enter:
        case KeyOrMouse::LeftButton:
            ChooseCurrentEntry();
            break;
        case KeyChar::Esc:
        case KeyOrMouse::RightButton:
            Chosen = ShortText();
            PickResultCode = PickCode::Abandoned;
            Finished = true;
            break;
        default:
            break;
    }
}

void InputLoop() {
    if (Count() == 0) {
        PutText(2, FirstListRow, MonochromeDisplay ? 7 : 14, 0, " No files found.... press any key");
        PickResultCode = PickCode::NoFiles;
        ReadKeyOrMouse();
        return;
    }
    while (!Finished) {
        ActOn(ReadKeyOrMouse());
        if (!Finished && Count() == 0) {
            // An empty directory was entered.
            Chosen = ShortText();
            PickResultCode = PickCode::NoFiles;
            Finished = true;
        }
    }
}

void ForgetSavedScreen() {
    if (SavedScreen && SavedGeneration == PoolGeneration()) PoolFree(SavedScreen);
    SavedScreen = nullptr;
}

void RestoreScreen() {
    int rows = std::min<int>(ScreenRows, ScreenHeight);
    CopyToScreen(SavedScreen, &ScreenCells[0][0], rows * ScreenWidth);
    SetCursorPosition(SavedCursor.Column, SavedCursor.Row);
    SetCursorShape(SavedCursor.Top, SavedCursor.Bottom);
    FreeEntryList();
    ForgetSavedScreen();
}

}  // namespace

void PickerStartup() {
    HorizontalThreshold = 3;
    DirListStartup();
    ForgetSavedScreen();
    PageFirst = 1;
    PageLast = 0;
    CurrentEntry = 1;
    PickResultCode = PickCode::Chosen;
    Finished = false;
    Chosen = ShortText();
}

ShortText PickFile(const ShortText& mask, int16_t& pick_code) {
    ListMask = mask;
    OutOfMemory = false;
    Chosen = ShortText();
    Finished = false;
    FreeEntryList();
    // A copy from an earlier call that did not come back (it cannot be
    // restored any more) would only hold memory.
    ForgetSavedScreen();

    int rows = std::min<int>(ScreenRows, ScreenHeight);
    size_t bytes = static_cast<size_t>(rows) * ScreenWidth * sizeof(Cell);
    if (PoolLargestFree() < bytes) {
        OutOfMemory = true;
        pick_code = PickCode::OutOfMemory;
        return {};
    }
    SavedScreen = static_cast<Cell*>(PoolAllocate(bytes));
    SavedGeneration = PoolGeneration();
    CopyFromScreen(&ScreenCells[0][0], SavedScreen, rows * ScreenWidth);
    SavedCursor = GetCursorState();
    CursorOff();

    ListDirectory = StartDirectory();
    PickResultCode = PickCode::Chosen;
    ShowDirectory();
    // Without a single entry for want of memory there is nothing to show;
    // a list cut short is shown as far as it goes.
    if (OutOfMemory && Count() == 0) {
        RestoreScreen();
        pick_code = PickCode::OutOfMemory;
        return {};
    }
    HostMouseReporting(true);  // the terminal's own selection is off only while the list is read
    InputLoop();
    HostMouseReporting(false);
    RestoreScreen();
    pick_code = PickResultCode;
    return PickResultCode == PickCode::Chosen ? Chosen : ShortText();
}

}  // namespace ruzoruda
