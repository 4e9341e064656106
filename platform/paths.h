// The program folder: where the executable, system.ini, LOCAL.dvt, the template backups,
// Report/ and pic/ live. Tests point it at a temporary folder.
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

} // namespace paths
