/*
 * Ties four menu keys to the window registry. The backup is registered as an action that runs at
 * once, while the other three are entries of kind Dialog, each with a factory that makes a new
 * dialog for the parent it is given.
 */
#include "core/admin/adminwindows.h"

#include "core/admin/backups.h"
#include "core/admin/changeownpassworddialog.h"
#include "core/admin/restoredatabasedialog.h"
#include "core/admin/rightswindow.h"
#include "core/appsettings.h"
#include "core/shell/windowregistry.h"

namespace core {

void registerAdminWindows()
{
    using windows::Kind;
    windows::registerAction(QStringLiteral("M_BackupDatabase"), [] {
        // Looked up when the command runs, not at registration. Without a host the backup still
        // runs, and its messages get a null parent.
        windows::Host *host = windows::host();
        backups::backupChosenBook(backupFolder(), QDateTime::currentDateTime(),
                                  host ? host->hostWidget() : nullptr);
    });
    windows::registerWindow(
        {QStringLiteral("File_Restoredatabase"), QStringLiteral("M_RestoreDatabase"), Kind::Dialog,
         [](QWidget *parent) { return new RestoreDatabaseDialog(backupFolder(), parent); }});
    windows::registerWindow({QStringLiteral("File_Right"), QStringLiteral("M_Right"), Kind::Dialog,
                             [](QWidget *parent) { return new RightsWindow(parent); }});
    windows::registerWindow({QStringLiteral("File_ChangePWS"), QStringLiteral("M_ChangePWS"),
                             Kind::Dialog,
                             [](QWidget *parent) { return new ChangeOwnPasswordDialog(parent); }});
}

} // namespace core
