// A program started from the editor (the shell of Alt-J) gets the terminal
// as its standard descriptors and nothing else of ours: not the signal pipe,
// not a sound device, not a file the editor had open.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "e2e/terminal_session.h"
#include "support/program_runner.h"

namespace ruzoruda::e2e {
namespace {

using ruzoruda::testing::ScratchDirectory;

// Sets an environment variable for the life of the object.
struct EnvironmentSetting {
    std::string Name, Saved;
    bool Had;
    EnvironmentSetting(const char* name, const std::string& value) : Name(name) {
        const char* old = std::getenv(name);
        Had = old != nullptr;
        if (Had) Saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentSetting() {
        if (Had)
            setenv(Name.c_str(), Saved.c_str(), 1);
        else
            unsetenv(Name.c_str());
    }
};

// Descriptor number to what it refers to ("pipe:[123]", "/dev/pts/4").
using Descriptors = std::map<int, std::string>;

// The lines of "ls -l /proc/PID/fd/".
Descriptors ParseListing(const std::string& text) {
    Descriptors listing;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;  // "total 0"
        size_t name_start = line.rfind(' ', arrow - 1) + 1;
        listing[std::atoi(line.substr(name_start, arrow - name_start).c_str())] = line.substr(arrow + 4);
    }
    return listing;
}

Descriptors OwnDescriptors() {
    Descriptors own;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return own;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char target[512];
        std::string path = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0) own[std::atoi(entry->d_name)] = std::string(target, static_cast<size_t>(n));
    }
    closedir(dir);
    return own;
}

TEST(TerminalDescriptors, TheShellInheritsOnlyTheTerminal) {
    ScratchDirectory dir;
    // The "shell" lists its own descriptors and the editor's (its parent) and
    // returns at once. ls runs as its child, so the listings are theirs.
    const std::string script = dir.Path + "/listfds.sh";
    dir.Write("listfds.sh", "#!/bin/sh\ncd '" + dir.Path +
                                "'\nls -l /proc/$$/fd/ > shell.txt\nls -l /proc/$PPID/fd/ > editor.part\n"
                                "mv editor.part editor.txt\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    EnvironmentSetting comspec("COMSPEC", script);
    // What this test program holds (some of it inherited from whatever started
    // it) reaches the editor and the shell alike, and is not the editor's doing.
    Descriptors outside = OwnDescriptors();

    TerminalSession session;
    ASSERT_TRUE(session.Start()) << "ruzoruda binary not found";
    ASSERT_TRUE(session.ReachWelcome()) << session.Term.Dump();
    session.Send("\x1bj");  // Alt-J
    ASSERT_TRUE(session.WaitFor([&] { return dir.Exists("editor.txt"); })) << session.Term.Dump();
    // Back in the editor once the shell ends.
    ASSERT_TRUE(session.WaitFor([&] { return session.Term.AltScreen; })) << session.Term.Dump();

    std::string text = "shell:\n" + dir.Read("shell.txt") + "editor:\n" + dir.Read("editor.txt");
    Descriptors shell = ParseListing(dir.Read("shell.txt"));
    Descriptors editor = ParseListing(dir.Read("editor.txt"));
    ASSERT_GT(editor.size(), 3u) << "the editor's signal pipe is missing from the listing\n" << text;

    for (const auto& [fd, target] : editor) {
        if (fd <= 2) continue;
        auto inherited = outside.find(fd);
        if (inherited != outside.end() && inherited->second == target) continue;
        auto in_shell = shell.find(fd);
        EXPECT_FALSE(in_shell != shell.end() && in_shell->second == target)
            << "the editor's descriptor " << fd << " (" << target << ") reached the shell\n"
            << text;
    }
}

}  // namespace
}  // namespace ruzoruda::e2e
