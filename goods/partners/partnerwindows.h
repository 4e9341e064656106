// The client and supplier windows, registered for the main menu (M001_Client, M001_Supplier),
// for the refresh after a save and for the quick adds of the document windows.
#pragma once

namespace partners {

void registerWindows();

} // namespace partners
