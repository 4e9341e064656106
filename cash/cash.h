// The cash-and-bank subsystem's windows, registered in the window registry: the transfer, the
// other expense and the other receipt (list and edit windows), and the cash and
// income-and-expense reports.
#pragma once

namespace cash {

void registerWindows();

} // namespace cash
