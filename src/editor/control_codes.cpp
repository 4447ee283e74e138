#include "editor/control_codes.h"

#include "editor/canvas.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "toolkit/direct_writes.h"
#include "toolkit/windows.h"

namespace ruzoruda {

std::string ControlCodeDataDirectory = RUZORUDA_DATA_DIR;

namespace {

constexpr char ControlFileName[] = "RUZORUDA.CTL";
constexpr int ListLeft = 11;
constexpr int ListWidth = 59;

bool TryOpen(TextFile& file, const std::string& name) {
    AssignFile(file, name);
    ResetFile(file);
    return LastIoResult() == 0;
}

std::string InDirectory(std::string_view directory) {
    std::string path(directory);
    if (path.back() != '/') path += '/';
    return path + ControlFileName;
}

void ShowFileMissing() {
    WriteChar(7);
    PutText(23, 10, 11, 1, "Error:");
    PutText(23, 12, 11, 1, "File RUZORUDA.CTL containing bbs");
    PutText(23, 13, 11, 1, "control code definitions not found !");
    // The whole key: an extended key's scan code is not left to be typed.
    ReadWholeKey();
    DiscardPastedKeys();
}

// One byte of a token, placed the way a typed character is overtyped: at
// column 80 it beeps and is dropped, after column 79 the cursor moves to the
// next row (except on the last row).
void PlaceTokenChar(uint8_t ch) {
    // A TAB or ESC in a token would act as itself in the saved file: it is
    // refused as a typed one is.
    if (CursorColumn > LastColumn() || !FilesCarry(ch)) {
        Beep();
        return;
    }
    PlaceCursor();
    // A TAB or ESC in a token is a character of the page like any other.
    WriteCellGlyph(ch);
    Canvas.Chars[CursorRow - 1][CursorColumn - 1] = ch;
    Canvas.Colors[CursorRow - 1][CursorColumn - 1] = CurrentColor;
    ++CursorColumn;
    if (CursorColumn > LastColumn() && CursorRow < LastRow()) {
        CursorColumn = 1;
        ++CursorRow;
        PlaceCursor();
    }
}

enum class ListEnd { Chosen, Abandoned };

// The key loop of the list. Keys are compared after the 0 of an extended
// key is dropped, so the letters G, I, O, Q, H and P move the selection
// like the keys whose scan codes they share.
ListEnd RunControlList(TextFile& file, ControlList& list) {
    for (;;) {
        DrawControlList(list);
        switch (ReadWholeKey().Code) {
            case KeyChar::Enter: return ListEnd::Chosen;
            case KeyChar::Esc: return ListEnd::Abandoned;
            case Scan::Home:
            case Scan::PgUp: list.Selection = 1; break;
            case Scan::End:
            case Scan::PgDn: list.Selection = ControlListRows; break;
            case Scan::Up: --list.Selection; break;
            case Scan::Down: ++list.Selection; break;
            default: break;
        }
        if (list.Selection == 0) {
            if (list.Top == 1) {
                list.Selection = ControlListRows;
            } else {
                FillControlList(file, list, list.Top - 1);
                list.Selection = 1;
            }
        } else if (list.Selection == ControlListRows + 1) {
            if (!list.MoreLines) {
                list.Selection = 1;
            } else {
                FillControlList(file, list, list.Top + 1);
                list.Selection = ControlListRows;
            }
        }
    }
}

}  // namespace

bool OpenControlCodeFile(TextFile& file, std::string_view program_directory, std::string_view data_directory) {
    if (TryOpen(file, ControlFileName)) return true;
    if (!program_directory.empty() && TryOpen(file, InDirectory(program_directory))) return true;
    if (!data_directory.empty() && TryOpen(file, InDirectory(data_directory))) return true;
    return false;
}

void FillControlList(TextFile& file, ControlList& list, int top) {
    // Rows past the end of the file show empty. The file is read again from
    // its start: reopening it by name rewinds it. Reading is linear in what
    // is read, however long a line is (a line is cut, its rest skipped).
    for (ShortText& entry : list.Entries) entry = ShortText();
    list.Top = top;
    list.MoreLines = false;
    ResetFile(file);
    if (LastIoResult() != 0) return;
    ShortText line;
    for (int skipped = 1; skipped < top; ++skipped)
        if (!ReadFileLine(file, line)) return;
    for (ShortText& entry : list.Entries) {
        if (!ReadFileLine(file, line)) return;
        entry = FirstChars(line, ControlEntryWidth);
    }
    list.MoreLines = !FileEof(file);
}

void DrawControlList(const ControlList& list) {
    for (int row = 1; row <= ControlListRows; ++row)
        PutText(ListLeft, 5 + row, 11, 1, LeftJustify(list.Entries[row - 1], ListWidth, ' '));
    PutText(ListLeft, 5 + list.Selection, 15, 4, LeftJustify(list.Entries[list.Selection - 1], ListWidth, ' '));
}

void InsertControlCode() {
    ControlList list;
    CursorOff();
    OpenWindow(10, 4, 70, 21, 11, 1, 1);
    PutTextCentered(4, 11, 1, "\xB4 Bbs control codes \xC3");
    TextFile file;
    if (!OpenControlCodeFile(file, DirectoryOf(ProgramPath()), ControlCodeDataDirectory)) {
        ShowFileMissing();
        CloseWindow();
        ShowModeCursor();
        return;
    }
    FillControlList(file, list, 1);
    list.Selection = 1;
    ListEnd end = RunControlList(file, list);
    DiscardPastedKeys();
    CloseWindow();
    if (end == ListEnd::Chosen) {
        ShortText token = SelectWords(list.Entries[list.Selection - 1], 1, 1);
        ScreenChanged = true;
        NotePageCommand();
        for (int i = 0; i < token.Length; ++i) PlaceTokenChar(token[i]);
    }
    CloseFile(file);
    ShowModeCursor();
}

}  // namespace ruzoruda
