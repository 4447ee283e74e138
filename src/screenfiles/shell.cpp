/*
 * Defines the shell prompt text; its three functions do nothing.
 */
#include "screenfiles/shell.h"

namespace ruzoruda {

const char ShellPromptText[] = "Type \"EXIT\" to return to RUZORUDA$_$P$G";
void InstallShellPrompt() {}
void ShellCommand() {}
void ClearCommand() {}

}  // namespace ruzoruda
