// A document's movements as the book's view of its kind gives them (V005_Move_<kind>), as the
// stock's walk takes them: the tests' model walks these with the book's own rule.
#pragma once

#include "book/stock/stockrule.h"
#include "book/stock/stockwalk.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSqlQuery>

namespace kindmoves {

// The movements of `noun` whose `column` is `key`, in the order of their lines, added to each
// goods' list.
inline void addMoves(const QSqlDatabase &db, const QString &noun, const QString &column,
                     const QVariant &key, QHash<QString, QList<stock::WalkMove>> &moves)
{
    QSqlQuery rows = sql::exec(db,
                               QStringLiteral("SELECT Move_LineID, Move_Side, Store_ID, Goods_No, "
                                              "Move_Qty, Move_Price, Move_Amount, Move_AtCost "
                                              "FROM V005_Move_%1 WHERE %2 = ? ORDER BY "
                                              "Move_LineID, Move_Side")
                                   .arg(noun, column),
                               {key});
    while (rows.next()) {
        stock::WalkMove m;
        m.kind = noun;
        m.line = rows.value(0).toLongLong();
        m.side = rows.value(1).toInt();
        m.store = rows.value(2).toInt();
        m.quantity = stock::toMicros(rows.value(4).toDouble());
        // A kind that sets the cost does on its first side (a transfer's second goes at it).
        m.setsCost = rows.value(7).toInt() == 0 && m.side == 0;
        m.price = stock::toMicros(rows.value(5).toDouble());
        m.amount = stock::toCents(rows.value(6).toDouble());
        moves[rows.value(3).toString()].append(m);
    }
}

} // namespace kindmoves
