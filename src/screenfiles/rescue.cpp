// Rescue on hang-up: the one time the page is saved without being asked.
// When the terminal goes away under the program, or it is told to end, an
// unsaved drawing would be lost; it is written as an ANSI file instead.
#include "platform/rescue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "editor/canvas.h"
#include "platform/dos.h"
#include "screenfiles/color_codes.h"
#include "screenfiles/writer.h"

namespace ruzoruda {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// RUZORUDA.RESCUE.ANS, else RUZORUDA.RESCUE.1.ANS, .2, ... in dir.
std::string FreeRescueName(const std::string& dir) {
    std::string base = dir == "/" ? "/RUZORUDA.RESCUE" : dir + "/RUZORUDA.RESCUE";
    if (!Exists(base + ".ANS")) return base + ".ANS";
    for (int n = 1; n < 10000; ++n) {
        std::string name = base + "." + std::to_string(n) + ".ANS";
        if (!Exists(name)) return name;
    }
    return "";
}

bool WritableDirectory(const std::string& dir) { return !dir.empty() && access(dir.c_str(), W_OK | X_OK) == 0; }

bool SaveRescueFile(const std::string& path) {
    bool saved_avatar = UseAvatarColors, saved_ansi = UseAnsiColors;
    UseAnsiColors = true;
    UseAvatarColors = false;
    AssignFile(ScreenFile, path);
    bool ok = WriteScreenFile();
    ok = CloseFile(ScreenFile) && ok;
    UseAvatarColors = saved_avatar;
    UseAnsiColors = saved_ansi;
    return ok;
}

}  // namespace

std::string RescueUnsavedPage() {
    if (!ScreenChanged) return "";
    for (const std::string& dir : {GetCurrentDirectory(), GetEnvironment("HOME")}) {
        if (!WritableDirectory(dir)) continue;
        std::string path = FreeRescueName(dir);
        if (!path.empty() && SaveRescueFile(path)) return path;
    }
    return "";
}

void RescueBeforeExit(int) {
    if (!ScreenChanged) return;
    std::string path = RescueUnsavedPage();
    if (!path.empty())
        std::fprintf(stderr, "ruzoruda: the unsaved screen was rescued to %s\n", path.c_str());
    else
        std::fprintf(stderr, "ruzoruda: the unsaved screen could not be rescued (no writable directory)\n");
}

}  // namespace ruzoruda
