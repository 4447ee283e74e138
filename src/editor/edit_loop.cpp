#include "editor/edit_loop.h"

#include <algorithm>

#include "editor/blocks.h"
#include "editor/canvas.h"
#include "editor/color_dialog.h"
#include "editor/commands/load.h"
#include "editor/commands/play_page.h"
#include "editor/commands/save.h"
#include "editor/commands/shell.h"
#include "editor/commands/size.h"
#include "editor/control_codes.h"
#include "editor/editing.h"
#include "editor/half_blocks.h"
#include "editor/ice_colors.h"
#include "editor/mouse_drawing.h"
#include "editor/pasted_keys.h"
#include "editor/sauce_dialog.h"
#include "editor/status_line.h"
#include "editor/title_help.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "picker/picker.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "toolkit/direct_writes.h"
#include "toolkit/mouse.h"
#include "toolkit/pages.h"
#include "toolkit/startup.h"
#include "toolkit/windows.h"

namespace ruzoruda {

EditLoopFlags LoopFlags;
extern const char ExitBanner[] = "                 RUZORUDA v0.07\xE1  BBS ASCII / ANSI / AVATAR SCREEN MAKER";

namespace {

// A screen away, up (-1) or down (1): the cursor and the view move
// together, the cursor stopping at the page's first and last row.
void PageKey(int direction) {
    const int rows = direction * ViewRows;
    const int row = std::clamp(CursorRow + rows, 1, LastRow());
    ShowViewFrom(ViewTop + rows);
    CursorRow = static_cast<int16_t>(row);
}

void EnterKey() {
    if (CursorRow < LastRow()) {
        ++CursorRow;
        CursorColumn = 1;
        // Past the view's last row the view follows.
        if (RowShown(CursorRow))
            WriteCodes("\r\n");
        else
            PlaceCursor();
    } else {
        Beep();
    }
}

void BackspaceKey() {
    if (CursorRow == 1 && CursorColumn == 1) {
        Beep();
    } else if (CursorColumn > 1) {
        --CursorColumn;
        PlaceCursor();
        NotePageCommand();
        DeleteChar(CursorRow, CursorColumn);
    } else {
        --CursorRow;
        CursorColumn = LastColumn();
        PlaceCursor();
    }
}

void TabKey() {
    // Stops at 8, 17, 26, ... 71: nine apart.
    if (CursorColumn < 72) {
        int q = CursorColumn / 8;
        if (q > 7) q = 7;
        CursorColumn = static_cast<int16_t>(9 * q + 8);
    }
    PlaceCursor();
}

void ToggleInsertMode() {
    if (!InsertMode) {
        InsertMode = true;
        ShowModeField();
        CursorBig();
    } else {
        InsertMode = false;
        ShowModeField();
        CursorNormal();
    }
}

void AskQuestion(const char* question) { WriteCodes(PromptRowText(14, question)); }

void WriteExitBanner() {
    ShortText text("\n\r\n\r\n\r\n\r");
    Append(text, ColorCodeText(12));
    Append(text, ExitBanner);
    Append(text, "\n\r\n\r\n\r");
    WriteCodes(text);
}

}  // namespace

void QuitCommand() {
    if (ScreenChanged) {
        AskQuestion("Screen has been changed, Quit anyway (y/N) :");
        // Unsaved work ends only on a plain yes: any other key, Esc and a
        // blank among them, keeps editing.
        PcKey key = ReadWholeTypedKey();  // an extended key's scan code is not typed
        if (!key.Extended && (key.Code == 'y' || key.Code == 'Y'))
            LoopFlags.QuitRequested = true;
        else
            RepaintPromptRow();
    } else {
        AskQuestion("Quit ? (Y/n) :");
        uint8_t key = GetTypedKey();
        if (key == 'n' || key == 'N')
            RepaintPromptRow();
        else
            LoopFlags.QuitRequested = true;
    }
}

void HandleExtendedKey(uint8_t scan) {
    using namespace Scan;
    switch (scan) {
        case AltY:
            NotePageCommand();
            DeleteCurrentLine(CursorRow);
            break;
        case AltU:
            NotePageCommand();
            UndeleteLine(CursorRow);
            break;
        case AltI:
            NotePageCommand();
            InsertBlankLine(CursorRow);
            break;
        case AltA: ChooseColor(); break;
        case AltS: SaveCommand(); break;
        case AltH: ShowHelp(); break;
        case AltJ: ShellCommand(); break;
        case AltL: LoadCommand(); break;
        case AltX: QuitCommand(); break;
        case AltC: ClearCommand(); break;
        case AltB: InsertControlCode(); break;
        case AltM: MarkBlockCommand(); break;
        case AltG: SizeCommand(); break;
        case AltP: PasteBlockCommand(); break;
        case AltV: PlayPageCommand(); break;
        case AltT: PasteBlockCommand(true); break;
        case AltD: ToggleHalfBlockMode(); break;
        case AltE: ToggleIceColors(); break;
        case AltN: EditSauceCommand(); break;
        case Home: CursorColumn = 1; break;
        case Up:
            if (HalfBlockMode)
                HalfStepUp();
            else if (CursorRow > 1)
                --CursorRow;
            else
                Beep();
            break;
        case PgUp: PageKey(-1); break;
        case Left:
            if (CursorColumn != 1) {
                --CursorColumn;
            } else if (CursorRow == 1) {
                Beep();
            } else {
                --CursorRow;
                CursorColumn = LastColumn();
            }
            break;
        case Right:
            if (CursorColumn < LastColumn()) {
                ++CursorColumn;
            } else if (CursorRow == LastRow()) {
                Beep();
            } else {
                ++CursorRow;
                CursorColumn = 1;
            }
            break;
        case End: CursorColumn = LastColumn(); break;
        case Down:
            if (HalfBlockMode)
                HalfStepDown();
            else if (CursorRow < LastRow())
                ++CursorRow;
            else
                Beep();
            break;
        case PgDn: PageKey(1); break;
        case CtrlHome: CursorRow = 1; break;
        case CtrlEnd: CursorRow = static_cast<int16_t>(LastRow()); break;
        case Ins: ToggleInsertMode(); break;
        case Del:
            if (HalfBlockMode) {
                PaintPixelAtCursor(0);
                break;
            }
            NotePageCommand();
            DeleteChar(CursorRow, CursorColumn);
            break;
        default:
            if (scan >= F1 && scan <= F10) {
                NoteTypedChar();
                const bool placed = CursorColumn <= LastColumn();
                TypeSetChar(ActiveCharSet, scan - 58);
                // The mouse's brush is the character last placed this way.
                if (placed) BrushChar = CharSetTable[ActiveCharSet - 1][scan - F1];
            } else if (scan >= AltF1 && scan <= AltF10)
                SelectCharSet(scan - 103);
            else if (scan >= Alt1 && scan <= Alt0)  // sets 1 to 10, for terminals that keep Alt-F1 to Alt-F10
                SelectCharSet(scan - Alt1 + 1);
            break;
    }
    PlaceCursor();
}

void EditLoop() {
    PlaceCursor();
    for (;;) {
        if (LoopFlags.QuitRequested) return;
        ShowPositionField();
        HostTitleUnsaved(ScreenChanged);
        ShowIceColors();
        // A command may have turned reporting off (the picker, the shell).
        PageMouseReporting(true);
        MouseEvent mouse;
        const bool pointer = WaitForKeyOrPointer(mouse);
        PcKey key = pointer ? PcKey{} : ReadWholeKey();
        const uint8_t typed = key.Extended || pointer ? 0 : key.Code;
        if (LoopFlags.PromptRowHeld) {
            LoopFlags.PromptRowHeld = false;
            RepaintPromptRow();
        }
        // Mouse events that come while a command runs (a dialog, a prompt)
        // were meant for it; those that came with the key stay.
        const int events_before = PointerEventsWaiting();
        if (pointer) {
            BeginKeyChanges();
            HandleMouseEvent(mouse);
            EndKeyChanges();
            continue;
        }
        // A paste is text, never a command; a command takes nothing of a
        // paste queued behind its key.
        if (!EditLoopTakesKey(key)) continue;
        if (GuardedCommandKey(key)) DiscardPastedKeys();
        BeginKeyChanges();
        // Everything in a paste but its line ends and tabs is a character,
        // never the command its byte is as a key: a pasted ↓ (0x19) is typed,
        // not Ctrl-Y; a pasted → (SUB) or ← (ESC) is refused with the beep
        // like any byte a saved file could not show.
        if (LastKeyPasted() && typed != 0 && typed != KeyChar::Enter && typed != KeyChar::Tab) {
            NoteTypedChar();
            if (InsertMode)
                InsertChar(typed, CursorRow, CursorColumn);
            else
                OvertypeChar(typed);
            EndKeyChanges();
            continue;
        }
        switch (typed) {
            case 0: HandleExtendedKey(key.Code); break;
            case 7:
            case 10:
            case 12: break;
            case KeyChar::CtrlY: RedoCommand(); break;
            case KeyChar::CtrlZ: UndoCommand(); break;
            case KeyChar::Backspace: BackspaceKey(); break;
            case KeyChar::Tab: TabKey(); break;
            case KeyChar::Enter: EnterKey(); break;
            case KeyChar::Esc: QuitCommand(); break;
            case KeyChar::Delete:
                NotePageCommand();
                DeleteChar(CursorRow, CursorColumn);
                break;
            case ' ':
                // A pasted space is text, as every pasted character is.
                if (HalfBlockMode && !LastKeyPasted()) {
                    PaintPixelAtCursor(CurrentColor & 0x0F);
                    break;
                }
                [[fallthrough]];
            default:
                NoteTypedChar();
                if (InsertMode)
                    InsertChar(typed, CursorRow, CursorColumn);
                else
                    OvertypeChar(typed);
                break;
        }
        EndKeyChanges();
        DropPointerEvents(events_before);
    }
}

int RuzorudaMain() {
    // 1-7: the platform and every subsystem's start values.
    ConsoleStartup();
    ToolkitStartup();
    PickerStartup();
    InterpreterLayerStartup();
    ConsoleAttr = 7;
    // 8-9: the page, then the title screen.
    InitEditorState();
    if (StartupPageRows) ResizePage(StartupPageRows, StartupPageColumns);
    RememberLoadedFile(TextFile{});  // a new run has loaded no file yet
    LastSaveFormat.reset();          // nor saved one
    PlaySpeedChoice = FirstPlaySpeedChoice;
    ShowTitleScreen();
    // 10-12: the welcome message stands until the first key arrives.
    ShortText welcome = CursorPositionText(PromptRow, 1);
    Append(welcome, ColorCodeText(14));
    Append(welcome, "Press Alt-H for Available Commands.");
    WriteCodes(welcome);
    // A file named on the command line is loaded now, as Alt-L would load
    // it.
    const bool loaded = LoadStartupFile();
    PaintStatusLine();
    // A message of the load (a file that cannot be loaded) stands until the
    // first key, which the edit loop then takes as usual; over a loaded page
    // row 24 is the page's.
    if (!LoopFlags.PromptRowHeld) {
        if (loaded)
            RepaintPromptRow();
        else
            WriteCodes(PromptRowText(0, ""));
    }
    EditLoop();
    PageMouseReporting(false);
    // The end: a cleared screen, the start-up mode and the banner.
    ClearCanvas();
    CursorNormal();
    RestoreStartupMode();
    WriteExitBanner();
    return 0;
}

}  // namespace ruzoruda
