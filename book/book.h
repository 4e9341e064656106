// The account book and the system database as SQL text: ordered migration scripts
// (book/schema/NNNN_*.sql for a book, book/system/NNNN_*.sql for the system database), one file
// per procedure (book/procedures/NAME.sql, run by sql::callProcedure) and the sample rows of
// the demonstration book (book/seed/). A database records its schema version and is brought
// up to date when it is opened.
//
// Adding a table or view: a new book/schema/NNNN_what.sql numbered after the last one. A
// script that has shipped is never edited, since books made with it would not see the change.
// Adding a procedure: book/procedures/NAME.sql, arguments written :1, :2 ... The code tables'
// procedures P001_<noun>List and P001_<noun>Find are made by the build, one pair per row of
// book/codetables/members.tsv, from list.sql.in and find.sql.in there. A document kind is a
// row of book/kinds/kinds.cmake: the build makes its list and find procedures and its branches
// of the union views (stock and money movements, payables, receivables, a partner's goods
// lines) from it; those views are made again in a book after any script and whenever their
// text changed, so no script restates them. Adding sample
// rows: book/seed/NNNN_what.sql. The files are found by name; no build file changes. SQL text
// is plain SQL that both engines accept; column types that differ are written as tokens
// ({ci_text} for keys that compare without case, {datetime}, {date}, {blob}, {auto_id}).
#pragma once

#include "platform/sql/engine.h"
#include "platform/sql/sql.h"

#include <functional>

namespace book {

inline constexpr const char *SystemDatabase = "cordel";
inline constexpr const char *SampleDatabase = "Dnorlo_Sample";

// Template backups in the program folder.
inline constexpr const char *SystemTemplate = "cordel.bak";
inline constexpr const char *EmptyBookTemplate = "norlobak.bak";
inline constexpr const char *SampleBookTemplate = "norlobaks.bak";

enum class Schema { Book, System };

// Version of the newest migration script of a schema.
int latestVersion(Schema schema);
// Version recorded in the database; 0 for an empty database. Throws Error for a database that
// holds tables but no version record (it is not one of ours).
int schemaVersion(const QSqlDatabase &db, Schema schema);
// A database a newer program has brought on: this computer's program must be upgraded; the
// database is left as it is.
class NewerSchema : public sql::Error
{
public:
    NewerSchema();
};

// How far an upgrade has come, for a window to show it (this layer shows nothing). Told only
// when the database has scripts to take, on the thread that upgrades: done 0 of steps before
// the upgrade's first statement, then done 1 to steps as each step ends. The steps are the
// scripts and, for a book brought to the newest version, the making of its views and the
// tasks the scripts left to run (all of an upgrade that an earlier opening left there). A long
// step tells how far it has come now and then (`within`, from 0 to 1, of the step after `done`):
// the walk of the stock ledger, goods by goods.
// While an upgrade tells a progress, a statement of seconds on the embedded engine keeps the
// windows painted, as an awaited server call does (sql::KeepWindowsPainted).
using UpgradeProgress = std::function<void(int done, int steps, double within)>;

// Runs the scripts newer than the database's version, up to upTo (-1: the newest), all in one
// transaction, telling progress how far it has come. Throws Error, NewerSchema for a database
// of a newer program (nothing of it changed).
void migrate(const QSqlDatabase &db, Schema schema, int upTo = -1,
             const UpgradeProgress &progress = {});

// Whether opening the book will upgrade it: a script it has not run, or a task an upgrade left.
bool needsUpgrade(const QSqlDatabase &db);

// Opens (or reopens) a connection to an account book of the current engine and brings the
// book up to date, telling progress how far the upgrade has come. The chosen book:
// openBook(session().currentDatabase).
QSqlDatabase openBook(const QString &database,
                      const QString &connectionName = QLatin1String(sql::MainConnection),
                      const UpgradeProgress &progress = {});

// A connection to the system database for one task, brought up to date.
class SystemConnection : public sql::ScopedConnection
{
public:
    SystemConnection();
};

// Puts the backup in file into database of engine, as Engine::restore does, and checks it
// before it takes the name: a backup of the system database goes only into the system
// database, a book's only into a book, and over an existing book only a backup of that same
// book (by its identity); the restored database is brought up to date, and a new book is given
// an identity of its own. A backup of the embedded engine (the template backups among them)
// goes onto another engine as a new database: the schema of the backup's version is built,
// then its rows are copied table by table, all in one transaction; nothing is left of the
// database when that fails. Throws Error, with a clear message for a file that is no backup of
// this system or of this book. A new database is listed by list (Engine::restore). Once it
// passes, prepare (when given) runs on it too, before it takes its name (a new book's
// administrator). An import from an embedded backup tells `progress` how far it has come: its
// steps are the backup's check, the making of the schema of its version, the copy of its rows
// (a long step, told by the rows copied of all) and the book brought up to date (told by the
// steps of its upgrade, as within).
void restoreBackup(sql::Engine &engine, const QString &file, const QString &database,
                   const QString &folder, bool replace, const sql::Listing &list = {},
                   const sql::Prepare &prepare = {}, const UpgradeProgress &progress = {});

// Backs a database up into file (over an existing file only with replace); a book is given
// its identity first, so that its backups carry it.
void backupDatabase(sql::Engine &engine, const QString &database, const QString &file,
                    bool replace);

// The book's identity; empty for a book that has none yet (made by an older build).
QString bookIdentity(const QSqlDatabase &db);
// The book's identity, given one first when it has none.
QString ensureBookIdentity(const QSqlDatabase &db);

// Builds cordel.bak, norlobak.bak and norlobaks.bak into folder, working in temporary
// databases of engine.
void buildTemplates(sql::Engine &engine, const QString &folder);

} // namespace book
