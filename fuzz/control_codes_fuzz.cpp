// Bytes read as a control-code file: every list the picker fills must hold
// the lines a plain reading of the file finds (CR LF, LF or CR ends a line,
// a SUB ends the file), cut to the width of the list, whatever bytes and
// line lengths the file has.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/control_codes.h"
#include "fuzz_machine.h"

using namespace ruzoruda;

namespace {

// The lines of the file, read the simple way.
std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < size && data[i] != 26) {
        std::string line;
        while (i < size && data[i] != 26 && data[i] != '\r' && data[i] != '\n') line += static_cast<char>(data[i++]);
        if (i < size && data[i] == '\r') {
            ++i;
            if (i < size && data[i] == '\n') ++i;
        } else if (i < size && data[i] == '\n') {
            ++i;
        }
        lines.push_back(line.substr(0, ControlEntryWidth));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzMachine();
    WriteFuzzFile(data, size);
    const std::vector<std::string> lines = Lines(data, size);
    TextFile file;
    AssignFile(file, FuzzFilePath());
    ControlList list;
    const int tops[] = {1, 2, 3, static_cast<int>(lines.size()), static_cast<int>(lines.size()) + 1};
    for (int top : tops) {
        if (top < 1) continue;
        FillControlList(file, list, top);
        for (int row = 0; row < ControlListRows; ++row) {
            size_t line = static_cast<size_t>(top - 1 + row);
            std::string expected = line < lines.size() ? lines[line] : "";
            if (list.Entries[row].Str() != expected) std::abort();
        }
        if (list.MoreLines != (static_cast<size_t>(top - 1 + ControlListRows) < lines.size())) std::abort();
    }
    CloseFile(file);
    return 0;
}
