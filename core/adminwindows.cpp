#include "core/adminwindows.h"

#include "core/backuprestore.h"
#include "core/file_right.h"
#include "core/operatordialogs.h"
#include "core/windowregistry.h"

namespace core {

void registerAdminWindows(std::function<QString()> backupFolder)
{
    using windows::Kind;
    // A command without a window: the registry runs it and shows nothing.
    windows::registerWindow({QStringLiteral("M_BackupDatabase"), QStringLiteral("M_BackupDatabase"),
                             Kind::Dialog, [backupFolder](QWidget *parent) -> QWidget * {
                                 backups::backupChosenBook(backupFolder(),
                                                           QDateTime::currentDateTime(), parent);
                                 return nullptr;
                             }});
    windows::registerWindow({QStringLiteral("File_Restoredatabase"),
                             QStringLiteral("M_RestoreDatabase"), Kind::Dialog,
                             [backupFolder](QWidget *parent) {
                                 return new File_Restoredatabase(backupFolder(), parent);
                             }});
    windows::registerWindow({QStringLiteral("File_Right"), QStringLiteral("M_Right"), Kind::Dialog,
                             [](QWidget *parent) { return new File_Right(parent); }});
    windows::registerWindow({QStringLiteral("File_ChangePWS"), QStringLiteral("M_ChangePWS"),
                             Kind::Dialog,
                             [](QWidget *parent) { return new File_ChangePWS(parent); }});
}

} // namespace core
