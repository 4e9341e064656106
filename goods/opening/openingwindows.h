// Opening data: the opening-stock list F001_InitialStorage with its edit window
// F001_InitialStorage_Auto, and the opening receivables and payables F001_Soi, registered with
// the window registry under their names and the menu keys M001_InitialStorage and M001_Soi.
#pragma once

#include "core/frames/catalogconfig.h"

namespace opening {

frames::ListWindowConfig openingStockListConfig();
frames::EditWindowConfig openingStockEditConfig();

// Called once at start-up, before the main window opens.
void registerWindows();

} // namespace opening
