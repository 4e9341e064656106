// Where the program's files are. The program folder (the executable's, possibly read-only)
// holds what ships: the template backups, Report/, pic/, install.ini and the shipped defaults
// of system.ini and LOCAL.dvt. What the program writes lives in the user's folders: the
// settings files under $XDG_CONFIG_HOME/norlo (copied from the shipped defaults on first use),
// the books, backups, keys and saved report templates under $XDG_DATA_HOME/norlo. Tests point
// both at temporary folders.
#pragma once

#include <QString>

namespace paths {

QString programFolder();
void setProgramFolder(const QString &folder);

// A file of the program folder, its name resolved without case ("system.ini" finds
// "System.ini"); the plain path when no such file exists yet.
QString programFile(const QString &name);

// The same resolution for any folder.
QString resolveNoCase(const QString &folder, const QString &name);

// The user's folders of this program: $XDG_CONFIG_HOME/norlo and $XDG_DATA_HOME/norlo (their
// defaults ~/.config/norlo and ~/.local/share/norlo). Not made here.
QString configFolder();
QString dataFolder();
// Tests: other folders (empty: the user's own again).
void setUserFolders(const QString &config, const QString &data);

// A settings file the program writes (system.ini, LOCAL.dvt): its copy in the configuration
// folder. On first use the copy is made from the program folder's shipped default, closed to
// other users (the folder 0700, the file 0600) and put in place whole, so a program stopped
// meanwhile leaves no half a file. When neither exists the copy's path is returned all the same.
QString settingsFile(const QString &name);

} // namespace paths
