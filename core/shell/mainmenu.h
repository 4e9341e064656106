// The main menu as data: every item's key (its objectName and the rights key of the window it
// opens), caption, parent and kind. The main window builds its menu bar from this table.
#pragma once

#include <QHash>
#include <QString>

#include <span>

namespace core {

enum class MenuKind {
    Top,       // a top menu, always enabled
    Submenu,   // a submenu, enabled by the rights rule like an item
    Window,    // opens the window or action registered under its key
    Command,   // handled by the main window itself (log-out, exit, help, ...)
    Arrange,   // one of the three arrange items of the Window menu
    Separator, // a line between groups of items
};

struct MenuEntry
{
    const char *key;
    const char *caption;
    const char *parent; // key of the top menu or submenu it belongs to; nullptr for a top menu
    MenuKind kind;
};

std::span<const MenuEntry> mainMenu();

// The rights strings of one operator by lower-case menu key, for the keys that have a rights row
// joined to an entry of the book's menu list; the first row the book returns wins.
QHash<QString, QString> menuRights(int userId);

// The menu rule: an item with no rights row is enabled, otherwise the browse position decides.
bool menuItemEnabled(const QHash<QString, QString> &rights, const QString &key);

} // namespace core
