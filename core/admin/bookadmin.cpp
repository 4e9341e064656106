#include "core/admin/bookadmin.h"

#include "book/book.h"
#include "core/booklist.h"
#include "core/servertasks.h"
#include "platform/protect.h"
#include "platform/sql/engine.h"

namespace bookadmin {

QStringList administrators()
{
    book::SystemConnection cordel;
    QSqlQuery q = sql::exec(cordel.db(), QStringLiteral("SELECT T1 FROM T0001"));
    QStringList accounts;
    while (q.next()) {
        accounts.append(q.value(0).toString());
    }
    return accounts;
}

Gate checkAdministrator(const QString &account, const QString &password)
{
    book::SystemConnection cordel;
    QSqlQuery q = sql::exec(cordel.db(), QStringLiteral("SELECT T2 FROM T0001 WHERE T1 = ?"),
                            {account.trimmed()});
    if (!q.next()) {
        return Gate::UnknownAccount;
    }
    return protect::passwordMatches(password, q.value(0)) ? Gate::Passed : Gate::WrongPassword;
}

bool setAdministratorPassword(const QString &account, const QString &password)
{
    book::SystemConnection cordel;
    return sql::exec(cordel.db(), QStringLiteral("UPDATE T0001 SET T2 = ? WHERE T1 = ?"),
                     {protect::hashPassword(password), account.trimmed()})
               .numRowsAffected() > 0;
}

bool isValidCode(const QString &code)
{
    static_assert(MaxCodeLength + 1 == sql::MaxDatabaseNameLength);
    return code.size() <= MaxCodeLength && sql::isValidDatabaseName(QStringLiteral("D") + code);
}

Added addBook(const QString &backupFile, const NewBook &b, QString *error)
{
    const QString database = QStringLiteral("D") + b.code.trimmed();
    // Listed by the task that makes it, under the name's lock: a book that cannot be listed is
    // dropped again, and one a stopped program left unlisted is found by the next start.
    QString listingError;
    *error = restoreDatabase(
        backupFile, database, b.folder.trimmed(), 1, false,
        [&](const QString &made) {
            try {
                booklist::add(
                    {QString(), made, b.name.trimmed(), b.folder.trimmed(), b.remark.trimmed()});
            } catch (const sql::Error &e) {
                listingError = e.message();
                throw;
            }
        },
        // Part of the book made, before it takes its name.
        [&b](const QSqlDatabase &book) {
            if (b.prepare) {
                b.prepare(book);
                sql::reachedStep(QStringLiteral("prepared"));
            }
        },
        b.progress);
    if (!listingError.isEmpty()) {
        *error = listingError;
        return Added::ListingFailed;
    }
    return error->isEmpty() ? Added::Yes : Added::RestoreFailed;
}

void finishInterruptedAdds()
{
    sql::engine().recoverUnlisted([](const QString &database) {
        book::SystemConnection cordel;
        return !sql::scalar(cordel.db(), QStringLiteral("SELECT 1 FROM T0009 WHERE T1 = ?"),
                            {database})
                    .isNull();
    });
}

QString deleteBook(const QString &database)
{
    if (database.compare(QLatin1String(book::SystemDatabase), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("系统数据库不能删除");
    }
    try {
        // Marked, taken off the list, then dropped: a program stopped at any step leaves the
        // book listed with its database (the next start takes the mark away) or unlisted and
        // marked (the next start drops it), never listed without one.
        book::SystemConnection cordel;
        sql::Engine &engine = sql::engine();
        const bool exists = engine.exists(database);
        QList<booklist::Book> rows;
        {
            QSqlQuery q = sql::exec(cordel.db(),
                                    QStringLiteral("SELECT T1, T2, t3, t4 FROM T0009 WHERE T1 = ?"),
                                    {database});
            while (q.next()) {
                rows.append({QString(), q.value(0).toString(), q.value(1).toString(),
                             q.value(2).toString(), q.value(3).toString()});
            }
        }
        if (exists) {
            engine.markUnlisted(database);
            sql::reachedStep(QStringLiteral("marked"));
        }
        sql::exec(cordel.db(), QStringLiteral("DELETE FROM T0009 WHERE T1 = ?"), {database});
        sql::reachedStep(QStringLiteral("unlisted"));
        if (!exists) {
            return {};
        }
        try {
            engine.drop(database);
        } catch (const sql::Error &e) {
            // Not dropped: listed again as it was.
            for (const booklist::Book &row : std::as_const(rows)) {
                booklist::add(row);
            }
            engine.markUnlisted(database, false);
            if (e.kind() != sql::Error::Kind::InUse) {
                throw;
            }
            // Its operators would go on saving into nothing: the book stays, and listed.
            return QStringLiteral("该套帐正在被其他用户使用, 不能删除. "
                                  "请等他们都退出该套帐后再删除.\n") +
                   e.original();
        }
        if (engine.exists(database)) {
            return QStringLiteral("数据库 %1 仍然存在").arg(database);
        }
        sql::reachedStep(QStringLiteral("dropped"));
    } catch (const sql::Error &e) {
        return e.message();
    }
    return {};
}

} // namespace bookadmin
