// The whole editor, start-up to the end, driven by an arbitrary script of
// keys and mouse reports in a scratch directory of its own. After every key
// the editor waits for while no dialog is open, screen rows 1-23 must show
// the page: the row operations read the screen back into the page, so any
// difference there is drawing lost. Row 24 is left out: the prompts and
// messages stand there over the page while a key is read.
//
// The script cannot leave the scratch directory: "/" and "\" are never
// typed (no name can reach another directory), and in the file picker a
// choice is dropped while ".." is highlighted. Alt-J is never pressed, so no
// shell runs.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/blocks.h"
#include "editor/canvas.h"
#include "editor/control_codes.h"
#include "editor/edit_loop.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/scripted_host.h"
#include "toolkit/pages.h"
#include "toolkit/windows.h"

using namespace ruzoruda;

namespace {

constexpr size_t MaxEvents = 3000;
constexpr uint64_t IdleLimitMs = 10 * 60 * 1000;
constexpr uint8_t ScanAltJ = 36;

struct Event {
    enum class Kind { Key, Extended, Move, Button } Kind;
    int A = 0, B = 0;
    bool Burst = false;  // delivered together with the events after it
};

// The scratch directory, made once per process; emptied and filled with
// the same few files before every input.
const std::string& Scratch() {
    static const std::string path = [] {
        std::string pattern =
            std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/ruzoruda-editor-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) std::abort();
        return std::string(name.data());
    }();
    return path;
}

void RemoveTree(const std::string& path, bool keep_top) {
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string full = path + "/" + name;
            struct stat st;
            if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                chmod(full.c_str(), 0700);
                RemoveTree(full, false);
            } else {
                unlink(full.c_str());
            }
        }
        closedir(d);
    }
    if (!keep_top) rmdir(path.c_str());
}

void RemoveScratchAtExit() { RemoveTree(Scratch(), false); }

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(Scratch() + "/" + name, std::ios::binary);
    out << bytes;
}

void FillScratch() {
    RemoveTree(Scratch(), true);
    WriteFile("RUZORUDA.CTL",
              "@USER@ the caller's name\r\n\x1b[2J\x16\x01\x1f\tZ\x19x\x05 a token full of codes\r\n"
              "\x07\x08\x0c\x1a\r\n");
    WriteFile("LOGO.ANS",
              "\x1b[1;33;44mLOGO\x1b[0m \x1b[5;10Hmid\x1b[2;1H\x16\x01\x1e"
              "avt\x19-\x10\r\n");
    WriteFile("HELD.AVT", "held back\x16\x08\x05");
    WriteFile("TUNE.ANS",
              "A\x19\x07\x08\x1b[MT200L16CDEFG\x0e"
              "B\x1b[1;3");
    mkdir((Scratch() + "/ART").c_str(), 0755);
    WriteFile("ART/INNER.ASC", "inner\r\n\tline\r\n");
}

// Descriptors the last run left open on files of the scratch directory (a
// script can end while a file is being read).
void CloseScratchFiles() {
    std::vector<int> open_here;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            int fd = std::atoi(e->d_name);
            if (fd <= 2) continue;
            char target[4096];
            std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            target[n] = '\0';
            if (std::string(target).rfind(Scratch(), 0) == 0) open_here.push_back(fd);
        }
        closedir(d);
    }
    for (int fd : open_here) close(fd);
}

