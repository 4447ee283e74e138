// The fixture of the tests that type at the real program: ruzoruda in a
// pseudo-terminal of its own, in a scratch working directory, brought to
// its welcome screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace ruzoruda::e2e
