#include "picker/picker.h"

namespace ruzoruda {

void PickerStartup() {}
ShortText PickFile(const ShortText&, int16_t& pick_code) {
    pick_code = 1;
    return {};
}

}  // namespace ruzoruda
