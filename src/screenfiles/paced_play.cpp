/*
 * Plays the listed files in turn on one screen, cleared once before the first, and turns a line
 * rate into times and slice sizes for the player.
 */
#include "screenfiles/paced_play.h"

#include <algorithm>

#include "interpreter/startup.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "screenfiles/play_file.h"

namespace ruzoruda {

constexpr int BitsPerByte = 10;
constexpr uint64_t SliceMs = 10;
constexpr uint64_t UnpacedSliceBytes = 64 * 1024;

std::vector<std::string> FilesToPlay;
int PlayBaud = 0;
std::string PlayProblem;

// The rate test also keeps zero out of the division. At 9600 baud, 960 bytes take 1000 ms.
uint64_t LineTimeMs(uint64_t bytes, int baud) {
    if (baud <= 0) return 0;
    return bytes * BitsPerByte * 1000 / static_cast<uint64_t>(baud);
}

// At 2400 baud a slice is 2 bytes; at 300 the division gives 0, so the minimum of 1 keeps the
// playing moving.
uint64_t PacingSliceBytes(int baud) {
    if (baud <= 0) return UnpacedSliceBytes;
    return std::max<uint64_t>(1, static_cast<uint64_t>(baud) * SliceMs / (1000 * BitsPerByte));
}

int PlayFilesMain() {
    ConsoleStartup();
    InterpreterLayerStartup();
    ClearScreenForFile();
    int code = 0;
    bool stopped = false;
    for (const std::string& name : FilesToPlay) {
        TextFile file;
        AssignFile(file, name);
        ResetFile(file);
        if (LastIoResult() != 0) {
            // An unreadable file is passed over and the rest still play, but the exit code stays
            // 1.
            PlayProblem = name + ": cannot be read";
            code = 1;
            continue;
        }
        HostTitleFile(name);
        PlayEnd end = PlayScreenFilePaced(file, PlayBaud);
        CloseFile(file);
        if (end == PlayEnd::ReadFailed) {
            PlayProblem = name + ": read error part-way through the file";
            code = 1;
        }
        if (end == PlayEnd::StoppedByKey) {
            stopped = true;
            break;
        }
    }
    // A key that stopped the playing was already taken by the player, so waiting here would demand
    // a second one.
    if (!stopped) ReadWholeKey();
    // Nothing of the picture is left behind in the user's screen.
    ConsoleAttr = 7;
    SetWindow(1, 1, ScreenWidth, ScreenHeight);
    ClearScreen();
    return code;
}

}  // namespace ruzoruda
