// Subsystem 3, the goods windows: the goods list F001_Goods, its edit window
// F001_Goods_Auto and the goods split window F001_Good_Split, registered with the window
// registry; the goods windows' values on the catalog frames.
#pragma once

#include "core/frames/catalogconfig.h"

namespace goods {

// Called once at start-up, before the main window opens.
void registerWindows();

// A box of the goods library's edit windows in half a row of the form (half 0 left, 1 right).
frames::EditField editField(const char *column, const char *label, const char *box, int maxLength,
                            int row, int half,
                            frames::EditField::Kind kind = frames::EditField::Text);

frames::ListWindowConfig goodsListConfig();
frames::EditWindowConfig goodsEditConfig();

} // namespace goods
