// Subsystem 3, the goods windows: the goods list F001_Goods, its edit window
// F001_Goods_Auto and the goods split window F001_Good_Split, registered with the window
// registry; the goods windows' values on the catalog frames.
#pragma once

#include "core/frames/catalogconfig.h"

namespace goods {

// Called once at start-up, before the main window opens.
void registerWindows();

frames::ListWindowConfig goodsListConfig();
frames::EditWindowConfig goodsEditConfig();

} // namespace goods
