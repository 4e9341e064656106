/*
 * Looks up the installation's sign-in settings through one helper; nothing is cached, so each call
 * reads install.ini again and an edit takes effect at the next call.
 */
#include "platform/install.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/protect.h"

#include <QVariant>

namespace {
QString setting(const char *key)
{
    return readIniValue(QStringLiteral("Install"), QLatin1String(key), installIniPath());
}
} // namespace

QString installIniPath()
{
    return paths::programFile(QStringLiteral("install.ini"));
}

QString superUserAccount()
{
    return setting("SuperUser");
}

bool isSuperUser(const QString &account, const QString &password)
{
    const QString superUser = superUserAccount();
    const QString stored = setting("SuperPassword");
    // A missing file, section or key reads as an empty text, so it ends here before any password
    // is compared.
    if (superUser.isEmpty() || stored.isEmpty() || account != superUser) {
        return false;
    }
    return protect::passwordMatches(password, stored);
}

QString programLogin()
{
    return setting("ProgramLogin");
}

QString programPassword()
{
    return protect::unprotectValue(setting("ProgramPassword"));
}
