// Stand-ins for the account-book engine's server tasks and connections until it lands.
#pragma once

#include <QString>

bool IsSqlServiceRunning();
void StartSqlService();
void EnsureProgramLogin();
QString RestoreDatabase(const QString &file, const QString &database, const QString &folder,
                        int fileNumber, bool replace);

namespace localsettings {
bool databaseExists(const QString &database);
bool openMainConnection(const QString &server, const QString &user, const QString &password,
                        const QString &database, QString *error);
} // namespace localsettings
