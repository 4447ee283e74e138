// The page as UTF-8 text for a modern terminal: CP437 glyphs as Unicode,
// PC colours as SGR sequences, each row closed with a reset and LF.
#pragma once

#include <string>

#include "screenfiles/page.h"

namespace ruzoruda {

enum class Utf8Colors { TrueColor, Palette256, Ansi16 };

struct Utf8Options {
    Utf8Colors Colors = Utf8Colors::TrueColor;
    // The blink bit as a bright background (iCE colours) rather than SGR 5.
    bool IceColors = false;
};

// Every row of the page. Blanks at a row's end that show only the default
// black are left out.
std::string PageAsUtf8(const Page& page, const Utf8Options& options);

}  // namespace ruzoruda
