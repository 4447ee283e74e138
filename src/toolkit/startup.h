// The toolkit's start state, for the program and the tests alike.
#pragma once

namespace ruzoruda {

// Display detection, the mouse, the window stack (recording the text mode
// and cursor shape found) and the screen-page slots, all empty.
void ToolkitStartup();

}  // namespace ruzoruda
