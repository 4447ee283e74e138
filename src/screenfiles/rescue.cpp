#include "platform/rescue.h"

namespace ruzoruda {

void RescueBeforeExit(int) {}

}  // namespace ruzoruda
