// The sales subsystem's windows, registered in the window registry: the document kinds' list
// and edit windows.
#pragma once

namespace sales {

void registerWindows();

} // namespace sales
