#include "picker/picker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "picker/dir_list.h"
#include "picker/picker_page.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/memory_pool.h"
#include "platform/pc_keys.h"
#include "platform/text_helpers.h"
#include "toolkit/direct_writes.h"
#include "toolkit/mouse.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

int16_t PickResultCode = PickCode::Chosen;
bool Finished = false;
ShortText Chosen;

// The entry the left button went down on, 0 for none: a click is a press
// and a release on the same entry. The right button cancels when it is let
// go after going down in the picker.
int PressedEntry = 0;
bool RightPressed = false;

// The screen as it was before the picker drew, and the cursor with it.
Cell* SavedScreen = nullptr;
unsigned long SavedGeneration = 0;
CursorState SavedCursor{};

int Count() { return EntryList.Count; }

// The directory the picker starts in: where the user is. When that cannot
// be named, HOME or the root, and why_not says why.
std::string StartDirectory(std::string& why_not) {
    errno = 0;
    std::string here = GetCurrentDirectory();
    if (!here.empty() && here[0] == '/') return AddBackslash(here);
    std::string reason = errno ? ShownName(std::strerror(errno)) : "unknown";
    std::string home = GetEnvironment("HOME");
    bool use_home = !home.empty() && home[0] == '/';
    why_not = "No working directory (" + reason + "): " + (use_home ? "HOME" : "/") + " is listed";
    return use_home ? AddBackslash(home) : std::string("/");
}

void ShowDirectoryAfresh() {
    PressedEntry = 0;
    ShowDirectory("");
}

void ChooseCurrentEntry() {
    ShortText name = EntryName(CurrentEntry);
    if (IsDirectory(EntryAttribute(CurrentEntry))) {
        ListDirectory = name == ShortText("..") ? ParentPath(ListDirectory) : SubdirPath(name.View());
        ShowDirectoryAfresh();
        return;
    }
    ShortText full = ChosenFileName(name.View());
    if (full.Empty()) {
        ShowNameRowMessage("The path of this file is too long to load it");
        return;
    }
    Chosen = full;
    PickResultCode = PickCode::Chosen;
    Finished = true;
}

void Cancel() {
    Chosen = ShortText();
    PickResultCode = PickCode::Abandoned;
    Finished = true;
}

// A typed character: the next entry whose shown name starts with it,
// after the highlighted one and round to the start again.
void JumpToInitial(uint8_t typed) {
    for (int step = 1; step <= Count(); ++step) {
        int i = (CurrentEntry - 1 + step) % Count() + 1;
        ShortText shown = EntryShownName(i);
        if (shown.Length > 0 && SameCharNoCase(shown[0], typed)) {
            ShowEntry(i);
            return;
        }
    }
}

void ActOnKey(uint8_t code, bool extended) {
    int column = (CurrentEntry - 1) % PickerColumns;  // 0 first .. 4 last
    if (!extended && code > ' ' && code != KeyChar::Delete) {
        JumpToInitial(code);
        return;
    }
    switch (extended ? code : 0) {
        case KeyOrMouse::Extended(Scan::Down):
            if (CurrentEntry + PickerColumns > Count()) break;
            if (CurrentEntry + PickerColumns > PageLast) {
                CurrentEntry += PickerColumns;
                ScrollRowDown();
            } else {
                MoveHighlight(CurrentEntry + PickerColumns);
            }
            return;
        case KeyOrMouse::Extended(Scan::Up):
            if (CurrentEntry <= PickerColumns) break;
            if (CurrentEntry - PickerColumns < PageFirst) {
                CurrentEntry -= PickerColumns;
                ScrollRowUp();
            } else {
                MoveHighlight(CurrentEntry - PickerColumns);
            }
            return;
        case KeyOrMouse::Extended(Scan::Right):
            if (CurrentEntry >= Count()) break;
            if (CurrentEntry + 1 > PageLast) {
                ++CurrentEntry;
                ScrollRowDown();
            } else {
                MoveHighlight(CurrentEntry + 1);
            }
            return;
        case KeyOrMouse::Extended(Scan::Left):
            if (CurrentEntry <= 1) break;
            if (CurrentEntry - 1 < PageFirst) {
                --CurrentEntry;
                ScrollRowUp();
            } else {
                MoveHighlight(CurrentEntry - 1);
            }
            return;
        case KeyOrMouse::Extended(Scan::Home):
            if (column != 0) MoveHighlight(CurrentEntry - column);
            return;
        case KeyOrMouse::Extended(Scan::End):
            if (column != PickerColumns - 1)
                MoveHighlight(std::min(CurrentEntry + PickerColumns - 1 - column, PageLast));
            return;
        case KeyOrMouse::Extended(Scan::CtrlHome):
            if (CurrentEntry <= 1) break;
            if (PageFirst == 1)
                MoveHighlight(1);
            else
                ShowFirstPage();
            return;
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
            return;
        case KeyOrMouse::Extended(Scan::PgUp):
            if (CurrentEntry <= 1) break;
            if (PageFirst > 1) PageFirst = std::max(1, PageFirst - EntriesPerPage());
            SetPageLast();
            CurrentEntry = std::max(1, CurrentEntry - EntriesPerPage());
            RedrawPage();
            return;
        case KeyOrMouse::Extended(Scan::PgDn):
            if (CurrentEntry < Count()) PageDown();
            return;
        default: break;
    }
    if (extended) return;
    if (code == KeyChar::Enter) ChooseCurrentEntry();
    if (code == KeyChar::Esc) Cancel();
}

