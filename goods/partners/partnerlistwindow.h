// F001_Client and F001_Supplier, the partner list windows: the catalog list window with a grid
// of its own (FG, 19 columns), searched by ten fields; a double-click shows the partner in its
// edit window without changing it ("VIEW").
#pragma once

#include "core/frames/gridlistwindow.h"

namespace partners {

class PartnerListWindow : public frames::CatalogGridListWindow
{
    Q_OBJECT

public:
    using frames::CatalogGridListWindow::CatalogGridListWindow;

protected:
    // The search text list: every value of the chosen field over all partners (the area's
    // name among them) that is not blank, in ascending order.
    void searchFieldChosen(int index) override;
    void openCurrentRow() override;
};

} // namespace partners
