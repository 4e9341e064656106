// The staff files: the list window F001_Employee (人事档案表) and the edit window
// F001_Employee_Auto, registered with the window registry under their names and the menu key
// M001_Employee; the edit window is offered for quick adds of an employee.
#pragma once

#include "core/frames/catalogconfig.h"

namespace staff {

frames::ListWindowConfig staffList();
frames::EditWindowConfig staffEdit();

// Called once at start-up, before the main window opens.
void registerWindows();

} // namespace staff
