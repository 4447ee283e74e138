// The environment that programs started by RunProgram inherit.
//
// The editor puts entries of its own in front of the environment its child
// programs see (the shell's prompt). They are kept here as an environment
// block: NAME=value entries, each ended by a zero byte. A child gets them
// first, then every entry of the program's own environment whose name the
// block does not set, so nothing of the user's environment is cut short.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ruzoruda {

// Replaces the front entries (the block is copied; an empty block removes
// them).
void ReplaceEnvironmentBlock(std::string_view block);

// NAME=value strings in the order a child program receives them.
std::vector<std::string> ChildEnvironment();

// Why the last RunProgram could not start its program (an errno value); 0
// when it started.
int LastRunError();

}  // namespace ruzoruda
