#include "editor/control_codes.h"

namespace ruzoruda {

void InsertControlCode() {}

}  // namespace ruzoruda
