// The database server of the connection settings and the one connection to the chosen book.
#pragma once

#include "book/book.h"

#include <QString>

namespace connection {

// Makes the server of a connection setting the one every connection of the process uses:
// an empty setting is this computer's default (README: the forms of the setting). A login
// given becomes the one a server engine's connections use; without one they keep theirs.
// Throws sql::Error for a setting that names no server.
void useServer(const QString &server, const QString &user = {}, const QString &password = {});
// Tests: the engine they set stands for this setting (useServer keeps it).
void setAppliedServer(const QString &server);

// Opens MainConnection to the book on that server and brings the book up to date, telling
// progress how far an upgrade has come. The login and password serve a server engine; the
// embedded engine has no logins. Throws sql::Error.
void openMainConnection(const QString &server, const QString &user, const QString &password,
                        const QString &database, const book::UpgradeProgress &progress = {});

// The folder that holds the databases of the current server, ending in '/'; empty when the
// server keeps it to itself.
QString databaseFolder();

} // namespace connection
