// The account books' administration behind the chooser's buttons: the administrators' gate,
// creating a book from a backup, deleting one and changing an administrator's password.
// Administrators are rows of T0001 of the system database (and the installation's built-in super
// user), independent of the operators of the books.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

namespace bookadmin {

enum class Gate { Passed, UnknownAccount, WrongPassword };

// The accounts of T0001 in the order read. Throws sql::Error.
QStringList administrators();
// The T0001 row of the account (trimmed) and its password by the password rule. Throws
// sql::Error.
Gate checkAdministrator(const QString &account, const QString &password);
// Stores the password hashed; false when the account has no T0001 row. Throws sql::Error.
bool setAdministratorPassword(const QString &account, const QString &password);

// "D" + the code makes a database name: letters, digits and underscore, as long as a server
// allows with the work suffixes.
inline constexpr int MaxCodeLength = 58; // sql::MaxDatabaseNameLength less the "D"
bool isValidCode(const QString &code);

struct NewBook
{
    QString code;   // the database is "D" + code
    QString name;   // display name
    QString folder; // where the book's file goes
    QString remark;
    // Run on the book made, checked, before it takes its name (its administrator); what it
    // throws leaves no book behind.
    std::function<void(const QSqlDatabase &book)> prepare = {};
    // Told how far the making has come, where it tells (an import onto the server).
    std::function<void(int done, int steps, double within)> progress = {};
};

enum class Added { Yes, RestoreFailed, ListingFailed };

// Restores the backup as a new book ("D" + code, never over an existing database) and lists
// it in T0009, under the name's lock. A backup that is no account book is refused before the
// book is made; the restored book is dropped again when it cannot be listed. The error's
// description goes into *error.
Added addBook(const QString &backupFile, const NewBook &book, QString *error);

// Every start: a book an add made or a delete marked, that a stopped program left unlisted, is
// listed after all when the list has it, else dropped (the add had not ended, its backup is
// still there; the delete had taken it off the list). Throws
// sql::Error when the server cannot be reached.
void finishInterruptedAdds();

// Takes the book's T0009 rows away and drops its database; a stopped program's next start
// (finishInterruptedAdds) finishes or undoes it. Returns an empty text or the error's
// description (the book then stays listed).
QString deleteBook(const QString &database);

} // namespace bookadmin
