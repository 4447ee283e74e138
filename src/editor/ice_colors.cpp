#include "editor/ice_colors.h"

#include "editor/canvas.h"
#include "editor/status_line.h"
#include "editor/undo.h"
#include "platform/console.h"
#include "screenfiles/sauce.h"
#include "toolkit/direct_writes.h"

namespace ruzoruda {

bool IceColorsOn() { return PageSauce && (PageSauce->Flags & SauceIceColors); }

void ToggleIceColors() {
    NotePageCommand();
    if (IceColorsOn()) {
        PageSauce->Flags &= static_cast<uint8_t>(~SauceIceColors);
    } else {
        // A page without a record gets one: the flag is the only place a
        // screen file keeps the setting.
        if (!PageSauce) {
            PageSauce = SauceRecord{};
            PageSauce->Date = SauceToday();
        }
        PageSauce->Flags |= SauceIceColors;
    }
    ScreenChanged = true;
    ShowIceColors();
    ShowColorNumber(CurrentColor);
}

void ShowIceColors() {
    BrightBackgrounds = IceColorsOn();
    ShowPageSize();
}

}  // namespace ruzoruda
