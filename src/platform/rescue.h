// What the program does with an unsaved page when the terminal goes away or
// it is told to end: the host calls this (outside any signal handler) before
// it restores the terminal and exits.
#pragma once

namespace ruzoruda {

void RescueBeforeExit(int signal_number);

}  // namespace ruzoruda
