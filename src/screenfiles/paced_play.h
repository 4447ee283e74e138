// Playing screen files as a caller sees them arrive over a modem line: the
// line's arithmetic, which the player (PlayScreenFilePaced in play_file.h)
// keeps to, and ruzoruda --play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
