// The value of --file-charset (and the converter's --charset), read the same
// way by both programs.
#pragma once

#include <string_view>

#include "screenfiles/play_file.h"

namespace ruzoruda {

// ScreenFileCharset set from "cp437" or "utf8"; false, and nothing set, for
// any other value.
inline bool SetFileCharsetOption(std::string_view value) {
    if (value == "cp437")
        ScreenFileCharset = FileCharset::Cp437;
    else if (value == "utf8")
        ScreenFileCharset = FileCharset::Utf8;
    else
        return false;
    return true;
}

}  // namespace ruzoruda
