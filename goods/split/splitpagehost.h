// The goods split window as its pages see it: the goods picker, which hands its goods back to
// the window, and the discount the picker gives new lines. The pages know the window by this
// alone, and by the widget their messages and drop-downs belong to.
#pragma once

#include "core/goodspicker.h"

class SplitPageHost
{
public:
    virtual ~SplitPageHost() = default;

    // The goods picker in split mode (F_GoodsID ... emptied, stock and price 0, first): what it
    // handed back, all empty when it was closed without a pick; *picked says which.
    virtual windows::PickedGoods pickInSplitMode(bool *picked = nullptr) = 0;
    // The goods picker in line mode, filling the split page's lines from row `row`.
    virtual void pickOntoLines(int row) = 0;
    // F_Discount: the discount the picker gives the next lines.
    virtual void setDiscountForNewLines(int discount) = 0;
};
