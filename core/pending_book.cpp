// Stand-ins until the account-book engine lands.
#include "core/pending_book.h"
#include "core/booklist.h"
#include "core/localsettings.h"
#include "core/session.h"
#include <QVariant>
namespace localsettings {
void open() {}
QString firstRunFlag()
{
    return "1";
}
void readConnection(Session &) {}
void storeConnection(const QString &, const QString &, const QString &, const QString &) {}
QString lastOperator()
{
    return {};
}
void storeLastOperator(const QString &) {}
bool databaseExists(const QString &)
{
    return true;
}
// Reports success without touching the error string, so callers must have given it a usable value
// themselves.
bool openMainConnection(const QString &, const QString &, const QString &, const QString &,
                        QString *)
{
    return true;
}
} // namespace localsettings
namespace booklist {
QList<Book> read()
{
    return {{"1", "Dnorlo_Sample", "演示套帐", "/", "演示"}};
}
void add(const Book &) {}
} // namespace booklist
bool IsSqlServiceRunning()
{
    return true;
}
void StartSqlService() {}
void EnsureProgramLogin() {}
QString RestoreDatabase(const QString &, const QString &, const QString &, int, bool)
{
    return {};
}
#include "platform/sql/sql.h"
namespace sql {
// Looks the connection up by name at each call. Qt opens it on the way if it is closed, and the
// returned object is a handle to the same connection, not a second one.
QSqlDatabase mainConnection()
{
    return QSqlDatabase::database(MainConnection);
}
// Values are bound by position: the first entry of params fills the first ? and so on. The
// returned query stands before its first row, so call next() before reading.
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    QSqlQuery q(db);
    q.prepare(statement);
    for (const QVariant &v : params) {
        q.addBindValue(v);
    }
    q.exec();
    return q;
}
} // namespace sql
