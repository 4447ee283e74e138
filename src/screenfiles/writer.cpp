#include "screenfiles/writer.h"

namespace ruzoruda {

TextFile ScreenFile;
bool WriteScreenFile() { return false; }

}  // namespace ruzoruda
