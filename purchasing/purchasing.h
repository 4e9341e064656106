// The purchasing subsystem's windows, registered in the window registry: the document kinds'
// list and edit windows.
#pragma once

namespace purchasing {

void registerWindows();

} // namespace purchasing
