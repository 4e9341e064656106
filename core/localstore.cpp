/*
 * Keeps one named SQLite connection to the local settings file and reads and writes its small
 * tables through it. Readers and writers reach the connection through db(), which opens it on
 * first need, so callers follow no fixed order of calls. Writes to 0000 go through one shared
 * routine that runs in a transaction, with the password protected before it gets there and opened
 * again on reading. Failures surface as sql::Error, except a password that can no longer be
 * opened, which is only flagged in the result. Building a new store uses a separate connection of
 * its own.
 */
#include "core/localstore.h"

#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "platform/protect.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace localstore {
namespace {

const char ConnectionName[] = "LocalStore";
// The store is always an SQLite file: its first row is the row of the lowest rowid.
const char FirstRow0000[] = "rowid = (SELECT MIN(rowid) FROM \"0000\")";

// Turns a protection failure into sql::Error, so callers handle one error type. The writers call
// it while building their arguments, before the transaction starts, so a failure here leaves the
// stored row as it was.
QString protectedPassword(const QString &password)
{
    try {
        return protect::protectValue(password);
    } catch (const protect::Error &e) {
        throw sql::Error(e.text());
    }
}

// The store cannot be read: which file, and what the user can do, before SQLite's own words.
sql::Error unreadable(const sql::Error &e)
{
    const QString file = QDir::toNativeSeparators(path());
    const QString original = e.original();
    // SQLite words a damaged file as "file is not a database" or "database disk image is
    // malformed"; other errors get the text about permissions below.
    if (original.contains(QLatin1String("not a database")) ||
        original.contains(QLatin1String("malformed"))) {
        return sql::Error(QStringLiteral("本机的连接设置文件%1已损坏, 不能读取. 请删除这个文件, "
                                         "然后重新启动本程序: 它会按安装时的样子重新建立这个文件, "
                                         "再在\"连接设置\"中重新输入服务器、帐号和密码.")
                              .arg(file) +
                          u'\n' + original);
    }
    return sql::Error(
        QStringLiteral("本机的连接设置文件%1不能打开. 请检查这个文件和它所在文件夹的权限.")
            .arg(file) +
        u'\n' + e.message());
}

// Writes the given columns of 0000 into its first row, adding the row when there is none and
// addRow is set; returns false when there is no row and none may be added.
bool writeFirstRow0000(const QStringList &columns, const QVariantList &values, bool addRow)
{
    const QSqlDatabase store = db();
    // The row count and the write it decides share one transaction.
    sql::Transaction transaction(store);
    const bool hasRow =
        sql::scalar(store, QStringLiteral("SELECT COUNT(*) FROM \"0000\"")).toInt() > 0;
    if (hasRow) {
        // Column names go into the statement as they are, so they must be fixed names from this
        // code; values are bound by position and must match the columns in order and number.
        // SQL_USER and SQL_PW give "SQL_USER = ?, SQL_PW = ?".
        QStringList sets;
        for (const QString &column : columns) {
            sets.append(column + QStringLiteral(" = ?"));
        }
        sql::exec(store,
                  QStringLiteral("UPDATE \"0000\" SET %1 WHERE %2")
                      .arg(sets.join(QStringLiteral(", ")), QLatin1String(FirstRow0000)),
                  values);
    } else if (addRow) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            marks.append(QStringLiteral("?"));
        }
        sql::exec(store,
                  QStringLiteral("INSERT INTO \"0000\" (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
    } else {
        // Nothing has been written at this point, so there is nothing to commit.
        return false;
    }
    transaction.commit();
    return true;
}

} // namespace

QString path()
{
    return paths::settingsFile(QLatin1String(FileName));
}

QString shippedPath()
{
    return paths::programFile(QLatin1String(FileName));
}

bool exists()
{
    return QFileInfo(path()).isFile();
}

