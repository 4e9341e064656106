// What stored rows name a goods, client, supplier or store: one table of the referring tables and
// columns per referenced thing, read by the delete of each (refused while a row names it) and by
// the document saves (a line or header naming one that another computer deleted meanwhile is
// refused). A new kind of document adds its rows to the table.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QSqlDatabase;

namespace references {

enum class Referenced { Goods, Client, Supplier, Store };

// A column of a table that names the thing: by its number (goods, clients, suppliers) or its id
// (stores).
struct ReferringColumn
{
    Referenced to;
    QString table;
    QString column;
    QString where; // what the rows are, as the message names them: 采购收货单
    // Rows that name it only when this holds too (the program's own SQL text): a partner's
    // opening balance row, made with the partner, names it once it holds an amount.
    QString condition;
};

// The rows of the table, in the order the delete asks them (documents first, the stock ledger,
// which the documents wrote, after them).
const QList<ReferringColumn> &referringColumns();

// The noun of the thing in messages: 货品, 客户, 供应商, 仓库.
QString noun(Referenced thing);

// The message that refuses deleting the thing while rows of `where` name it:
// "提示:该货品已在采购收货单中使用,不能删除."
QString inUseMessage(Referenced thing, const QString &where);

// The first table that names the thing (key: its number, or a store's id), as the delete's
// refusal; none when nothing does. Run inside the delete's transaction: every referring table is
// locked first (in one order), so that no row can come to name it before the delete is done.
std::optional<QString> deleteRefusal(const QSqlDatabase &db, Referenced thing, const QVariant &key);

// The tables that name a thing of that kind, as deleteRefusal locks them.
QStringList referringTables(Referenced thing);

// Which of the goods numbers no goods has (compared as the book compares them, without case),
// in their order; each once.
QStringList missingGoods(const QSqlDatabase &db, const QStringList &goodsNumbers);

// Whether a row of the table has the key in the column (a partner by number, a store by id),
// and the condition (empty: none) holds for it.
bool exists(const QSqlDatabase &db, const QString &table, const QString &column,
            const QVariant &key, const QString &condition = {});

} // namespace references