// The pointer highlights the entry under it; a click (the left button
// pressed and let go on the same entry) chooses it, once, however long the
// button was held; the right button cancels; the wheel moves a row.
void ActOnMouse(const MouseEvent& event) {
    int entry = EntryAtCell(event.Column, event.Row);
    if (entry != 0 && entry != CurrentEntry && event.Action != MouseAction::Wheel) MoveHighlight(entry);
    switch (event.Action) {
        case MouseAction::Motion: break;
        case MouseAction::Press:
            if (event.Button == MouseButtons::Left) PressedEntry = entry;
            if (event.Button == MouseButtons::Right) RightPressed = true;
            break;
        case MouseAction::Release:
            if (event.Button == MouseButtons::Left) {
                bool click = entry != 0 && entry == PressedEntry;
                PressedEntry = 0;
                if (click) ChooseCurrentEntry();
            }
            if (event.Button == MouseButtons::Right && RightPressed) Cancel();
            break;
        case MouseAction::Wheel:
            ActOnKey(KeyOrMouse::Extended(event.Button == MouseButtons::WheelUp ? Scan::Up : Scan::Down), true);
            break;
    }
}

// An input for the empty listing's "press any key": a key or a mouse button.
void WaitForAnyInput() {
    for (;;) {
        KeyOrMouseEvent input = ReadKeyOrMouseEvent();
        if (!input.IsMouse || input.Mouse.Action == MouseAction::Press) return;
    }
}

void InputLoop() {
    if (Count() == 0) {
        PutText(2, PickerFirstListRow, MonochromeDisplay ? 7 : 14, 0, " No files found.... press any key");
        PickResultCode = PickCode::NoFiles;
        WaitForAnyInput();
        return;
    }
    while (!Finished) {
        KeyOrMouseEvent input = ReadKeyOrMouseEvent();
        if (input.IsMouse)
            ActOnMouse(input.Mouse);
        else
            ActOnKey(input.Code, input.Extended);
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
    PressedEntry = 0;
    RightPressed = false;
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

    std::string why_not;
    ListDirectory = StartDirectory(why_not);
    PickResultCode = PickCode::Chosen;
    PressedEntry = 0;
    RightPressed = false;
    ShowDirectory(why_not);
    // Without memory for the list there is nothing to show.
    if (OutOfMemory && Count() == 0) {
        RestoreScreen();
        pick_code = PickCode::OutOfMemory;
        return {};
    }
    ReportPointer(true);  // the terminal's own selection is off only while the list is read
    InputLoop();
    ReportPointer(false);
    RestoreScreen();
    pick_code = PickResultCode;
    return PickResultCode == PickCode::Chosen ? Chosen : ShortText();
}

}  // namespace ruzoruda
