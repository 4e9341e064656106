// The administration commands of the main window's File menu and the guide page: the backup,
// the restore window, the rights window and the own-password window, opened by their menu keys.
#pragma once

namespace core {

// Registers M_BackupDatabase (a command), M_RestoreDatabase (RestoreDatabaseDialog), M_Right
// (RightsWindow) and M_ChangePWS (ChangeOwnPasswordDialog). Backups go to and come from the backup
// folder setting, read each time.
void registerAdminWindows();

} // namespace core
