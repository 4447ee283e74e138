/*
 * Brings up direct writes, the mouse, the window stack and page slots, in that order.
 */
#include "toolkit/startup.h"

#include "toolkit/direct_writes.h"
#include "toolkit/mouse.h"
#include "toolkit/pages.h"
#include "toolkit/windows.h"

namespace ruzoruda {

void ToolkitStartup() {
    InitDirectWrites();
    MouseStartup();
    InitWindowToolkit();
    InitScreenPages();
}

}  // namespace ruzoruda
