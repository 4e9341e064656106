// The local settings store LOCAL.dvt: server, login and password (table 0000), the first-run
// flag (0001) and the last operator (0009). An SQLite file whose fields are all text; opened
// once at start-up and held open. The program reads and writes the user's copy in the
// configuration folder, made from the program folder's shipped store on first use.
#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;

namespace localstore {

inline constexpr const char *FileName = "LOCAL.dvt";

// The user's copy (made on first use when the program folder ships the store).
QString path();
// The store the program folder ships.
QString shippedPath();
bool exists();

// Opens the store and holds it open; throws sql::Error (also for a missing file: the store is
// delivered with the installation, never made here).
void open();
bool isOpen();
void close();
// The open store, opened first when needed.
QSqlDatabase db();

struct ConnectionSettings
{
    QString server;
    QString user;
    QString password; // clear text in memory; protected at rest
    QString database;
    bool passwordLost = false; // stored, but this computer's key no longer opens it
};

// The first row of 0000 with the password opened, or nothing when the table has no row.
std::optional<ConnectionSettings> connectionSettings();
// Login and password into the first row of 0000; throws sql::Error when the table has no row.
void writeProgramLogin(const QString &user, const QString &password);
// Server, login and password into the first row of 0000 (the row is added when there is none).
void writeServerSettings(const QString &server, const QString &user, const QString &password);
// Server, database, login and password after a connection succeeded: the first row of 0000,
// added when the table is empty.
void writeConnection(const QString &server, const QString &database, const QString &user,
                     const QString &password);

// N1 of the first row of 0001, or "0" when the table has no row.
QString firstRunFlag();

// user_no of the first row of 0009 (empty when none).
QString lastOperator();
// Writes user_no of the first row; false, with nothing stored, when the table has no row.
bool writeLastOperator(const QString &account);

// Makes the store as an installation delivers it: one empty row in 0000 and one in 0009.
void createDelivered(const QString &file);

} // namespace localstore
