// The fixture of the tests that type at the real program: ruzoruda in a
// pseudo-terminal of its own, in a scratch working directory, brought to
// its welcome screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {

struct EditorInTerminal : ::testing::Test {
    ruzoruda::testing::ScratchDirectory Dir;  // the program's working directory
    TerminalSession Session;

    void SetUp() override {
        ASSERT_TRUE(Session.Start()) << "ruzoruda binary not found; RUZORUDA_BIN=" << std::getenv("RUZORUDA_BIN");
        ASSERT_TRUE(Session.ReachWelcome()) << Session.Term.Dump();
    }

    bool CursorAt(int row, int column) {
        return Session.WaitFor([&] { return Session.Term.CursorRow() == row && Session.Term.CursorColumn() == column; },
                               3000);
    }
};

// ruzoruda inside tmux inside the emulator, which turns the emulator's
// mouse into reports of tmux's own: tmux's status row off, so that the
// program has all 25 rows, and its server on a socket in dir. False when
// tmux could not be started.
inline bool StartInTmux(TerminalSession& session, const ruzoruda::testing::ScratchDirectory& dir, std::string& socket) {
    socket = dir.Path + "/tmux.socket";
    const char* bin_dir = std::getenv("RUZORUDA_BIN");
    session.Binary = "/usr/bin/tmux";
    std::string program = std::string(bin_dir ? bin_dir : ".") + "/ruzoruda";
    dir.Write("tmux.conf", "set -g status off\n");
    session.Arguments = {"-S", socket, "-f", dir.Path + "/tmux.conf", "new-session", program};
    return session.Start();
}

inline void StopTmux(const std::string& socket) {
    if (!socket.empty()) std::system(("/usr/bin/tmux -S '" + socket + "' kill-server 2>/dev/null").c_str());
}

}  // namespace ruzoruda::e2e
