#include "editor/commands/load.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "editor/canvas.h"
#include "editor/commands/save.h"
#include "editor/edit_loop.h"
#include "editor/editing.h"
#include "editor/status_line.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "picker/dir_list.h"
#include "picker/picker.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/play_file.h"
#include "screenfiles/sauce.h"
#include "toolkit/direct_writes.h"
#include "toolkit/pages.h"
#include "toolkit/read_line.h"
#include "toolkit/windows.h"

namespace ruzoruda {

namespace {

constexpr int MaxNameLength = 65;
constexpr int PickerSlot = 1;
constexpr uint8_t PromptColor = 14, NameColor = 11, FileColor = 15;

Page ReplacedPage;
bool Replacing = false;

// A failure on row 24 in yellow: it stays there until the next key, which
// the edit loop then takes as usual.
void HoldMessage(const ShortText& text) {
    WriteCodes(PromptRowText(PromptColor, text.View()));
    LoopFlags.PromptRowHeld = true;
}

// A file that could not be opened, and why.
void ReportCannotOpen(const ShortText& name, int error) {
    std::string why;
    switch (error) {
        case 0:
        case ENOENT:
        case ENOTDIR: why = " does not exist!"; break;
        case EISDIR: why = " is a directory, not a file"; break;
        case ENODEV: why = " is a device or a pipe, not a file"; break;
        default: why = std::string(" cannot be read: ") + std::strerror(error); break;
    }
    ShowQuotingMessage(PromptColor, "File ", NameColor, name, why);
    LoopFlags.PromptRowHeld = true;
}

// The page from before a load that was stopped, on the whole screen again:
// its rows, the status line, and on row 24 the word that the file was not
// loaded.
void ShowStoppedLoad(const ShortText& name) {
    CursorOff();
    for (int row = ViewTop; row <= ViewBottom(); ++row) RepaintPageRow(row, 1);
    DrawStatusLine();
    ShowQuotingMessage(PromptColor, "Loading ", NameColor, name, " stopped: the page is as it was");
    LoopFlags.PromptRowHeld = true;
    PlaceCursor();
    ShowModeCursor();
}

// Every key waiting after a stopped load goes: the one that stopped it,
// and what was typed ahead for the picture that did not come.
void DropWaitingKeys() {
    DiscardPastedKeys();
    while (!KeyBufferEmpty()) PopKey();
}

// The picker over a cleared screen. The screen is kept in the picker's page
// slot, which the caller gives back with PutBackScreen or DropSavedScreen
// once it knows whether the file opens. Empty when nothing was chosen; the
// screen is then as it was.
ShortText PickWithScreenSaved() {
    SaveScreenPage(PickerSlot);
    if (!PageSlot[PickerSlot]) {
        // Without the copy the cleared screen could not be put back over
        // the drawing; the user can still type the name.
        HoldMessage("Not enough memory for the file list: type the file name");
        return {};
    }
    uint8_t remembered = ConsoleAttr;
    ConsoleAttr = FileColor;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    ConsoleAttr = remembered;
    ShortText name = ChooseFileToLoad();
    if (name.Empty()) {
        RestoreScreenPage(PickerSlot);
        DisposeScreenPage(PickerSlot);
        RepaintPromptRow();
    }
    return name;
}

// The screen as it was before the picker: the page and the status line.
void PutBackScreen() {
    RestoreScreenPage(PickerSlot);
    DisposeScreenPage(PickerSlot);
}

void DropSavedScreen() { DisposeScreenPage(PickerSlot); }

// Opens and plays path (the file system's own name) into the page; shown
// stands for it in the message when it cannot be opened. False when it could
// not be. After the picker (picked) the screen from before it is still kept
// in the picker's slot.
bool LoadFile(const std::string& path, const ShortText& shown, bool picked = false) {
    ConsoleAttr = FileColor;
    TextFile file;
    AssignFile(file, path);
    file.HashReads = true;  // for the changed-on-disk question of a later save
    ResetFile(file);
    if (LastIoResult() != 0) {
        // The page is untouched, so the screen must show it again before
        // anything reads the screen back into the page.
        if (picked) PutBackScreen();
        ReportCannotOpen(shown, file.OpenError);
        return false;
    }
    if (picked) DropSavedScreen();

    // Until the load is done, the drawing it replaces is the page that
    // counts: an ending signal meanwhile (a hang-up while music plays, a
    // read that waits) rescues that one, and a key pressed meanwhile
    // brings it back.
    ReplacedPage = Canvas;
    Replacing = true;
    bool rows_cut = false;
    PlayEnd end = PlayFileIntoPageUntilKey(file, Canvas, PageSauce, &rows_cut);
    // An ending signal that cut the reading short is acted on now, while
    // the drawing is still the page to rescue.
    TakeInput();
    if (end == PlayEnd::StoppedByKey) {
        CloseFile(file);
        Replacing = false;
        ReplacedPage = Page{};
        DropWaitingKeys();
        ShowStoppedLoad(shown);
        return false;
    }
    NotePageCommand();
    // As it stood when it was read, with the hash of the bytes played.
    RememberLoadedFile(file);
    CloseFile(file);
    HostTitleFile(path);
    // The screen shows the file's last screen; the view is the page's top.
    ViewTop = 1;
    MendView();
    ScreenChanged = false;
    Replacing = false;
    ReplacedPage = Page{};
    NotePageSaved();
    CursorColumn = 1;
    CursorRow = 1;
    // What was read before the failure stays as the page; the user is told
    // the picture may be incomplete, until the next key.
    if (end == PlayEnd::ReadFailed) {
        DrawStatusLine();
        HoldMessage("Error: read failed, the screen is loaded up to that point");
        WriteCodes(CursorPositionText(1, 1));
        return true;
    }
    if (rows_cut) {
        DrawStatusLine();
        HoldMessage("The file has more than 9999 rows: the first 9999 are loaded");
        WriteCodes(CursorPositionText(1, 1));
        return true;
    }
    PaintStatusLine();
    WriteCodes(CursorPositionText(1, 1));
    return true;
}

// A name from the command line as the message can show it: in CP437 with
// control bytes as "?", and a long name keeps its end, so that the message
// stays on row 24.
ShortText ShownName(const std::string& path) {
    constexpr size_t Room = PromptRowWidth - 21;  // "File " and " does not exist!"
    ShortText cp437 = ShownPath(ShortText(path));
    std::string_view name = cp437.View();
    std::string shown;
    if (name.size() > Room) {
        shown = "...";
        name = name.substr(name.size() - (Room - 3));
    }
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        shown += byte < 32 || byte == 127 ? '?' : c;
    }
    return ShortText(shown);
}

}  // namespace

