// The rights tests. Each operator holds, per menu key, a rights string of nine "0"/"1"
// characters in T001_Right: browse, add, edit, delete, export, preview and print, audit,
// unaudit, report design. The built-in super user passes every test and gets no rows.
#pragma once

#include <QString>

class QSqlDatabase;

// Position 1 to 9 of a hasRight keyword (F_BROWSE ... F_SETREPORT), 0 for any other text.
int rightPosition(const QString &keyword);

// The signed-in operator is the installation's built-in super user.
bool isBuiltInSuperUser();

// Whether the signed-in operator holds the right under the menu key. A missing rights row is
// created as "000000000" (also for an unknown keyword, which answers false).
bool hasRight(const QString &keyword, const QString &menuKey);
bool hasRight(const QSqlDatabase &db, const QString &keyword, const QString &menuKey);

// Every right of the signed-in operator under one menu key, read in one round trip (a window
// asks once when it opens); has() answers as hasRight does. A missing row is created as
// hasRight creates it.
class MenuRights
{
public:
    bool has(const QString &keyword) const;

private:
    friend MenuRights menuRights(const QSqlDatabase &db, const QString &menuKey);
    QString m_rights;
    bool m_every = false;
};
MenuRights menuRights(const QString &menuKey);
MenuRights menuRights(const QSqlDatabase &db, const QString &menuKey);

// Whether the operator holds the browse right under the menu key; never creates a row.
bool canBrowse(int userId, const QString &menuKey);
bool canBrowse(const QSqlDatabase &db, int userId, const QString &menuKey);

// Items every signed-in operator may always use, whatever rights rows say: the own password,
// log-out, exit, help and the Window menu. The main menu and the guide page enable them always.
bool alwaysUsable(const QString &menuKey);
