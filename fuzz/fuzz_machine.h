// What every harness starts from: the machine as switched on, with a
// scripted host that keeps no tone log and the interpreter at its start,
// and one scratch file per process for inputs that must be played as files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interpreter/interpreter.h"
#include "interpreter/music.h"
#include "interpreter/startup.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/scripted_host.h"

namespace ruzoruda {

inline void StartFuzzMachine() {
    static ScriptedHost host;
    host.LogTones = false;
    PowerOnMachine(host);
    ConsoleStartup();
    InterpreterLayerStartup();
    ConsoleAttr = 7;
}

inline void RemoveFuzzFile();

// The scratch file, removed at exit. Saving syncs the file to disk; a memory
// file system keeps that cheap.
inline const std::string& FuzzFilePath() {
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/ruzoruda-fuzz-" + std::to_string(getpid()) + ".tmp";
    static const int removed_at_exit = std::atexit(RemoveFuzzFile);
    (void)removed_at_exit;
    return path;
}

inline void RemoveFuzzFile() { unlink(FuzzFilePath().c_str()); }

inline void WriteFuzzFile(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(FuzzFilePath().c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

}  // namespace ruzoruda
