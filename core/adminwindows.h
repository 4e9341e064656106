// The administration commands of the main window's File menu and the guide page: the backup,
// the restore window, the rights window and the own-password window, opened by their menu keys.
#pragma once

#include <QString>

#include <functional>

namespace core {

// Registers M_BackupDatabase (a command), M_RestoreDatabase (File_Restoredatabase), M_Right
// (File_Right) and M_ChangePWS (File_ChangePWS). backupFolder names the folder backups go to
// and come from, asked each time (the main window's setting).
void registerAdminWindows(std::function<QString()> backupFolder);

} // namespace core
