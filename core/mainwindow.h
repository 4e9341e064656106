#pragma once

namespace core {
// Creates and shows the main window MDIFrm_Main.
void showMainWindow();
} // namespace core