std::vector<Event> Decode(const uint8_t* data, size_t size) {
    std::vector<Event> events;
    events.push_back({Event::Kind::Key, 12});  // ends the title screen
    for (size_t i = 0; i < size && events.size() < MaxEvents; ++i) {
        uint8_t b = data[i];
        if (b == 0) {
            if (++i >= size) break;
            if (data[i] == ScanAltJ) continue;
            events.push_back({Event::Kind::Extended, data[i]});
        } else if (b == 0xFF) {
            if (++i >= size) break;
            uint8_t op = data[i];
            switch (op % 8) {
                case 0: events.push_back({Event::Kind::Move, 0, -(op / 8 % 4 + 1)}); break;
                case 1: events.push_back({Event::Kind::Move, 0, op / 8 % 4 + 1}); break;
                case 2: events.push_back({Event::Kind::Move, -(op / 8 % 8 + 1), 0}); break;
                case 3: events.push_back({Event::Kind::Move, op / 8 % 8 + 1, 0}); break;
                case 4:
                case 5:
                    events.push_back({Event::Kind::Button, op % 8 == 4 ? 1 : 0, 1});
                    events.push_back({Event::Kind::Button, op % 8 == 4 ? 1 : 0, 0});
                    break;
                case 6: {
                    // A burst: the printable keys that follow arrive at once,
                    // as a paste does.
                    size_t count = op / 8 % 32 + 2;
                    for (; count > 0 && i + 1 < size && data[i + 1] >= 32 && data[i + 1] < 127 && data[i + 1] != '/' &&
                           data[i + 1] != '\\' && events.size() < MaxEvents;
                         --count)
                        events.push_back({Event::Kind::Key, data[++i], 0, true});
                    break;
                }
                default: events.push_back({Event::Kind::Key, 0xFF}); break;
            }
        } else if (b != '/' && b != '\\') {
            events.push_back({Event::Kind::Key, b});
        }
    }
    return events;
}

std::string ScreenRowText(int row) {
    std::string text;
    for (int x = 1; x <= ScreenWidth; ++x) text += static_cast<char>(ScreenCells[row - 1][x - 1].Char);
    return text;
}

bool PickerShowing() { return ScreenRowText(ScreenHeight).find("Select the file to load") != std::string::npos; }

// The name in the picker's entry cell that starts at column of row.
std::string EntryCellName(int column, int row) {
    std::string name;
    for (int x = column; x < column + 14; ++x)
        if (ScreenCells[row - 1][x - 1].Char != ' ') name += static_cast<char>(ScreenCells[row - 1][x - 1].Char);
    return name;
}

// The entry the picker highlights (black on cyan) is "..".
bool ParentHighlighted() {
    for (int row = 2; row <= 23; ++row)
        for (int column : {2, 16, 30, 44, 58})
            if (ScreenCells[row - 1][column - 1].Attr == 0x30 && EntryCellName(column, row) == "..") return true;
    return false;
}

// The pointer is over the picker's ".." entry.
bool ParentUnderPointer(int column, int row) {
    if (row < 2 || row > 23 || column < 2 || column > 71) return false;
    return EntryCellName(2 + (column - 2) / 14 * 14, row) == "..";
}

bool DialogOpen() {
    if (WindowDepth > 0) return true;
    for (int slot = 1; slot <= PageSlots; ++slot)
        if (PageSlot[slot]) return true;
    return PickerShowing();
}

void CheckRowsShowThePage() {
    // The view's rows but the prompt row, every column of the page.
    for (int screen_row = ViewFirstRow; screen_row < PromptRow; ++screen_row)
        for (int column = 1; column <= LastColumn(); ++column) {
            const int row = ViewTop + screen_row - ViewFirstRow;
            const Cell& cell = ScreenCells[screen_row - 1][column - 1];
            uint8_t ch = Canvas.Chars[row - 1][column - 1];
            uint8_t attr = Canvas.Colors[row - 1][column - 1];
            bool blank_on_black = ch == ' ' && cell.Char == ' ' && attr < 16 && cell.Attr < 16;
            // A block being marked shows the page's cells in their marked look.
            if (BlockMarking && row >= MarkedBlock.Top && row <= MarkedBlock.Bottom && column >= MarkedBlock.Left &&
                column <= MarkedBlock.Right) {
                attr = MarkedColor(attr);
                blank_on_black = false;
            }
            if (cell.Char != ch || (cell.Attr != attr && !blank_on_black)) {
                std::fprintf(stderr, "screen and page differ at column %d row %d: page %d/%d, screen %d/%d\n", column,
                             row, ch, attr, cell.Char, cell.Attr);
                std::abort();
            }
        }
}

