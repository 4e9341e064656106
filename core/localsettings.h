// The local settings store LOCAL.dvt of the program folder as the start-up road uses it.
#pragma once

#include <QString>

struct Session;

namespace localsettings {

// Opens the store, held open for the life of the process. Throws on failure.
void open();
// N1 of the first row of 0001, or "0" when the table has no row.
QString firstRunFlag();
// Server, login and (unprotected) password of the first row of 0000 into the session.
void readConnection(Session &s);
// Server, login, protected password (and the database, when given) into the first row of
// 0000, added when the table is empty. Throws on failure.
void storeConnection(const QString &server, const QString &user, const QString &password,
                     const QString &database = QString());
// The last operator (0009); empty on any error.
QString lastOperator();
// Records the last operator in the first row of 0009; errors pass unnoticed, and nothing is
// stored when the table has no row.
void storeLastOperator(const QString &account);

} // namespace localsettings
