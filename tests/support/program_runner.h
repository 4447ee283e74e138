// Runs the whole program, start-up to exit banner, from a key script on the
// scripted host, and lets a test read what it left: the page, the screen
// cells, the cursor, the files in its working directory and the tone log.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/memory_pool.h"
#include "platform/scripted_host.h"

namespace ruzoruda::testing {

struct ProgramRun {
    int ExitCode = -1;
    bool ScriptRanOut = false;  // the program wanted input the script lacked
};

// Resets every piece of global state a run touches (key buffer, screen,
// pool, mouse driver) and makes host the current host.
void ResetMachine(ScriptedHost& host, size_t pool_size = DefaultPoolSize);

// Runs RuzorudaMain on host, on a machine with a mouse when mouse is set.
// The first keys of a script usually end the title screen and the welcome
// message.
ProgramRun RunProgram(ScriptedHost& host, size_t pool_size = DefaultPoolSize, bool mouse = false);

// Text of screen row y (1-based), columns from..to, as the CP437 bytes.
std::string ScreenText(int y, int from = 1, int to = ScreenWidth);
// Text of page row (1-based), all 79 columns.
std::string PageText(int row);
uint8_t ScreenAttr(int x, int y);

// A fresh empty directory that becomes the working directory for the life
// of the object, and is removed (with what the program wrote) afterwards.
struct ScratchDirectory {
    ScratchDirectory();
    ~ScratchDirectory();
    std::string Path;
    std::string Previous;
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    bool Exists(const std::string& name) const;
};

// The names in directory dir, sorted, without "." and "..": what a test
// compares after a save to see that no stray or temporary file was left.
std::vector<std::string> DirectoryEntries(const std::string& dir);

// The corpus of real BBS screens beside the project (none when it is not
// there: RUZORUDA_CORPUS_OR_SKIP says so and skips).
std::vector<std::string> CorpusFiles();
// The project's own screens in tests/fixtures/screens, which stand in for
// the corpus in every behaviour the corpus tests check.
std::vector<std::string> FixtureScreens();
std::string ReadWholeFile(const std::string& path);

}  // namespace ruzoruda::testing

// Declares files, the corpus screens, or skips the test saying why.
#define RUZORUDA_CORPUS_OR_SKIP(files)                                   \
    std::vector<std::string> files = ::ruzoruda::testing::CorpusFiles(); \
    if (files.empty())                                                   \
    GTEST_SKIP() << "no screens in " RUZORUDA_CORPUS_DIR " (the shared corpus is not beside this clone)"
