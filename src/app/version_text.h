// The --version text of both programs, in the form GNU programs give it:
// the program and package with the version, then copyright and licence.
#pragma once

#include <string>

#ifndef RUZORUDA_VERSION
#define RUZORUDA_VERSION "unknown"
#endif

namespace ruzoruda {

inline std::string VersionLines(const char* program) {
    return std::string(program) + " (RUZORUDA) " RUZORUDA_VERSION "\n" +
           "Copyright (C) 2026 the RUZORUDA authors.\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace ruzoruda
