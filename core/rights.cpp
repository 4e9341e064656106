/*
 * Answers whether an operator may do something under a menu key by looking up one character of a
 * stored rights string. A keyword becomes a position, menuRights reads the string for the
 * signed-in operator, and granted tests that character. The overloads without a connection use the
 * main one. canBrowse takes its own user id and only reads, while the menuRights path may insert a
 * row.
 */
#include "core/rights.h"

#include "core/session.h"
#include "platform/install.h"
#include "platform/sql/sql.h"

namespace {

// Positions count from 1, so "100" grants position 1 only. Position 0 and positions past the end
// of a short or empty string answer false.
bool granted(const QString &rights, int position)
{
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == u'1';
}

} // namespace

int rightPosition(const QString &keyword)
{
    static const QStringList keywords = {
        QStringLiteral("F_BROWSE"), QStringLiteral("F_ADD"),     QStringLiteral("F_EDIT"),
        QStringLiteral("F_DEL"),    QStringLiteral("F_EXCEL"),   QStringLiteral("F_PREVIEW"),
        QStringLiteral("F_CHECK"),  QStringLiteral("F_UNCHECK"), QStringLiteral("F_SETREPORT"),
    };
    if (keyword == QLatin1String("F_PRINT")) {
        return 6; // preview and print share one position
    }
    // indexOf is case-sensitive and gives -1 for an unknown keyword, which becomes 0, a position
    // granted() refuses; F_SETREPORT at index 8 becomes 9.
    return int(keywords.indexOf(keyword)) + 1;
}

bool isBuiltInSuperUser()
{
    const Session &s = session();
    // A fresh Session also has id 0, so the empty account number is what tells "nobody signed in"
    // from the super user.
    if (s.currentUserId != 0 || s.currentUserNo.isEmpty()) {
        return false;
    }
    return s.currentUserNo == superUserAccount();
}

bool hasRight(const QString &keyword, const QString &menuKey)
{
    return hasRight(sql::mainConnection(), keyword, menuKey);
}

bool hasRight(const QSqlDatabase &db, const QString &keyword, const QString &menuKey)
{
    return menuRights(db, menuKey).has(keyword);
}

bool MenuRights::has(const QString &keyword) const
{
    // m_every is tested first, so the super user passes whatever the keyword.
    return m_every || granted(m_rights, rightPosition(keyword));
}

MenuRights menuRights(const QString &menuKey)
{
    return menuRights(sql::mainConnection(), menuKey);
}

MenuRights menuRights(const QSqlDatabase &db, const QString &menuKey)
{
    MenuRights rights;
    if (isBuiltInSuperUser()) {
        rights.m_every = true;
        return rights;
    }
    const int userId = session().currentUserId;
    QSqlQuery row = sql::exec(
        db, QStringLiteral("SELECT right_str FROM T001_Right WHERE user_id = ? AND Menu_id = ?"),
        {userId, menuKey});
    if (row.next()) {
        rights.m_rights = row.value(0).toString();
        return rights;
    }
    // Ends the SELECT before the INSERT runs on the same connection.
    row.finish();
    // A second operator asking at the same moment may have added the row: the unique key
    // keeps one.
    sql::exec(db,
              QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                             "VALUES (?, ?, '000000000') ON CONFLICT DO NOTHING"),
              {userId, menuKey});
    // m_rights is still empty here, which refuses every position just as nine zeros would.
    return rights;
}

bool canBrowse(int userId, const QString &menuKey)
{
    return canBrowse(sql::mainConnection(), userId, menuKey);
}

bool canBrowse(const QSqlDatabase &db, int userId, const QString &menuKey)
{
    // Id 0 alone is not enough: the signed-in operator must be the super user as well, otherwise
    // the table decides.
    if (userId == 0 && isBuiltInSuperUser()) {
        return true;
    }
    const QVariant rights = sql::scalar(
        db, QStringLiteral("SELECT right_str FROM T001_Right WHERE user_id = ? AND Menu_id = ?"),
        {userId, menuKey});
    return granted(rights.toString(), 1);
}

bool alwaysUsable(const QString &menuKey)
{
    static const QStringList keys = {
        QStringLiteral("M_ChangePWS"), QStringLiteral("M_Logout"),    QStringLiteral("M_EXIT"),
        QStringLiteral("M009_Help"),   QStringLiteral("M009_OnLine"), QStringLiteral("M009_About"),
        QStringLiteral("M008_Guide"),  QStringLiteral("M008_Array"),
    };
    return keys.contains(menuKey, Qt::CaseInsensitive);
}
