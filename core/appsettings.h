// Settings of system.ini that the main window and the guide page read, with their shipped
// values, and the starting of the outside programs they name.
#pragma once

#include <QString>

namespace core {

// Where backups are written: setting system/BackupFolder, by default NorloDBB in the home folder.
QString backupFolder();

// The maker's support site, web site and short name (section Web).
QString supportAddress();
QString webSiteAddress();
QString webSiteName();

// A file named by a setting of section system; a relative name lies in the program folder.
QString programFileSetting(const QString &key, const QString &shipped);

// Starts the program (detached); a missing program or a failed start gives a message naming
// `what` and the path. Returns whether it started.
bool startOutsideProgram(const QString &path, const QString &what);

// Opens the file with the desktop's associated program; a missing file or a failure to open it
// gives a message naming `what` and the path.
bool openOutsideFile(const QString &path, const QString &what);

// Opens an address in the desktop's browser; a failure gives a message with the address.
bool openAddress(const QString &address);

} // namespace core
