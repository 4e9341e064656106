// New codes of the tree tables (departments, goods types) and the facts a tree's save and
// delete check inside their transactions. A code is its parent's code followed by a serial of
// three digits, "001" for the first child; a parent holds at most 999 children.
#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;

namespace catalogs {

struct TreeTable
{
    QString table;      // T001_GoodsType
    QString codeColumn; // GoodsType_ID
};

// The code of a new child of parent: parent + the serial after the highest serial under it
// ("001" when it has none; gaps are not filled, a deleted highest serial is given again).
// None when the serial "999" is taken. Call it inside the save's write transaction: it locks
// the table against other writers on the server, and reads one row of the code's index.
std::optional<QString> nextTreeCode(const QSqlDatabase &db, const TreeTable &tree,
                                    const QString &parent);

// Whether a row of that code is stored.
bool treeCodeExists(const QSqlDatabase &db, const TreeTable &tree, const QString &code);
// Whether any row hangs below the code (the empty code: whether the table has a row).
bool hasTreeChildren(const QSqlDatabase &db, const TreeTable &tree, const QString &code);

} // namespace catalogs
