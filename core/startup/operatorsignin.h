// Signing an operator in to the open book: the built-in super user of the installation, or an
// operator row of T001_UserInfo whose password matches by the password rule.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace signin {

struct Operator
{
    int id = 0;
    QString no;
    QString name;
    QVariant password; // stored hash, or a clear value as a template carries it
    bool disabled = false;
};

enum class Result {
    SignedIn,
    EmptyAccount,
    UnknownAccount,
    WrongPassword,
    Disabled,
};

// The operator with that account, read over MainConnection. Throws sql::Error.
std::optional<Operator> findOperator(const QString &account);

// Checks the typed account and password and, when they pass, sets the signed-in operator of
// the session and records the account as the last operator (the super user is not recorded).
// Throws sql::Error when the book cannot be read.
Result signIn(const QString &account, const QString &password);

// Sets an operator's password: from then on only its hash is stored.
void setOperatorPassword(const QString &account, const QString &clear);

} // namespace signin
