// Alt-G: the page's size, asked on row 24.
#pragma once

namespace ruzoruda {

// Asks for the rows and the columns, the current ones given; a size that
// would drop cells holding drawing asks first. One undo step; the page
// counts as changed.
void SizeCommand();

// A size as the command line gives it, COLSxROWS: true with columns and
// rows set when it names a size a page may have.
bool ParsePageSize(const char* text, int& columns, int& rows);

// The size given on the command line (--size), put on the new page at
// start-up; 0 for none.
extern int StartupPageRows, StartupPageColumns;

}  // namespace ruzoruda
