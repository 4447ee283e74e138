// What the program does with an unsaved page when the terminal goes away or
// it is told to end: the host calls this (outside any signal handler) once
// it has restored the terminal, so the message lands in the user's own
// screen, and exits after it.
#pragma once

namespace ruzoruda {

void RescueBeforeExit(int signal_number);

}  // namespace ruzoruda

#include <string>

namespace ruzoruda {

// Saves an unsaved page as RUZORUDA.RESCUE.ANS (a number added when that
// exists, in exactly that case) in the working directory, else the home
// directory, else $TMPDIR, else /tmp. An existing file is never replaced.
// Returns the path written, or empty when nothing was unsaved or nothing
// could be written.
std::string RescueUnsavedPage();

}  // namespace ruzoruda
