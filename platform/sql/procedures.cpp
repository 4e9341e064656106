/*
 * Runs a named procedure held as a .sql resource. Its text is translated for the connection's
 * driver, split into statements and prepared on first use, then cached for every thread. The
 * public calls all go through runProcedure and differ in whether the last statement's rows are
 * read on demand and whether a SELECT is wrapped round it. Statements run in file order on one
 * connection, and the caller gets the last one's query.
 */
#include "platform/sql/sql.h"

#include "platform/sql/sql_internal.h"
#include "platform/sql/statementtext.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

namespace sql {
namespace {

struct Procedure
{
    QList<PreparedStatement> statements;
};

QString procedureFile(const QString &name)
{
    // Procedure names compare without case, as the book's other names do.
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> map;
        const QDir dir(QStringLiteral(":/book/procedures"));
        for (const QString &entry : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
            // The key drops the four characters of ".sql": "Stock.sql" is found as "stock",
            // whatever case the caller uses.
            map.insert(entry.chopped(4).toLower(), dir.filePath(entry));
        }
        return map;
    }();
    // An unknown name gives an empty path, which loadProcedure turns into an Error.
    return files.value(name.toLower());
}

Procedure loadProcedure(const QSqlDatabase &db, const QString &name)
{
    static QMutex mutex;
    static QHash<QString, Procedure> cache;
    // The driver is part of the key because the translated text depends on the connection.
    const QString key = db.driverName() + u'/' + name.toLower();
    // Held while the file is read and prepared, so two threads never load the same procedure
    // twice; callers get a copy, not a reference into the cache. A failure throws before the
    // insert, so nothing partial is kept.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    if (!isValidDatabaseName(name)) {
        throw Error(QStringLiteral("过程名不正确: %1").arg(name));
    }
    QFile file(procedureFile(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("找不到存储过程: %1").arg(name));
    }
    Procedure procedure;
    const QStringList statements =
        splitStatements(translate(db, QString::fromUtf8(file.readAll())));
    for (const QString &statement : statements) {
        procedure.statements.append(prepareProcedureStatement(statement));
    }
    cache.insert(key, procedure);
    return procedure;
}

QSqlQuery runProcedure(const QSqlDatabase &main, const QString &name, const QVariantList &args,
                       bool onDemand, const QString &overSelect = {}, const QString &overTail = {},
                       Reading reading = Reading::OnDemand)
{
    // A list's procedure runs whole where its rows are read; one of several statements on a
    // reader of its own, since its first statements would end the lists read beside it.
    const Procedure procedure = loadProcedure(main, name);
    const QSqlDatabase db = !onDemand || inTransaction(main)   ? main
                            : procedure.statements.size() == 1 ? listReaderFor(main, reading)
                                                               : readerFor(main);
    QSqlQuery last(db);
    for (qsizetype s = 0; s < procedure.statements.size(); ++s) {
        const PreparedStatement &statement = procedure.statements.at(s);
        QVariantList params;
        if (statement.argIndexes.isEmpty()) {
            params = args;
        } else {
            // Picks arguments by zero-based position, repeats allowed: indexes 1, 0, 1 over (a, b)
            // bind b, a, b.
            for (int index : statement.argIndexes) {
                if (index < 0 || index >= args.size()) {
                    throw Error(QStringLiteral("存储过程 %1 的参数个数不对").arg(name));
                }
                params.append(args.at(index));
            }
        }
        const bool isLast = s + 1 == procedure.statements.size();
        // With "SUM(x)" and an empty tail the last statement becomes SELECT SUM(x) FROM (...)
        // norlo_rows. Its parameters stay as they were, so the added text must bring no marks of
        // its own. A tail without a select is ignored.
        const QString text = isLast && !overSelect.isEmpty()
                                 ? QStringLiteral("SELECT %1 FROM (%2) norlo_rows %3")
                                       .arg(overSelect, statement.text, overTail)
                                 : statement.text;
        // Earlier statements run through exec even for a list; only the last may open a cursor.
        last = onDemand && isLast ? openRowsOn(db, text, params, reading) : exec(db, text, params);
    }
    return last;
}

} // namespace

QSqlQuery callProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args)
{
    return runProcedure(db, name, args, false);
}

QSqlQuery callListProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args,
                            Reading reading)
{
    return runProcedure(db, name, args, true, {}, {}, reading);
}

QSqlQuery callProcedureOver(const QSqlDatabase &db, const QString &name, const QVariantList &args,
                            const QString &select, const QString &tail)
{
    return runProcedure(db, name, args, false, select, tail);
}

QSqlQuery callListProcedureOver(const QSqlDatabase &db, const QString &name,
                                const QVariantList &args, const QString &select,
                                const QString &tail)
{
    return runProcedure(db, name, args, true, select, tail);
}

} // namespace sql
