#include "screenfiles/save.h"

namespace ruzoruda {

ShortText ReadLine(int) { return {}; }
void SaveCommand() {}

}  // namespace ruzoruda
