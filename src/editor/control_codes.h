// Alt-B: BBS control codes picked from the user's control-code file.
#pragma once

namespace ruzoruda {

void InsertControlCode();

}  // namespace ruzoruda
