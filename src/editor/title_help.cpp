#include "editor/title_help.h"

namespace ruzoruda {

void ShowTitleScreen() {}
void ShowHelp() {}
void DrawTitleWallpaper() {}
void DrawLogo(int) {}

}  // namespace ruzoruda
