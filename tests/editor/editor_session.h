// A whole-program editing session for the editor tests: a key script that
// starts with harmless keys for the title screen and the welcome message, a
// run that stops where the script runs out (so the page, the screen and the
// cursor can be read as the user left them), more keys fed to the running
// editor, and the checks the tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "platform/console.h"
#include "platform/pc_keys.h"
#include "support/program_runner.h"

namespace ruzoruda::testing {

// The scripted host, keeping what row 24 showed at every pause and every
// wait for a key: some messages stand there only for a pause, others until
// the next key, before the row is the page's again.
struct EditorHost : ScriptedHost {
    std::vector<std::string> Row24AtPause;
    void Sleep(int ms) override {
        Row24AtPause.push_back(ScreenText(24));
        ScriptedHost::Sleep(ms);
    }
    void Present() override {
        std::string row = ScreenText(24);
        if (Row24AtPause.empty() || Row24AtPause.back() != row) Row24AtPause.push_back(row);
        ScriptedHost::Present();
    }
    bool ShowedOnRow24(const std::string& text) const {
        for (const std::string& row : Row24AtPause)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
};

struct EditorSession {
    EditorHost Host;
    ProgramRun Result;

    // One key ends the title screen and one more ends the welcome message,
    // so that a run always reaches the edit loop. Both are Ctrl-L, which the
    // edit loop ignores: whichever the title screen leaves unread does
    // nothing to the page.
    explicit EditorSession(int leading_keys = 2) {
        for (int i = 0; i < leading_keys; ++i) Host.Key(12);
    }

    EditorHost& Script() { return Host; }

    // Moves the editor cursor to (column, row) with cursor keys only.
    EditorSession& Go(int column, int row) {
        Host.Extended(Scan::PgUp).Extended(Scan::Home);
        for (int r = 1; r < row; ++r) Host.Extended(Scan::Down);
        for (int c = 1; c < column; ++c) Host.Extended(Scan::Right);
        return *this;
    }

    // Starts the program; it stops where the script runs out.
    ProgramRun& Run() {
        Result = RunProgram(Host);
        return Result;
    }

    // Feeds more keys to the editor already running (after Run ran out).
    void Continue() {
        try {
            EditLoop();
        } catch (const ScriptExhausted&) {
        }
    }

    int Beeps() const { return static_cast<int>(std::count(Host.ToneLog.begin(), Host.ToneLog.end(), "tone 600")); }
    void ForgetTones() { Host.ToneLog.clear(); }
};

// The page and screen rows 1-24, columns 1-79 show the same picture. A blank
// on black looks the same in every foreground colour, so its colour may
// differ.
inline ::testing::AssertionResult PageMatchesScreen() {
    for (int row = 1; row <= PageRows; ++row)
        for (int column = 1; column <= PageColumns; ++column) {
            const Cell& cell = ScreenCells[row - 1][column - 1];
            uint8_t ch = Canvas.Chars[row - 1][column - 1];
            uint8_t attr = Canvas.Colors[row - 1][column - 1];
            bool blank_on_black = ch == ' ' && cell.Char == ' ' && attr < 16 && cell.Attr < 16;
            if (cell.Char != ch || (cell.Attr != attr && !blank_on_black))
                return ::testing::AssertionFailure()
                       << "cell (" << column << ", " << row << "): page " << int(ch) << "/" << int(attr) << ", screen "
                       << int(cell.Char) << "/" << int(cell.Attr);
        }
    return ::testing::AssertionSuccess();
}

// Screen rows 1-24 show the page rows of the view, every column of the page.
inline ::testing::AssertionResult PageMatchesScreenFromView() {
    for (int screen_row = ViewFirstRow; screen_row <= PromptRow; ++screen_row)
        for (int column = 1; column <= LastColumn(); ++column) {
            const int row = ViewTop + screen_row - ViewFirstRow;
            const Cell& cell = ScreenCells[screen_row - 1][column - 1];
            uint8_t ch = CharAt(row, column), attr = ColorAt(row, column);
            bool blank_on_black = ch == ' ' && cell.Char == ' ' && attr < 16 && cell.Attr < 16;
            if (cell.Char != ch || (cell.Attr != attr && !blank_on_black))
                return ::testing::AssertionFailure()
                       << "page cell (" << column << ", " << row << ") on screen row " << screen_row << ": page "
                       << int(ch) << "/" << int(attr) << ", screen " << int(cell.Char) << "/" << int(cell.Attr);
        }
    return ::testing::AssertionSuccess();
}

inline std::string Repeat(int n, char ch) { return std::string(static_cast<size_t>(n), ch); }

// 79 letters A, B, C ... Z, A, B ... : a full row whose every column differs
// from its neighbours.
inline std::string AlphabetRow() {
    std::string row;
    for (int i = 0; i < PageColumns; ++i) row += static_cast<char>('A' + i % 26);
    return row;
}

inline std::string PositionField() { return ScreenText(25, 2, 6); }

}  // namespace ruzoruda::testing