struct FuzzHost : Host {
    std::vector<Event> Events;
    size_t Next = 0;
    uint64_t Now = 0, Idle = 0;
    int PointerColumn = 40, PointerRow = 13;  // where the moves of the script have taken the pointer

    void Present() override {}
    void Sleep(int ms) override { Now += static_cast<uint64_t>(ms > 0 ? ms : 0); }
    void Tone(int) override {}
    bool SpeakerSilent() override { return false; }
    uint64_t NowMs() override { return Now; }

    void WaitForInput(int timeout_ms) override {
        // A key read in the edit loop, or at a prompt on row 24, with no
        // window or saved screen about: rows 1-23 are the page.
        if (timeout_ms < 0 && Next > 0 && KeyBufferEmpty() && !DialogOpen()) CheckRowsShowThePage();
        if (KeyBufferEmpty() && Next < Events.size()) {
            Deliver();
            Idle = 0;
            return;
        }
        if (timeout_ms < 0) throw ScriptExhausted{};
        Now += static_cast<uint64_t>(timeout_ms);
        Idle += static_cast<uint64_t>(timeout_ms);
        if (Idle > IdleLimitMs) throw ScriptExhausted{};
    }

    void Deliver() {
        do {
            const Event& e = Events[Next++];
            switch (e.Kind) {
                case Event::Kind::Key:
                    // Choosing ".." would walk out of the scratch directory.
                    if (e.A == 13 && PickerShowing() && ParentHighlighted()) break;
                    PushKey(static_cast<uint8_t>(e.A));
                    break;
                case Event::Kind::Extended: PushExtendedKey(static_cast<uint8_t>(e.A)); break;
                case Event::Kind::Move:
                    // Reported as a terminal reports it: where the pointer now is.
                    PointerColumn = std::clamp(PointerColumn + e.A, 1, ScreenWidth);
                    PointerRow = std::clamp(PointerRow + e.B, 1, ScreenHeight);
                    MouseDriverReport(MouseAction::Motion, 0, PointerColumn, PointerRow);
                    break;
                case Event::Kind::Button:
                    // Nor may a click on "..".
                    if (e.A == 0 && PickerShowing() && ParentUnderPointer(PointerColumn, PointerRow)) break;
                    MouseDriverReport(e.B ? MouseAction::Press : MouseAction::Release,
                                      e.A == 0 ? MouseButtons::Left : MouseButtons::Right, PointerColumn, PointerRow);
                    break;
            }
        } while (Next < Events.size() && Events[Next].Burst && Events[Next - 1].Burst);
    }
};

}  // namespace

// The directory the fuzzer was started in: its corpus and artifact paths
// may be relative to it, so each run goes into the scratch directory and
// comes back.
std::string StartDirectory;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) std::abort();
    StartDirectory = cwd;
    // Made before the exit handler is registered, so that it is still
    // there when the handler runs.
    Scratch();
    std::atexit(RemoveScratchAtExit);
    // Belt and braces: even a shell command would find nothing to run.
    setenv("COMSPEC", "/nonexistent/ruzoruda-fuzz-shell", 1);
    setenv("SHELL", "/nonexistent/ruzoruda-fuzz-shell", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzHost host;
    if (chdir(Scratch().c_str()) != 0) std::abort();
    FillScratch();
    host.Events = Decode(data, size);
    host.Next = 0;
    host.Now = host.Idle = 0;
    host.PointerColumn = 40;
    host.PointerRow = 13;
    PowerOnMachine(host);
    MouseDriver.Installed = true;
    ControlCodeDataDirectory = Scratch() + "/no-data-directory";
    try {
        RuzorudaMain();
    } catch (const ScriptExhausted&) {
    }
    CloseScratchFiles();
    if (!ConsoleInvariantsHold()) std::abort();
    if (chdir(StartDirectory.c_str()) != 0) std::abort();
    return 0;
}