void open()
{
    if (isOpen()) {
        return;
    }
    // SQLite would create a missing file as an empty database, so absence has to be caught before
    // opening.
    if (!exists()) {
        throw sql::Error(QStringLiteral("出错:文件%1未找到.").arg(path()));
    }
    // A connection already registered but closed is reused. The false argument keeps database()
    // from opening it by itself, so the open below is the one whose error is checked.
    QSqlDatabase store =
        QSqlDatabase::contains(QLatin1String(ConnectionName))
            ? QSqlDatabase::database(QLatin1String(ConnectionName), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(ConnectionName));
    store.setDatabaseName(path());
    try {
        if (!store.open()) {
            throw sql::Error(store.lastError());
        }
        // Waits up to 5000 ms for another process's lock before a statement fails as busy.
        sql::exec(store, QStringLiteral("PRAGMA busy_timeout = 5000"));
        // SQLite reads the file only now: a damaged one is told here, by its name.
        sql::exec(store, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const sql::Error &e) {
        // Qt expects no handle to be alive when a connection is removed, so this one is emptied
        // before close(). The next open() then registers the connection afresh.
        store = QSqlDatabase();
        close();
        throw unreadable(e);
    }
    // It keeps the protected password: this user's alone, as the key is.
    privatefiles::closeToOthers(path());
}

bool isOpen()
{
    return QSqlDatabase::contains(QLatin1String(ConnectionName)) &&
           QSqlDatabase::database(QLatin1String(ConnectionName), false).isOpen();
}

void close()
{
    if (QSqlDatabase::contains(QLatin1String(ConnectionName))) {
        // The temporary handle is gone at the end of this statement, before the removal that
        // follows.
        QSqlDatabase::database(QLatin1String(ConnectionName), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(ConnectionName));
    }
}

QSqlDatabase db()
{
    open();
    return QSqlDatabase::database(QLatin1String(ConnectionName), false);
}

std::optional<ConnectionSettings> connectionSettings()
{
    // The lowest rowid comes first, which is the same row that FirstRow0000 picks for updates.
    QSqlQuery row = sql::exec(db(), QStringLiteral("SELECT SQL_SERVER, SQL_USER, SQL_PW, "
                                                   "SQL_DATABASE FROM \"0000\" ORDER BY rowid"));
    if (!row.next()) {
        return std::nullopt;
    }
    ConnectionSettings settings;
    settings.server = row.value(0).toString();
    settings.user = row.value(1).toString();
    settings.database = row.value(3).toString();
    // Only the password is given up on failure; server, login and database are still returned.
    try {
        settings.password = protect::unprotectValue(row.value(2).toString());
    } catch (const protect::Error &) {
        // The key it was protected with is gone (the data folder cleared, another computer's
        // store): as good as no password; the start-up asks for it where one is needed.
        settings.passwordLost = true;
    }
    return settings;
}

void writeProgramLogin(const QString &user, const QString &password)
{
    if (!writeFirstRow0000({QStringLiteral("SQL_USER"), QStringLiteral("SQL_PW")},
                           {user, protectedPassword(password)}, false)) {
        throw sql::Error(QStringLiteral("本地设置表 0000 中没有记录"));
    }
}

void writeServerSettings(const QString &server, const QString &user, const QString &password)
{
    // With addRow set the routine returns true or throws, so the result needs no check.
    // SQL_DATABASE is not listed: an existing row keeps its database, an added one has none.
    writeFirstRow0000(
        {QStringLiteral("SQL_SERVER"), QStringLiteral("SQL_USER"), QStringLiteral("SQL_PW")},
        {server, user, protectedPassword(password)}, true);
}

void writeConnection(const QString &server, const QString &database, const QString &user,
                     const QString &password)
{
    writeFirstRow0000({QStringLiteral("SQL_SERVER"), QStringLiteral("SQL_DATABASE"),
                       QStringLiteral("SQL_USER"), QStringLiteral("SQL_PW")},
                      {server, database, user, protectedPassword(password)}, true);
}

QString firstRunFlag()
{
    QSqlQuery row = sql::exec(db(), QStringLiteral("SELECT N1 FROM \"0001\" ORDER BY rowid"));
    return row.next() ? row.value(0).toString() : QStringLiteral("0");
}

QString lastOperator()
{
    QSqlQuery row = sql::exec(db(), QStringLiteral("SELECT user_no FROM \"0009\" ORDER BY rowid"));
    return row.next() ? row.value(0).toString() : QString();
}

bool writeLastOperator(const QString &account)
{
    // On an empty table MIN(rowid) is NULL, which equals no rowid, so no row is affected and the
    // result is false.
    QSqlQuery update = sql::exec(db(),
                                 QStringLiteral("UPDATE \"0009\" SET user_no = ? "
                                                "WHERE rowid = (SELECT MIN(rowid) FROM \"0009\")"),
                                 {account});
    return update.numRowsAffected() > 0;
}

void createDelivered(const QString &file)
{
    // Works on the given file through its own connection, leaving the held-open store alone. The
    // tables must not exist there yet, since CREATE TABLE fails on an existing name.
    sql::ScopedConnection store(sql::SqliteFile{file});
    sql::Transaction transaction(store.db());
    // The row in 0000 is what lets writeProgramLogin succeed, and the one in 0009 lets
    // writeLastOperator store. 0001 gets no row, so firstRunFlag gives "0" on a new store.
    sql::runScript(
        store.db(),
        QStringLiteral("CREATE TABLE \"0000\" (SQL_SERVER TEXT, SQL_USER TEXT, SQL_PW TEXT, "
                       "SQL_DATABASE TEXT);"
                       "CREATE TABLE \"0001\" (N1 TEXT);"
                       "CREATE TABLE \"0009\" (user_no TEXT);"
                       "INSERT INTO \"0000\" (SQL_SERVER, SQL_USER, SQL_PW, SQL_DATABASE) "
                       "VALUES ('', '', '', '');"
                       "INSERT INTO \"0009\" (user_no) VALUES ('')"));
    transaction.commit();
}

} // namespace localstore
