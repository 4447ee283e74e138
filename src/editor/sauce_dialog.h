// Alt-N: the page's SAUCE record, its title, author and group typed in a
// window; Enter keeps them, Esc leaves the record as it was.
#pragma once

namespace ruzoruda {

void EditSauceCommand();

}  // namespace ruzoruda
