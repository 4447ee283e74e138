// Whole-program runs for the picker and the load command: a key and mouse
// script that starts with one key for the title screen, a scratch working
// directory filled with numbered files, and readers for what the picker's
// window shows.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "platform/console.h"
#include "platform/mouse_driver.h"
#include "platform/pc_keys.h"
#include "support/program_runner.h"

namespace ruzoruda::testing {

constexpr int ListColumns[5] = {2, 16, 30, 44, 58};
constexpr uint8_t HighlightColor = 0x30;  // black on cyan

// Keeps what row 24 showed at every pause and every wait for a key: some
// messages stand there only for a pause, the load command's until the
// next key.
struct RecordingHost : ScriptedHost {
    std::vector<std::string> Row24AtPause;
    void Present() override {
        std::string row = ScreenText(24);
        if (Row24AtPause.empty() || Row24AtPause.back() != row) Row24AtPause.push_back(row);
        ScriptedHost::Present();
    }
    void Sleep(int ms) override {
        Row24AtPause.push_back(ScreenText(24));
        ScriptedHost::Sleep(ms);
    }
    bool ShowedOnRow24(const std::string& text) const {
        for (const std::string& row : Row24AtPause)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
};

struct PickerSession {
    RecordingHost Host;
    ProgramRun Result;
    bool HasMouse = false;

    // The first key ends the title screen; the edit loop ignores Ctrl-L.
    PickerSession() { Host.Key(12); }

    // Alt-L and an empty name: the picker opens.
    PickerSession& OpenPicker() {
        Host.Extended(Scan::AltL).Key(13);
        return *this;
    }
    // Alt-L and a typed name. A loaded picture stays on show until a key
    // arrives: Ctrl-L, which the edit loop ignores, lets the command finish.
    // It comes once the file has played (a key that arrived while it
    // played would stop it), music and all.
    PickerSession& LoadByName(const std::string& typed) {
        Host.Extended(Scan::AltL).Keys(typed).Key(13).Wait(QuietAfterLoadMs).Key(12);
        return *this;
    }
    static constexpr int QuietAfterLoadMs = 5000;
    PickerSession& Key(uint8_t code) {
        Host.Key(code);
        return *this;
    }
    // Mouse reports come after a short quiet spell, so that the picker has
    // opened and is listening (it drops reports from before).
    PickerSession& MouseAt(int column, int row) {
        Host.Wait(20).MouseAt(column, row);
        return *this;
    }
    PickerSession& Click(uint8_t button, int column, int row) {
        Host.Wait(20).MouseClick(button, column, row);
        return *this;
    }
    PickerSession& Mouse(MouseAction action, uint8_t button, int column, int row) {
        Host.Wait(20).MouseReport(action, button, column, row);
        return *this;
    }
    PickerSession& Press(uint8_t scan, int times = 1) {
        for (int i = 0; i < times; ++i) Host.Extended(scan);
        return *this;
    }

    // Runs until the script is used up, with a mouse on the machine when
    // HasMouse is set.
    ProgramRun& Run(size_t pool_size = DefaultPoolSize) {
        ResetMachine(Host, pool_size);
        MouseDriver.Installed = HasMouse;
        Result = ProgramRun{};
        try {
            Result.ExitCode = RuzorudaMain();
        } catch (const ScriptExhausted&) {
            Result.ScriptRanOut = true;
        }
        return Result;
    }
};

// Entry i of a listing made by MakeEntries: ".." for 1, else Ennnn.ANS.
inline std::string EntryFileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "E%04d.ANS", i);
    return name;
}

// Fills the directory so that its listing has count entries: ".." and
// count - 1 files, each holding its own name.
inline void MakeEntries(const ScratchDirectory& dir, int count, const std::string& sub = "") {
    for (int i = 2; i <= count; ++i) {
        std::string name = EntryFileName(i);
        dir.Write(sub.empty() ? name : sub + "/" + name, name);
    }
}

// Makes levels nested directories of 60-letter names (aaa..., bbb..., ...)
// in dir; the path of the deepest, empty when one could not be made.
inline std::string MakeDeepDirectory(const ScratchDirectory& dir, int levels) {
    std::string deep = dir.Path;
    for (int i = 0; i < levels; ++i) {
        deep += "/" + std::string(60, static_cast<char>('a' + i));
        if (mkdir(deep.c_str(), 0755) != 0) return "";
    }
    return deep;
}

inline std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

// A cell inside entry i of the first page, for the pointer.
inline int EntryColumn(int i) { return ListColumns[(i - 1) % 5] + 6; }
inline int EntryRow(int i) { return 2 + (i - 1) / 5; }

// The name shown in entry cell (slot 0..4) of list row (2..23).
inline std::string ShownEntry(int row, int slot) {
    return Trimmed(ScreenText(row, ListColumns[slot], ListColumns[slot] + 13));
}

// The numbers of the entries drawn highlighted (entry 1 is "..").
inline std::vector<int> HighlightedEntries() {
    std::vector<int> found;
    for (int row = 2; row <= 23; ++row)
        for (int slot = 0; slot < 5; ++slot)
            if (ScreenAttr(ListColumns[slot], row) == HighlightColor) {
                std::string name = ShownEntry(row, slot);
                found.push_back(name == ".." ? 1 : std::atoi(name.c_str() + 1));
            }
    return found;
}

inline int FirstShownEntry() {
    std::string name = ShownEntry(2, 0);
    return name == ".." ? 1 : std::atoi(name.c_str() + 1);
}

inline bool ListRowBlank(int row) { return Trimmed(ScreenText(row, 2, 71)).empty(); }

}  // namespace ruzoruda::testing
