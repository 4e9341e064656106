// The first start on a server (or on the embedded engine's data folder): the system database
// and the demonstration book. Each step looks at what is there and finishes it, so that a start
// stopped at any moment (a kill, a power cut) is completed by the next one. Which server the
// program's login was prepared for is kept with the login flag, so a computer moved to another
// server prepares that one too.
#pragma once

#include <QString>

namespace firststart {

// The login flag (system.ini, SYSTEM/Crun) holds for this server: set there by a start that
// prepared the program's login on it (SYSTEM/CrunServer names the server).
bool loginPrepared(int loginFlag, const QString &server);
void setLoginPrepared(const QString &server);

enum class Result {
    Done,
    SystemFailed, // the system database could not be made: "内置套帐建立失败!"
    SampleFailed, // the demonstration book could not be made: "套帐建立失败!"
};

// Makes the system database when the server has none, then the demonstration book when the
// system database says it is still to be made. A database of the demonstration book's name
// that was there before is left untouched and not listed. Throws sql::Error.
Result prepareServer();

} // namespace firststart
