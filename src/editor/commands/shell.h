// Alt-J runs the command interpreter; Alt-C clears the page.
#pragma once

namespace ruzoruda {

extern const char ShellPromptText[];

void InstallShellPrompt();
void ShellCommand();
void ClearCommand();

}  // namespace ruzoruda
