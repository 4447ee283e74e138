// Rescue on hang-up: the one time the page is saved without being asked.
// When the terminal goes away under the program, or it is told to end, an
// unsaved drawing would be lost; it is written as an ANSI file instead.
#include "editor/commands/rescue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/canvas.h"
#include "editor/commands/load.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/save_formats.h"
#include "screenfiles/writer.h"

namespace ruzoruda {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The n-th name tried in dir: RUZORUDA.RESCUE.ANS, then RUZORUDA.RESCUE.1.ANS, .2 ...
std::string RescueName(const std::string& dir, int n) {
    std::string base = dir == "/" ? "/RUZORUDA.RESCUE" : dir + "/RUZORUDA.RESCUE";
    return n == 0 ? base + ".ANS" : base + "." + std::to_string(n) + ".ANS";
}

// Why the last rescue wrote nothing, for its message.
std::string RescueFailure;

bool WritableDirectory(const std::string& dir) { return !dir.empty() && access(dir.c_str(), W_OK | X_OK) == 0; }

// Writes the page under exactly this name, and only when nothing has it:
// the name is taken in the same step as the finished file is given it, so
// that neither a user's file nor another editor's rescue is ever replaced.
// False with collided set when the name was taken meanwhile.
bool SaveRescueFile(const std::string& path, bool& collided) {
    TextFile file;
    AssignFile(file, path);
    file.NoReplace = true;
    const SauceRecord* sauce = PageSauce ? &*PageSauce : nullptr;
    bool ok = WriteScreen(Canvas, sauce, SaveFormat::Ansi, ScreenOutput{nullptr, &file}) == WriteResult::Written;
    collided = !ok && file.PlaceError == EEXIST;
    if (!ok && !collided) {
        // The first place tried says why: the later ones are fallbacks.
        if (RescueFailure.empty())
            RescueFailure = DirectoryOf(path) + ": " + std::strerror(file.FailureErrno ? file.FailureErrno : EIO);
    }
    return ok;
}

// The rescue in dir under the first free name; empty when it could not be
// written there.
std::string RescueInto(const std::string& dir) {
    for (int n = 0; n < 10000; ++n) {
        std::string path = RescueName(dir, n);
        if (Exists(path)) continue;
        bool collided = false;
        if (SaveRescueFile(path, collided)) return path;
        if (!collided) return "";
    }
    return "";
}

}  // namespace

std::string RescueUnsavedPage() {
    if (!ScreenChanged) return "";
    if (const Page* page = PageBeingReplaced()) Canvas = *page;
    // Where the user works, then home, then the places for temporary files:
    // a page is better kept in /tmp than lost.
    std::string tmpdir = GetEnvironment("TMPDIR");
    RescueFailure.clear();
    for (const std::string& dir : {GetCurrentDirectory(), GetEnvironment("HOME"), tmpdir, std::string("/tmp")}) {
        if (!WritableDirectory(dir)) continue;
        std::string path = RescueInto(dir);
        if (!path.empty()) return path;
    }
    return "";
}

void RescueBeforeExit(int) {
    if (!ScreenChanged) return;
    std::string path = RescueUnsavedPage();
    if (!path.empty())
        std::fprintf(stderr, "ruzoruda: the unsaved screen was rescued to %s\n", path.c_str());
    else
        std::fprintf(stderr, "ruzoruda: the unsaved screen could not be rescued (%s)\n",
                     RescueFailure.empty() ? "no writable directory" : RescueFailure.c_str());
}

}  // namespace ruzoruda
