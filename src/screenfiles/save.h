// Alt-S and the one-line input of the save and load prompts.
#pragma once

#include "platform/short_text.h"

namespace ruzoruda {

ShortText ReadLine(int max_length);
void SaveCommand();

}  // namespace ruzoruda
