/*
 * Reads and writes operators and their rights through whatever connection the caller passes, so
 * the same functions serve the main book and one just created. Lookups share SelectOperator and
 * readOperator(). Both ways of adding an operator go through insertOperator(), which takes the
 * lock, the id, the row and the rights in a fixed order. Rights are strings of digits, one string
 * per operator and menu entry, and the changes spanning several statements commit only at their
 * end.
 */
#include "core/admin/operators.h"

#include "core/numbering.h"
#include "core/session.h"
#include "platform/protect.h"
#include "platform/sql/sql.h"

#include <QDateTime>

#include <functional>

namespace operators {
namespace {

// readOperator() takes these columns by position, so a change of their order or number has to be
// made there as well.
const QString SelectOperator =
    QStringLiteral("SELECT user_id, user_no, user_name, user_remark, User_IsChangePW, User_IsFalse "
                   "FROM T001_UserInfo");

// Only the value 1 sets a flag. A NULL converts to 0 and so reads as not set.
Operator readOperator(const QSqlQuery &q)
{
    return {q.value(0).toInt(),    q.value(1).toString().trimmed(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toInt() == 1,         q.value(5).toInt() == 1};
}

// Turns an empty result into nullopt and otherwise reads just the first row, which suits lookups
// by id or account.
std::optional<Operator> first(QSqlQuery q)
{
    if (!q.next()) {
        return std::nullopt;
    }
    return readOperator(q);
}

// Runs the rights procedure for one operator and keeps the rows whose tree code passes the test,
// in the order the procedure returns them. groups() and entries() differ only in that test. The
// rights string is column 4; column 3 is skipped.
QList<RightsEntry> rightsRows(const QSqlDatabase &db, int id,
                              const std::function<bool(const QString &keys)> &take)
{
    QSqlQuery q = sql::callProcedure(db, QStringLiteral("P001_UserRights"), {id});
    QList<RightsEntry> rows;
    while (q.next()) {
        RightsEntry e{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                      q.value(2).toString().trimmed(), q.value(4).toString()};
        if (take(e.menuKeys)) {
            rows.append(e);
        }
    }
    return rows;
}

} // namespace

QList<Operator> list(const QSqlDatabase &db)
{
    QSqlQuery q = sql::exec(db, SelectOperator + QStringLiteral(" ORDER BY user_id"));
    QList<Operator> all;
    while (q.next()) {
        all.append(readOperator(q));
    }
    return all;
}

std::optional<Operator> find(const QSqlDatabase &db, int id)
{
    return first(sql::exec(db, SelectOperator + QStringLiteral(" WHERE user_id = ?"), {id}));
}

std::optional<Operator> findByAccount(const QSqlDatabase &db, const QString &account)
{
    return first(
        sql::exec(db, SelectOperator + QStringLiteral(" WHERE user_no = ?"), {account.trimmed()}));
}

bool accountExists(const QSqlDatabase &db, const QString &account)
{
    return findByAccount(db, account).has_value();
}

namespace {

std::optional<int> insertOperator(const QSqlDatabase &db, const Operator &op,
                                  const QString &password, const QString &rights,
                                  const QString &stampUser)
{
    // The slow hash before the write lock: the others saving meanwhile need not wait for it.
    const QString hash = protect::hashPassword(password);
    sql::Transaction transaction(db);
    // The account is looked up under the lock that takes the id, so that of two administrators
    // adding it at once the second sees the first one's row.
    sql::lockForAllocation(db, QStringLiteral("T001_UserInfo"));
    if (accountExists(db, op.account)) {
        // Leaves before commit(), with nothing written yet.
        return std::nullopt;
    }
    // The id is taken under the same lock as the account check, so another addition that uses this
    // lock cannot get the same number.
    const int id = int(nextId(db, QStringLiteral("T001_UserInfo"), QStringLiteral("user_id")));
    try {
        sql::exec(
            db,
            QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name, user_remark, "
                           "User_Password, User_IsChangePW, User_IsFalse, Upd_User, Upd_Date) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, op.account.trimmed(), op.name, op.remark, hash, op.mayNotChangePassword ? 1 : 0,
             op.disabled ? 1 : 0, stampUser, QDateTime::currentDateTime()});
    } catch (const sql::Error &e) {
        // Gives the caller the same answer as the check above, while other database errors pass on
        // unchanged.
        if (e.kind() == sql::Error::Kind::Duplicate) {
            return std::nullopt; // the account's unique key: taken after all
        }
        throw;
    }
    // The rights rows have to exist before the UPDATE below, which changes rows but creates none.
    fillMissingRights(db, id);
    // The rows just filled in already hold the string of zeros, so a plain operator needs no
    // second statement. For an administrator one UPDATE without a menu key covers the whole set of
    // rows.
    if (rights != QLatin1String(NoRights)) {
        sql::exec(db, QStringLiteral("UPDATE T001_Right SET right_str = ? WHERE user_id = ?"),
                  {rights, id});
    }
    transaction.commit();
    return id;
}

} // namespace

std::optional<int> add(const QSqlDatabase &db, const Operator &op, const QString &password)
{
    // The stamp names the user signed in to this program, unlike addAdministrator(), which uses
    // the new operator's own name.
    return insertOperator(db, op, password, QLatin1String(NoRights), session().currentUserName);
}

std::optional<int> addAdministrator(const QSqlDatabase &db, const Operator &op,
                                    const QString &password)
{
    return insertOperator(db, op, password, QLatin1String(EveryRight), op.name);
}

bool update(const QSqlDatabase &db, const Operator &op)
{
    // The row count tells whether the operator still exists: zero means that no row has this id.
    return sql::exec(
               db,
               QStringLiteral("UPDATE T001_UserInfo SET user_name = ?, user_remark = ?, "
                              "User_IsChangePW = ?, User_IsFalse = ?, Upd_User = ?, Upd_Date = ? "
                              "WHERE user_id = ?"),
               {op.name, op.remark, op.mayNotChangePassword ? 1 : 0, op.disabled ? 1 : 0,
                session().currentUserName, QDateTime::currentDateTime(), op.id})
               .numRowsAffected() > 0;
}

bool setPassword(const QSqlDatabase &db, int id, const QString &password, bool stamp)
{
    // Both statements store the same hash; stamp decides only whether the user and time of the
    // change are written with it.
    const QString hash = protect::hashPassword(password);
    QSqlQuery q =
        stamp ? sql::exec(db,
                          QStringLiteral("UPDATE T001_UserInfo SET User_Password = ?, "
                                         "Upd_User = ?, Upd_Date = ? WHERE user_id = ?"),
                          {hash, session().currentUserName, QDateTime::currentDateTime(), id})
              : sql::exec(db,
                          QStringLiteral("UPDATE T001_UserInfo SET User_Password = ? "
                                         "WHERE user_id = ?"),
                          {hash, id});
    return q.numRowsAffected() > 0;
}

bool passwordMatches(const QSqlDatabase &db, int id, const QString &typed)
{
    QSqlQuery q = sql::exec(
        db, QStringLiteral("SELECT User_Password FROM T001_UserInfo WHERE user_id = ?"), {id});
    // An unknown id yields no row and therefore false, the same result as a wrong password.
    return q.next() && protect::passwordMatches(typed, q.value(0));
}

void remove(const QSqlDatabase &db, int id)
{
    // One transaction covers both deletes, so a failure of the second cannot leave an operator
    // stripped of its rights rows.
    sql::Transaction transaction(db);
    sql::exec(db, QStringLiteral("DELETE FROM T001_Right WHERE user_id = ?"), {id});
    sql::exec(db, QStringLiteral("DELETE FROM T001_UserInfo WHERE user_id = ?"), {id});
    transaction.commit();
}

void fillMissingRights(const QSqlDatabase &db, int id)
{
    sql::callProcedure(db, QStringLiteral("P001_UserRightsFill"), {id});
}

QList<RightsEntry> groups(const QSqlDatabase &db, int id)
{
    // A code such as 0102 has four characters and is kept; 010203 has six and belongs to
    // entries().
    return rightsRows(db, id, [](const QString &keys) { return keys.size() == 4; });
}

QList<RightsEntry> entries(const QSqlDatabase &db, int id, const QString &groupCode)
{
    return rightsRows(db, id, [&](const QString &keys) {
        // For the group 0102 the code 010203 passes, while 010301 fails on the prefix and 0102
        // itself on the length. Every string starts with an empty groupCode, so then the length
        // alone decides.
        return keys.size() > 4 && keys.startsWith(groupCode, Qt::CaseInsensitive);
    });
}

void saveRights(const QSqlDatabase &db, int id, const QList<QPair<QString, QString>> &rights)
{
    sql::Transaction transaction(db);
    // A key without a rights row for this operator changes nothing and raises no error. A
    // statement that throws leaves the loop before commit(), so the strings are not saved in part.
    for (const auto &[menuKey, rightsString] : rights) {
        sql::exec(db,
                  QStringLiteral("UPDATE T001_Right SET right_str = ? WHERE user_id = ? AND "
                                 "Menu_id = ?"),
                  {rightsString, id, menuKey});
    }
    transaction.commit();
}

} // namespace operators
