/*
 * The load command returns at once, and the choice yields empty text.
 */
#include "screenfiles/load.h"

namespace ruzoruda {

void LoadCommand() {}
ShortText ChooseFileToLoad() { return {}; }

}  // namespace ruzoruda
