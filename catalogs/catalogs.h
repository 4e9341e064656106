// The reference catalogs: the code-table list and edit windows and the department and
// goods-type trees, registered with the window registry under their names and menu keys, and
// their edit windows offered for quick adds.
#pragma once

namespace catalogs {

// Called once at start-up, before the main window opens.
void registerWindows();

} // namespace catalogs
