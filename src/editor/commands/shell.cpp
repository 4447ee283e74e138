#include "editor/commands/shell.h"

#include <cstring>
#include <string>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "editor/status_line.h"
#include "editor/undo.h"
#include "interpreter/interpreter.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_run.h"
#include "platform/keyboard.h"
#include "platform/memory_pool.h"
#include "screenfiles/color_codes.h"
#include "toolkit/pages.h"

namespace ruzoruda {

const char ShellPromptText[] = "Type \"EXIT\" to return to RUZORUDA$_$P$G";

namespace {

// The same reminder for POSIX shells, which read PS1: the path on the line
// below, as $P$G shows it. Their command to leave is the lower-case exit;
// PROMPT stays with EXIT, for the DOS-like shells that read it.
constexpr char PosixPromptText[] = "Type \"exit\" to return to RUZORUDA\n$PWD> ";

// bash sets PS1 again from the user's start-up file after it has read the
// environment; the command it runs before every prompt puts ours back.
constexpr char BashPromptCommand[] = "PS1='Type \"exit\" to return to RUZORUDA\n$PWD> '";

// The environment block takes this much of the pool for the whole run,
// whatever the size of the inherited environment, which is never copied
// into it and so never cut short.
constexpr size_t EnvironmentPieceSize = 1224;

std::string CommandInterpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        std::string value = GetEnvironment(name);
        if (!value.empty()) return value;
    }
    return "/bin/sh";
}

}  // namespace

void InstallShellPrompt() {
    std::string block = "PROMPT=";
    block += ShellPromptText;
    block += '\0';
    block += "PS1=";
    block += PosixPromptText;
    block += '\0';
    block += "PROMPT_COMMAND=";
    block += BashPromptCommand;
    block += '\0';
    // The block takes its share of the pool for the run, as the program's
    // other dynamic data does; the children read it from dos_run, not from
    // the pool, so a pool too small for it (tests) still gets the prompt.
    if (void* piece = PoolAllocate(EnvironmentPieceSize)) std::memcpy(piece, block.data(), block.size());
    ReplaceEnvironmentBlock(block);
}

void ShellCommand() {
    const std::string directory = GetCurrentDirectory();
    SaveScreenPage(1);
    SetForeground(7);
    SetBackground(0);
    ConsoleAttr = 15;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    ConsoleAttr = 7;
    // Whether it ran or not, the editor comes back the same way.
    const std::string shell = CommandInterpreter();
    // Nothing typed or pasted ahead reaches the shell.
    DiscardWaitingKeys();
    const bool started = RunProgram(shell, " ");
    const int error = LastRunError();
    // A directory removed meanwhile stays left; the editor carries on.
    if (!directory.empty()) SetCurrentDirectory(directory);
    RestoreScreenPage(1);
    DisposeScreenPage(1);
    if (!started) {
        // Said over the page, and why: a COMSPEC or SHELL that names
        // nothing runnable is the user's to mend.
        std::string why = " could not be started: ";
        why += std::strerror(error);
        ShowQuotingMessage(14, "Shell ", 11, ShortText(shell), why);
        Beep();
        // It stays until the next key, which the edit loop takes as usual.
        LoopFlags.PromptRowHeld = true;
    }
}

void ClearCommand() {
    if (ScreenChanged) {
        WriteCodes(PromptRowText(14, "ClearScreen: Are you sure ? (y/N) :"));
        // An extended key answers as a whole: its scan code must not be
        // left behind to be typed into the cleared page.
        PcKey key = ReadWholeTypedKey();
        if (!key.Extended && (key.Code == KeyChar::Enter || key.Code == 'n' || key.Code == 'N')) {
            RepaintPromptRow();
            return;
        }
    }
    NotePageCommand();
    ClearCanvas();
    PaintStatusLine();
    CursorRow = 1;
    CursorColumn = 1;
}

}  // namespace ruzoruda
