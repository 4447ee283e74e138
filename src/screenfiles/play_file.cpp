#include "screenfiles/play_file.h"

namespace ruzoruda {

bool PlayScreenFile(TextFile&) { return true; }

}  // namespace ruzoruda
