/*
 * Ties the administration commands to their menu keys: the backup is a plain action, the other
 * three are dialogs made by a factory. The lambdas hold no folder; they call backupFolder() when
 * the command runs.
 */
#include "core/adminwindows.h"

#include "core/appsettings.h"
#include "core/backuprestore.h"
#include "core/file_right.h"
#include "core/operatordialogs.h"
#include "core/windowregistry.h"

namespace core {

void registerAdminWindows()
{
    using windows::Kind;
    windows::registerAction(QStringLiteral("M_BackupDatabase"), [] {
        windows::Host *host = windows::host();
        // Without a host the backup still runs, and its messages have no parent window. The time
        // is taken at the click and names the file.
        backups::backupChosenBook(backupFolder(), QDateTime::currentDateTime(),
                                  host ? host->hostWidget() : nullptr);
    });
    windows::registerWindow(
        {QStringLiteral("File_Restoredatabase"), QStringLiteral("M_RestoreDatabase"), Kind::Dialog,
         [](QWidget *parent) { return new File_Restoredatabase(backupFolder(), parent); }});
    windows::registerWindow({QStringLiteral("File_Right"), QStringLiteral("M_Right"), Kind::Dialog,
                             [](QWidget *parent) { return new File_Right(parent); }});
    windows::registerWindow({QStringLiteral("File_ChangePWS"), QStringLiteral("M_ChangePWS"),
                             Kind::Dialog,
                             [](QWidget *parent) { return new File_ChangePWS(parent); }});
}

} // namespace core
