#include "core/startup/operatorsignin.h"

#include "book/book.h"

#include "core/localstore.h"
#include "core/session.h"
#include "platform/install.h"
#include "platform/protect.h"
#include "platform/sql/sql.h"

namespace signin {

std::optional<Operator> findOperator(const QString &account)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            QStringLiteral("SELECT user_id, user_no, user_name, User_Password, "
                                           "User_IsFalse FROM T001_UserInfo WHERE user_no = ?"),
                            {account});
    if (!q.next()) {
        return std::nullopt;
    }
    Operator op;
    op.id = q.value(0).toInt();
    op.no = q.value(1).toString().trimmed();
    op.name = q.value(2).toString().trimmed();
    op.password = q.value(3);
    op.disabled = q.value(4).toInt() == 1;
    return op;
}

namespace {

// A sign-in works in the book as it is now, though another computer restored it since the
// connection was opened: the writes it refused until now go into this one.
void holdTheBook()
{
    const QSqlDatabase main = sql::mainConnection();
    if (main.isOpen()) {
        sql::holdBook(main);
    }
}

} // namespace

Result signIn(const QString &account, const QString &password)
{
    Session &s = session();
    if (isSuperUser(account, password)) {
        s.currentUserNo = account;
        s.currentUserName = QStringLiteral("超级管理员");
        s.currentUserId = 0;
        holdTheBook();
        return Result::SignedIn;
    }
    // Accounts are stored trimmed, so they are looked up trimmed.
    const QString typed = account.trimmed();
    if (typed.isEmpty()) {
        return Result::EmptyAccount;
    }
    std::optional<Operator> op;
    try {
        op = findOperator(typed);
    } catch (const sql::Error &e) {
        if (e.kind() != sql::Error::Kind::Replaced) {
            throw;
        }
        // Another computer restored the book since it was opened: a sign-in opens it anew,
        // brought up to date as an opened book is.
        holdTheBook();
        book::migrate(sql::mainConnection(), book::Schema::Book);
        op = findOperator(typed);
    }
    if (!op) {
        return Result::UnknownAccount;
    }
    if (!protect::passwordMatches(password, op->password)) {
        return Result::WrongPassword;
    }
    if (op->disabled) {
        return Result::Disabled;
    }
    s.currentUserId = op->id;
    s.currentUserNo = op->no;
    s.currentUserName = op->name;
    holdTheBook();
    try {
        localstore::writeLastOperator(typed); // nothing is stored when 0009 has no row
    } catch (const std::exception &) {
        // Remembering the operator is a convenience: the sign-in stands.
    }
    return Result::SignedIn;
}

void setOperatorPassword(const QString &account, const QString &clear)
{
    sql::exec(sql::mainConnection(),
              QStringLiteral("UPDATE T001_UserInfo SET User_Password = ? WHERE user_no = ?"),
              {protect::hashPassword(clear), account.trimmed()});
}

} // namespace signin
