#include "screenfiles/load.h"

namespace ruzoruda {

void LoadCommand() {}
ShortText ChooseFileToLoad() { return {}; }
bool PlayScreenFile(TextFile&) { return true; }

}  // namespace ruzoruda
