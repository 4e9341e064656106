// The operators of the chosen book (T001_UserInfo) and their rights rows (T001_Right) as the
// rights window and the operator dialogs read and write them. Every write that touches more
// than one row runs in one transaction; sql::Error goes to the caller.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace operators {

inline constexpr const char *NoRights = "000000000";
inline constexpr const char *EveryRight = "111111111";

struct Operator
{
    int id = 0;
    QString account; // user_no, trimmed
    QString name;
    QString remark;
    bool mayNotChangePassword = false; // User_IsChangePW
    bool disabled = false;             // User_IsFalse
};

// A menu entry with the operator's rights string under it.
struct RightsEntry
{
    QString menuKey;
    QString menuKeys; // tree code
    QString menuName;
    QString rights;
};

// Every operator in user_id order.
QList<Operator> list(const QSqlDatabase &db);
std::optional<Operator> find(const QSqlDatabase &db, int id);
// The operator whose account equals the trimmed account (without case, as accounts compare).
std::optional<Operator> findByAccount(const QSqlDatabase &db, const QString &account);
bool accountExists(const QSqlDatabase &db, const QString &account);

// Adds the operator with a new id and one "000000000" rights row per menu entry, in one
// transaction. The password is stored hashed. Returns the new id, or nothing when the account
// is taken (checked again inside the transaction).
std::optional<int> add(const QSqlDatabase &db, const Operator &op, const QString &password);
// As add, with every right under every menu entry and the operator's own name as the save
// stamp: the administrator of a book made a moment ago, before anyone signed in to it.
std::optional<int> addAdministrator(const QSqlDatabase &db, const Operator &op,
                                    const QString &password);
// Name, remark, the two flags and the save stamp; the account never changes. False when the
// operator is gone.
bool update(const QSqlDatabase &db, const Operator &op);
// Stores the password hashed; with stamp the save stamp is written too. False when the
// operator is gone.
bool setPassword(const QSqlDatabase &db, int id, const QString &password, bool stamp);
// The typed password matches the operator's stored one (hash, or a clear value as templates
// carry it).
bool passwordMatches(const QSqlDatabase &db, int id, const QString &typed);
// The operator's rights rows and its own row, all or nothing.
void remove(const QSqlDatabase &db, int id);

// Gives the operator the "000000000" rows still missing for menu entries.
void fillMissingRights(const QSqlDatabase &db, int id);
// The operator's rows of the top-level groups (four-character tree codes), in tree order.
QList<RightsEntry> groups(const QSqlDatabase &db, int id);
// The operator's rows below a group (tree code beginning with the code and longer than four
// characters); an empty code lists every entry below the groups.
QList<RightsEntry> entries(const QSqlDatabase &db, int id, const QString &groupCode);
// Rewrites the rights strings of the menu keys given, in one transaction.
void saveRights(const QSqlDatabase &db, int id, const QList<QPair<QString, QString>> &rights);

} // namespace operators
