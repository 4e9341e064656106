// Subsystem 4: the pickers and the query builder.
#pragma once

class QWidget;

namespace pickers {

// The main window whose icon a dialog of the subsystem takes: the window registry's host,
// else the window the dialog was opened from.
QWidget *mainWindowOf(QWidget *parent);

// Registers the subsystem's windows with the window registry, by name.
void registerWindows();

} // namespace pickers
