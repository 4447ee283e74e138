#include "platform/terminal_host.h"

namespace ruzoruda {

int RunInTerminal() { return 1; }

}  // namespace ruzoruda
