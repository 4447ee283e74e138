#include "editor/commands/play_page.h"

#include <stdlib.h>  // mkdtemp
#include <unistd.h>

#include <cstring>
#include <string>

#include "editor/canvas.h"
#include "editor/commands/save.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/text_helpers.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/play_file.h"
#include "screenfiles/save_formats.h"
#include "screenfiles/writer.h"

namespace ruzoruda {

const int PlaySpeeds[8] = {300, 1200, 2400, 9600, 14400, 28800, 57600, 0};
int PlaySpeedChoice = FirstPlaySpeedChoice;

namespace {

constexpr uint8_t QuestionColor = 14, KeyColor = 11;

// The speed question on row 24: a digit picks a speed, Enter the one
// offered, Esc none. False for Esc.
bool AskSpeed(int& baud) {
    ShortText question =
        PromptRowText(QuestionColor, "Play at 1)300 2)1200 3)2400 4)9600 5)14400 6)28800 7)57600 8)max [");
    Append(question, ColorCodeText(KeyColor));
    Append(question, DecimalText(PlaySpeedChoice + 1));
    Append(question, ColorCodeText(QuestionColor));
    Append(question, "] :");
    WriteCodes(question);
    for (;;) {
        // A pasted digit must not start a playback the user never asked for.
        uint8_t key = GetTypedKey();
        if (key == 0) {
            GetTypedKey();  // the scan code of an extended key: not an answer
            Beep();
            continue;
        }
        if (key == KeyChar::Esc) return false;
        if (key >= '1' && key <= '8') {
            PlaySpeedChoice = key - '1';
        } else if (key != KeyChar::Enter) {
            Beep();
            continue;
        }
        baud = PlaySpeeds[PlaySpeedChoice];
        return true;
    }
}

// The page as the screen writer writes it in the format of the last save,
// SAUCE record included, into PAGE.ANS, .AVT or .ASC (the name says how it
// plays, as a load reads it) in a private directory under $TMPDIR, else
// /tmp. Its path, or empty after a message.
std::string WritePageFile(std::string& directory) {
    const std::string tmpdir = GetEnvironment("TMPDIR");
    directory = (tmpdir.empty() ? std::string("/tmp") : tmpdir) + "/ruzoruda-play-XXXXXX";
    const SaveFormat format = LastSaveFormat.value_or(SaveFormat::Ansi);
    std::string path;
    if (mkdtemp(directory.data())) {
        path = directory + "/PAGE." + ChoiceOf(format).Extension;
        TextFile file;
        AssignFile(file, path);
        const SauceRecord* sauce = PageSauce ? &*PageSauce : nullptr;
        if (WriteScreen(Canvas, sauce, format, ScreenOutput{nullptr, &file}) == WriteResult::Written) return path;
        unlink(path.c_str());
        rmdir(directory.c_str());
    }
    directory.clear();
    WriteCodes(PromptRowText(QuestionColor, "Error: Cannot write the page to play it!"));
    Beep();
    Pause(700);
    return "";
}

// Everything of the screen and the interpreter that playing a file changes.
struct ScreenState {
    Cell Cells[ScreenHeight][ScreenWidth];
    int CursorX, CursorY;
    uint8_t TopLine, BottomLine;
    uint8_t Attr;
    int Left, Top, Right, Bottom;
    InterpreterRecord Codes;
};

void SaveScreen(ScreenState& state) {
    std::memcpy(state.Cells, ScreenCells, sizeof ScreenCells);
    state.CursorX = HardwareCursorX;
    state.CursorY = HardwareCursorY;
    state.TopLine = CursorTopLine;
    state.BottomLine = CursorBottomLine;
    state.Attr = ConsoleAttr;
    state.Left = WindowLeft, state.Top = WindowTop, state.Right = WindowRight, state.Bottom = WindowBottom;
    state.Codes = Interpreter;
}

void RestoreScreen(const ScreenState& state) {
    std::memcpy(ScreenCells, state.Cells, sizeof ScreenCells);
    SetWindow(state.Left, state.Top, state.Right, state.Bottom);
    HardwareCursorX = state.CursorX;
    HardwareCursorY = state.CursorY;
    CursorTopLine = state.TopLine;
    CursorBottomLine = state.BottomLine;
    ConsoleAttr = state.Attr;
    Interpreter = state.Codes;
}

}  // namespace

void PlayPageCommand() {
    // Everything comes back as it was, row 24 under the question included.
    ScreenState state;
    SaveScreen(state);
    int baud = 0;
    if (!AskSpeed(baud)) {
        RestoreScreen(state);
        return;
    }
    std::string directory;
    const std::string path = WritePageFile(directory);
    if (path.empty()) {
        RestoreScreen(state);
        return;
    }
    TextFile file;
    AssignFile(file, path);
    ResetFile(file);
    // Open, the file needs its name no more.
    unlink(path.c_str());
    rmdir(directory.c_str());
    ClearScreenForFile();
    PlayEnd end = LastIoResult() == 0 ? PlayScreenFilePaced(file, baud) : PlayEnd::ReadFailed;
    CloseFile(file);
    // At its end the picture stands until a key; the key is not typed.
    if (end != PlayEnd::StoppedByKey) ReadWholeKey();
    RestoreScreen(state);
}

}  // namespace ruzoruda