ShortText ChooseFileToLoad() {
    ShortText prompt = RepeatChar(10, ' ');
    Append(prompt, "Select the file to load, or ESC to return to drawing screen");
    Append(prompt, RepeatChar(11, ' '));
    PutText(1, StatusRow, 14, 1, prompt);
    int16_t pick_code = 0;
    ShortText chosen = PickFile("*.*", pick_code);
    DiscardPastedKeys();
    return chosen;
}

void LoadCommand() {
    WriteCodes(PromptRowText(PromptColor, "Filename : "));
    ShortText name = StripChar('A', ' ', UpperFileName(ReadLine(MaxNameLength)));
    // Typed in CP437; on disk in UTF-8. The picker gives the disk's own bytes.
    std::string path = FileSystemName(name.View());
    ShortText shown = name;

    bool picked = false;
    if (name.Empty()) {
        name = PickWithScreenSaved();
        if (name.Empty()) return;
        path = name.Str();
        shown = ShownPath(name);
        picked = true;
    }

    LoadFile(path, shown, picked);
}

std::string StartupFileName;

const Page* PageBeingReplaced() { return Replacing ? &ReplacedPage : nullptr; }

bool LoadStartupFile() {
    if (StartupFileName.empty()) return false;
    std::string name;
    name.swap(StartupFileName);
    return LoadFile(name, ShownName(name));
}

}  // namespace ruzoruda
