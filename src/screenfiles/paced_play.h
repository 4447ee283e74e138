// Playing a screen file as a caller sees it arrive over a modem line: its
// bytes through the interpreter at the line's rate, the screen shown every
// few milliseconds so that it builds as it would over the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "screenfiles/play_file.h"

namespace ruzoruda {

// The line rates a file can be played at, in bits per second: each byte is
// 10 bits on the line (a start bit, eight data bits, a stop bit).
constexpr int SlowestBaud = 300, FastestBaud = 115200;

// How long a line of baud bits per second takes to bring bytes bytes, in
// milliseconds (rounded down).
uint64_t LineTimeMs(uint64_t bytes, int baud);

// How many bytes are played between two looks at the clock: about 10 ms of
// the line, at least one byte; a big block when there is no rate (baud 0).
uint64_t PacingSliceBytes(int baud);

enum class PacedEnd { Played, KeyPressed, ReadFailed };

// Plays an open file onto the screen as it stands, at baud bits per second
// (0: at once), its music and bells included, up to its SUB or its SAUCE
// trailer. The picture takes the line time of the whole file: a board sends
// the trailer too, so its time is spread over the picture, which is whole
// when the whole file would be in. Time spent sounding music or a bell is
// not line time, so the picture goes on at the rate afterwards. A key ends
// it at once; the key is taken from the keyboard. The interpreter is back
// in its ground state afterwards.
PacedEnd PlayFilePaced(TextFile& file, int baud);
// The same for a screen file's bytes in memory.
PacedEnd PlayBytesPaced(std::string_view bytes, int baud);

// ruzoruda --play: the files to play one after another, and the rate.
extern std::vector<std::string> FilesToPlay;
extern int PlayBaud;
// The message of the last file that could not be played (empty: none), to
// be shown once the terminal is back.
extern std::string PlayProblem;
// Plays FilesToPlay at PlayBaud in the terminal, as a board sends them,
// from a cleared screen; then waits for a key. A key during the playing
// ends it at once. Leaves the screen blank. Returns the exit code: 0, or 1
// when a file could not be read.
int PlayFilesMain();

}  // namespace ruzoruda
