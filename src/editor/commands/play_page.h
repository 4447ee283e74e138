// Alt-V: the page played as a caller would see it arrive, at a modem's speed.
#pragma once

namespace ruzoruda {

// The speeds offered, in bits per second; 0 is unlimited.
extern const int PlaySpeeds[8];
// The answer the question starts on: the last one given, at first 9600.
extern int PlaySpeedChoice;  // an index into PlaySpeeds
constexpr int FirstPlaySpeedChoice = 3;

// Asks for the speed, encodes the page in the last save format (ANSI when
// nothing has been saved yet), clears the screen and plays the page at that
// speed; a key ends it, and then the page is shown again as it was. The
// page, its unsaved mark and the editor's state are never changed.
void PlayPageCommand();

}  // namespace ruzoruda
