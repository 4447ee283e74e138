// The page as a PNG picture: every row of it, 80 cells wide, in the VGA
// palette, drawn in the PC's 16-line text font by libansilove, which is
// loaded only when a picture is asked for.
#pragma once

#include <string>

#include "screenfiles/page.h"

namespace ruzoruda {

struct PngOptions {
    int FontWidth = 8;       // 8 or 9 pixels a cell: the ninth column of line drawing continues its eighth
    bool IceColors = false;  // the blink bit as a bright background
};

// Renders the page into png. False with a reason in error when the
// renderer is missing or fails.
bool PageAsPng(const Page& page, const PngOptions& options, std::string& png, std::string& error);

}  // namespace ruzoruda
