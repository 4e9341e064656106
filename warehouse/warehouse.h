// The warehouse subsystem's windows, registered in the window registry: the document kinds'
// list and edit windows.
#pragma once

namespace warehouse {

void registerWindows();

} // namespace warehouse
