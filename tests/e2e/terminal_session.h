// A terminal emulator (libvterm) to read what the program draws, and the
// real ruzoruda binary running behind it in a pseudo-terminal.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace ruzoruda::e2e {

struct CellView {
    char32_t Glyph = U' ';
    uint32_t Fg = 0, Bg = 0;  // 0xRRGGBB as the emulator shows them
    bool Blink = false, Bold = false, Reverse = false;
};

struct VirtualTerminal {
    VirtualTerminal(int rows, int columns);
    ~VirtualTerminal();
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    void Feed(std::string_view bytes);
    void Resize(int rows, int columns);
    CellView Cell(int row, int column) const;  // 1-based
    std::string RowText(int row) const;        // UTF-8, trailing blanks cut
    std::string Dump() const;                  // the whole screen, for failure messages
    int CursorRow() const;
    int CursorColumn() const;
    // The colour the emulator shows for a 256-colour palette entry.
    uint32_t PaletteColor(int index) const;
    // The user's mouse over the emulator, which reports it to the program
    // (through Reply) as the program has asked: nothing while reporting is
    // off. Cells are 1-based; buttons 1 left, 2 middle, 3 right, 4 and 5
    // the wheel up and down.
    void MouseTo(int row, int column);
    void MouseButton(int button, bool pressed);

    VTerm* Vt = nullptr;
    VTermScreen* Screen = nullptr;
    int Rows, Columns;
    bool AltScreen = false;
    bool CursorVisible = true;
    int MouseMode = 0;
    int Bells = 0;
    std::string Title;                            // the window title (OSC 2)
    std::function<void(std::string_view)> Reply;  // what the emulator answers
};

// ruzoruda in a pseudo-terminal of its own, in the working directory of the
// test, with TERM=xterm-256color and COLORTERM=truecolor.
struct TerminalSession {
    explicit TerminalSession(int rows = 25, int columns = 80);
    ~TerminalSession();

    bool Start();                        // false when the binary could not be started
    std::vector<std::string> Arguments;  // given to the program by Start
    void Send(std::string_view bytes);
    // Reads the program's output until done() holds or ms pass; true when it held.
    bool WaitFor(const std::function<bool()>& done, int ms = 5000);
    bool WaitForText(int row, std::string_view text, int ms = 5000);
    void Pump(int ms);
    void Resize(int rows, int columns);
    void Signal(int sig);
    // Waits for the program to end; its wait status, or -1 when it did not.
    int WaitForExit(int ms = 5000);
    // Gets past the title screen (which waits for a key, if there is one) to
    // the welcome message; true when it is showing.
    bool ReachWelcome();

    VirtualTerminal Term;
    std::string Binary = "ruzoruda";   // the program in RUZORUDA_BIN to start; an absolute path as it is
    std::function<void()> BeforeExec;  // runs in the child before exec (environment, limits)
    std::string Output;                // every byte the program wrote
    pid_t Pid = -1;
    int Master = -1;
    bool Exited = false;
    int Status = -1;
    uint64_t LastOutputMs = 0;  // when the program last wrote
};

std::string Utf8(char32_t cp);

// ruzoruda-convert of the build, and what it prints to standard output for
// the arguments (its errors left out).
std::string ConverterPath();
std::string ConverterOutput(const std::string& arguments);

}  // namespace ruzoruda::e2e
