#include "toolkit/pages.h"

namespace ruzoruda {

ScreenPage* PageSlot[PageSlots + 1] = {};
void InitScreenPages() {}
void SaveScreenPage(int) {}
void RestoreScreenPage(int) {}
void DisposeScreenPage(int) {}
void CreateScreenPage(int, int) {}
void SelectScreenPage(int) {}
void ShowScreenPage(int, int) {}
void ShowPageArea(int, int, int, int, int, int, int) {}

}  // namespace ruzoruda
