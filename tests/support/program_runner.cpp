/*
 * Runs the whole program against a scripted host and reads back what it left in the global screen
 * cells, the canvas and the file system. A run starts with a machine reset, so the readers of text
 * and attributes show the latest run only until the next reset. ScratchDirectory moves the process
 * into a temporary directory, where files the program names by relative paths end up. The listing
 * functions sort their results, because readdir promises no order.
 */
#include "support/program_runner.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "editor/canvas.h"
#include "editor/edit_loop.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace ruzoruda::testing {

void ResetMachine(ScriptedHost& host, size_t pool_size) { PowerOnMachine(host, pool_size); }

ProgramRun RunProgram(ScriptedHost& host, size_t pool_size, bool mouse) {
    ResetMachine(host, pool_size);
    // The reset covers the mouse driver too, so the flag is set after it and before the program
    // starts.
    MouseDriver.Installed = mouse;
    ProgramRun run;
    try {
        // If the script runs out, the exception skips this assignment and ExitCode keeps its
        // initial -1.
        run.ExitCode = RuzorudaMain();
    } catch (const ScriptExhausted&) {
        run.ScriptRanOut = true;
    }
    return run;
}

std::string ScreenText(int y, int from, int to) {
    std::string text;
    // Both ends are included: columns 35 to 44 give ten characters. Positions count from 1, the
    // array from 0.
    for (int x = from; x <= to; ++x) text += static_cast<char>(ScreenCells[y - 1][x - 1].Char);
    return text;
}

std::string PageText(int row) {
    // The length is given, so the row needs no terminator and zero bytes stay in the text.
    return std::string(reinterpret_cast<const char*>(Canvas.Chars[row - 1]), static_cast<size_t>(Canvas.Columns));
}

uint8_t ScreenAttr(int x, int y) { return ScreenCells[y - 1][x - 1].Attr; }

namespace {
void RemoveTree(const std::string& path) {
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string full = path + "/" + name;
            struct stat st;
            // lstat does not follow links, so a symbolic link to a directory is unlinked and its
            // target is left alone.
            if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                // Without owner permissions the directory could not be listed or emptied.
                chmod(full.c_str(), 0700);
                RemoveTree(full);
            } else {
                unlink(full.c_str());
            }
        }
        closedir(d);
    }
    rmdir(path.c_str());
}
}  // namespace

std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScratchDirectory::ScratchDirectory() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) Previous = cwd;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ruzoruda-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp replaces the X's in place, which is why it gets a writable, terminated copy.
    if (mkdtemp(name.data())) Path = name.data();
    // With an empty Path chdir fails as well, so the destructor finds nothing to remove.
    if (chdir(Path.c_str()) != 0) Path.clear();
}

ScratchDirectory::~ScratchDirectory() {
    if (!Previous.empty() && chdir(Previous.c_str()) != 0) {
    }
    if (!Path.empty()) RemoveTree(Path);
}

std::string ScratchDirectory::Read(const std::string& name) const { return ReadWholeFile(Path + "/" + name); }

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path + "/" + name, std::ios::binary);
    out << bytes;
}

bool ScratchDirectory::Exists(const std::string& name) const {
    struct stat st;
    return stat((Path + "/" + name).c_str(), &st) == 0;
}

namespace {

// The files of dir whose names end in one of the extensions, in name order.
std::vector<std::string> ScreensIn(const std::string& dir, std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string_view name = e->d_name;
            // The name must be longer than the extension, so a file called just ".ANS" is left
            // out. Case matters.
            for (std::string_view extension : extensions)
                if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension)
                    files.push_back(dir + "/" + std::string(name));
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::string> CorpusFiles() { return ScreensIn(RUZORUDA_CORPUS_DIR, {".ANS"}); }

std::vector<std::string> FixtureScreens() {
    return ScreensIn(std::string(RUZORUDA_SOURCE_DIR) + "/tests/fixtures/screens", {".ANS", ".AVT", ".ASC"});
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    out << in.rdbuf();
    return out.str();
}

}  // namespace ruzoruda::testing
