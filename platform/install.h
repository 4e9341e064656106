// Settings of the installation (install.ini in the program folder, section Install): the
// built-in super user and the program's database login. They ship with the installation and
// are never written into the code.
#pragma once

#include <QString>

QString installIniPath();

QString superUserAccount();
// The account matches exactly (case counts) and the password by the password rule. Without a
// configured account and password the super user never matches: it can never be signed in
// with an empty password.
bool isSuperUser(const QString &account, const QString &password);

QString programLogin();
// Clear text, or a protected value opened with this computer's key.
QString programPassword();
