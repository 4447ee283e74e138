// The one-line input of the save and load prompts.
#pragma once

#include "platform/short_text.h"

namespace ruzoruda {

// Reads a line of at most max_length characters at the screen cursor,
// echoing what is typed in the console's colour. Empty when the user pressed
// Esc. Characters that cannot stand in a file name are refused silently; "/"
// and "\" both separate directories. The letters of the code page (é, ü, ß
// ...) may be typed; the codes of extended keys past 131 (F11, F12) type
// nothing. With name_length above 0, the part after the last separator is
// at most that long.
ShortText ReadLine(int max_length, int name_length = 0);
// A line of at most max_length digits, the answer given shown first and
// taken when the user presses Enter at once; Backspace takes it back digit
// by digit. Empty when the user pressed Esc.
ShortText ReadNumber(int max_length, const ShortText& given);

// The characters after the last separator.
int LastComponentLength(const ShortText& text);

}  // namespace ruzoruda
