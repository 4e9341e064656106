// The documents of every kind that moves stock in a bench's book, alike in bench_stock and
// bench_stocknow: each kind's headers spread over the year in the three stores (a transfer's
// from one into the next), its lines over the goods G1 .. G<goods>, the first ones of every
// kind G1's, so that one goods has many movements.
#pragma once

#include "benchbook.h"

#include <QString>

#include <functional>
#include <utility>

namespace stockkinds {

// A kind whose lines move stock: table stem (header A, lines B) and the header's stores.
struct Kind
{
    const char *stem;
    const char *stores;
};
inline const Kind Kinds[] = {
    {"T004_StoreOEntry", "Store_ID"},   {"T004_StoreEOut", "Store_ID"},
    {"T004_StoreEntry", "Store_ID"},    {"T004_StoreReceipt", "Store_ID"},
    {"T004_StoreCredit", "Store_ID"},   {"T004_StoreTransfer", "Store_ID_Out, Store_ID_Entry"},
    {"T002_ReceivingNote", "Store_ID"}, {"T002_PurchaseReturn", "Store_ID"},
    {"T002_CashOrder", "Store_ID"},     {"T003_SalesBill", "Store_ID"},
    {"T003_SalesCash", "Store_ID"},     {"T003_SalesReturn", "Store_ID"},
};

// Header columns and their values (in SQL over the document's number i) a kind adds to its
// headers, by the kind's table stem; empty: none.
using HeaderExtras = std::function<std::pair<QString, QString>(const QString &stem)>;

// Five goods types and the goods G1 .. G<goods> at cost 5.00 under the moving average, each
// with an opening stock of 100 in one of the three stores; `columns` and `values` (over the
// goods' number i) add to the goods' rows.
inline void fillGoods(const QSqlDatabase &db, int goods, const QString &columns = {},
                      const QString &values = {})
{
    sql::runScript(db, QStringLiteral("INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) "
                                      "VALUES ('C001', '类1'), ('C002', '类2'), ('C003', '类3'), "
                                      "('C004', '类4'), ('C005', '类5')"));
    sql::runScript(db, benchbook::numbers(goods) +
                           QStringLiteral("INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, "
                                          "GoodsType_ID, Goods_Spec, Goods_Unit, Goods_BarCode, "
                                          "Goods_Cost, Goods_Price, Goods_CostType, "
                                          "Goods_PriceType, Goods_Remark%1) SELECT i, 'G' || i, "
                                          "'货品' || i, 'C00' || (1 + i % 5), '规格' || (i % 50), "
                                          "'个', '69' || i, 5, 8, '移动加权平均法', '指定销售价', "
                                          "''%2 FROM n")
                               .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns,
                                    values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    sql::runScript(db, benchbook::numbers(goods) +
                           QStringLiteral("INSERT INTO T001_InitialStorage (InitialStorage_ID, "
                                          "InitialStorage_Date, Store_ID, Goods_No, "
                                          "InitialStorage_Qty, InitialStorage_Cost, "
                                          "InitialStorage_Amount) SELECT i, '2024-01-01', "
                                          "1 + i % 3, 'G' || i, 100, 5, 500 FROM n"));
}

// The day i % 365 of 2024, in SQL.
inline QString dayOfYear(const QSqlDatabase &db)
{
    return sql::isServer(db) ? QStringLiteral("CAST('2024-01-01' AS DATE) + (i % 365)")
                             : QStringLiteral("date('2024-01-01', '+' || (i % 365) || ' days')");
}

// `documents` headers and `lines` lines of every kind, numbered "<noun>-<i>"; the first
// `oneGoods` lines of each kind are G1's, three units at 5.00.
inline void fill(const QSqlDatabase &db, int documents, int lines, int oneGoods, int goods,
                 const HeaderExtras &extras = {})
{
    for (const Kind &kind : Kinds) {
        const QString stem = QLatin1String(kind.stem);
        const QString noun = stem.mid(5);
        QString columns = QLatin1String(kind.stores);
        QString values = columns.contains(u',') ? QStringLiteral("1 + i % 3, 1 + (i + 1) % 3")
                                                : QStringLiteral("1 + i % 3");
        if (extras) {
            const auto [moreColumns, moreValues] = extras(stem);
            if (!moreColumns.isEmpty()) {
                columns += QStringLiteral(", ") + moreColumns;
                values += QStringLiteral(", ") + moreValues;
            }
        }
        sql::runScript(db, benchbook::numbers(documents) +
                               QStringLiteral("INSERT INTO %1A (%2A_ID, %2A_Date, %2A_No, %3) "
                                              "SELECT i, %4, '%2-' || i, %5 FROM n")
                                   .arg(stem, noun, columns, dayOfYear(db), values));
        sql::runScript(db, benchbook::numbers(lines) +
                               QStringLiteral("INSERT INTO %1B (%2B_ID, %2B_No, Goods_No, %2B_Qty, "
                                              "%2B_DPrice, %2B_%6, %2B_Amount) SELECT i, '%2-' || "
                                              "(1 + i % %3), CASE WHEN i <= %4 THEN 'G1' ELSE 'G' "
                                              "|| (1 + (CAST(i % %5 AS BIGINT) * 7919) % %5) END, "
                                              "3, 5, 5, 15 FROM n")
                                   .arg(stem, noun)
                                   .arg(documents)
                                   .arg(oneGoods)
                                   .arg(goods)
                                   .arg(stem.startsWith(u"T002") ? "OPrice" : "Price"));
    }
}

} // namespace stockkinds
