// The title screen shown once at start-up, and the Alt-H help window.
#pragma once

namespace ruzoruda {

void ShowTitleScreen();
void ShowHelp();
void DrawTitleWallpaper();
void DrawLogo(int fg);

}  // namespace ruzoruda
