// A key acts where it was pressed. The release of a key reaches a widget only when that widget
// took the key's press, or holds the widget that did (the grid whose cell editor took Enter and
// closed). A press that moved the focus on (Enter picking in a drop-down's box and handing the
// focus to the line grid) leaves its release to nobody: the widget that now has the focus never
// saw the key go down, and does not act on it going up.
#pragma once

namespace keys {

// Once for the application, before its windows take keys: the program and the tests do it at
// start. A window that installs a key filter of its own on the application calls it again
// afterwards, so this rule still sees every press first.
void routeReleasesToTheirPress();

// The key pressed last (0 before any): during its press, the key being acted on. A widget that
// the focus reaches by Tab tells the Tab key from Enter moving on as Tab does by it.
int lastPressed();

} // namespace keys
