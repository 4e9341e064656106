// The floors of the document saves (bench_sales, bench_purchasing): one bare transaction
// writing the rows a save writes with one statement per table, timed in turns with the save
// (goals::measure), the goal a multiple of the floor.
#pragma once

#include "core/documents/documentstore.h"
#include "goals.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <stdexcept>

namespace savefloor {

// The next id of a table (untimed: the floor's rows are known before it starts).
inline qint64 nextFree(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table))
        .toLongLong();
}

// Where a bench's documents of one table take their numbers: each case writes its own kind
// of them (the saves', their floors') numbered <prefix><round>, and every round is given once
// over all of those prefixes, after the largest the book holds, so that no case takes a number
// another took: a book kept from an earlier run (NORLO_BENCH_KEEP) holds that run's documents,
// of every case, and a save refuses their numbers.
struct Numbers
{
    QString table;
    QString column;
    QStringList prefixes;

    // The first round that no number of any of the prefixes holds.
    int nextRound(const QSqlDatabase &db) const
    {
        QStringList largest;
        QVariantList patterns;
        for (const QString &prefix : prefixes) {
            largest.append(QStringLiteral("SELECT MAX(CAST(SUBSTR(%1, %2) AS INTEGER)) AS r "
                                          "FROM %3 WHERE %1 LIKE ?")
                               .arg(column)
                               .arg(prefix.size() + 1)
                               .arg(table));
            patterns.append(prefix + u'%');
        }
        return sql::scalar(db,
                           QStringLiteral("SELECT COALESCE(MAX(r), -1) + 1 FROM (%1) rounds")
                               .arg(largest.join(QStringLiteral(" UNION ALL "))),
                           patterns)
            .toInt();
    }
};

// A stock-ledger row of the floor: a goods no goods row has, so that no stock moves.
inline QVariantList ledgerRow(const QString &kind, qint64 lineId, const QString &number, int store,
                              const QString &goods, double qty, double price)
{
    return {kind,
            lineId,
            0,
            number,
            QStringLiteral("floor"),
            QDate(2024, 6, 15),
            store,
            goods,
            qty,
            price,
            qty * price,
            QString()};
}

inline void writeLedger(const QSqlDatabase &db, const QList<QVariantList> &rows)
{
    sql::insertRows(db, QStringLiteral("T005_StockLedger"),
                    {QStringLiteral("Ledger_Kind"), QStringLiteral("Ledger_LineID"),
                     QStringLiteral("Ledger_Side"), QStringLiteral("Ledger_No"),
                     QStringLiteral("Ledger_Type"), QStringLiteral("Ledger_Date"),
                     QStringLiteral("Store_ID"), QStringLiteral("Goods_No"),
                     QStringLiteral("Ledger_Qty"), QStringLiteral("Ledger_Price"),
                     QStringLiteral("Ledger_Amount"), QStringLiteral("Ledger_Partner")},
                    rows);
    // Each document's place in the order of the saves, as a save takes one: below every place
    // a save gives, so that no walk meets them.
    QList<QVariantList> places;
    qint64 place = sql::scalar(db, QStringLiteral("SELECT COALESCE(MIN(Place_Seq), 0) - 1 FROM "
                                                  "T005_DocumentPlace"))
                       .toLongLong();
    QSet<std::pair<QString, QString>> placed;
    for (const QVariantList &row : rows) {
        const std::pair<QString, QString> document{row.at(0).toString(), row.at(3).toString()};
        if (!placed.contains(document)) {
            placed.insert(document);
            places.append({place--, document.first, document.second, 0});
        }
    }
    sql::insertRows(db, QStringLiteral("T005_DocumentPlace"),
                    {QStringLiteral("Place_Seq"), QStringLiteral("Place_Kind"),
                     QStringLiteral("Place_No"), QStringLiteral("Place_Line")},
                    places);
    // And the goods' kept stocks, as every writer of the ledger moves them: one row per goods,
    // and one per goods and store.
    struct Kept
    {
        double qty = 0;
        double amount = 0;
        int rows = 0;
    };
    QStringList goods;
    QHash<QString, Kept> moved;
    QList<std::pair<QString, int>> stores;
    QHash<std::pair<QString, int>, Kept> movedInStore;
    for (const QVariantList &row : rows) {
        const QString number = row.at(7).toString();
        const std::pair<QString, int> store{number, row.at(6).toInt()};
        if (!moved.contains(number)) {
            goods.append(number);
        }
        if (!movedInStore.contains(store)) {
            stores.append(store);
        }
        for (Kept *sum : {&moved[number], &movedInStore[store]}) {
            sum->qty += row.at(8).toDouble();
            sum->amount += row.at(10).toDouble();
            ++sum->rows;
        }
    }
    QList<QVariantList> stock;
    for (const QString &number : std::as_const(goods)) {
        const Kept sum = moved.value(number);
        stock.append({number, sum.qty, sum.rows, sum.amount});
    }
    sql::insertRows(db, QStringLiteral("T005_GoodsStock"),
                    {QStringLiteral("Goods_No"), QStringLiteral("Stock_Qty"),
                     QStringLiteral("Stock_Moves"), QStringLiteral("Stock_Amount")},
                    stock,
                    QStringLiteral(" ON CONFLICT (Goods_No) DO UPDATE SET Stock_Qty = "
                                   "T005_GoodsStock.Stock_Qty + excluded.Stock_Qty, Stock_Moves = "
                                   "T005_GoodsStock.Stock_Moves + excluded.Stock_Moves, "
                                   "Stock_Amount = T005_GoodsStock.Stock_Amount + "
                                   "excluded.Stock_Amount"));
    stock.clear();
    for (const std::pair<QString, int> &store : std::as_const(stores)) {
        const Kept sum = movedInStore.value(store);
        stock.append({store.first, store.second, sum.qty, sum.rows, sum.amount});
    }
    sql::insertRows(db, QStringLiteral("T005_StoreGoodsStock"),
                    {QStringLiteral("Goods_No"), QStringLiteral("Store_ID"),
                     QStringLiteral("Stock_Qty"), QStringLiteral("Stock_Moves"),
                     QStringLiteral("Stock_Amount")},
                    stock,
                    QStringLiteral(" ON CONFLICT (Goods_No, Store_ID) DO UPDATE SET Stock_Qty = "
                                   "T005_StoreGoodsStock.Stock_Qty + excluded.Stock_Qty, "
                                   "Stock_Moves = T005_StoreGoodsStock.Stock_Moves + "
                                   "excluded.Stock_Moves, Stock_Amount = "
                                   "T005_StoreGoodsStock.Stock_Amount + excluded.Stock_Amount"));
}

// The partner's price memory of the goods, as the save keeps it.
inline void writePriceMemory(const QSqlDatabase &db, const QString &partner,
                             const QStringList &goods, double price)
{
    QList<QVariantList> rows;
    for (const QString &g : goods) {
        rows.append({partner, g, price, 100, QDateTime::currentDateTime()});
    }
    sql::insertRows(db, QStringLiteral("T003_SalesClientDanjia"),
                    {QStringLiteral("Client_ID"), QStringLiteral("Products_ID"),
                     QStringLiteral("Amount"), QStringLiteral("Price"),
                     QStringLiteral("Update_Time")},
                    rows,
                    QStringLiteral(" ON CONFLICT (Client_ID, Products_ID) DO UPDATE SET "
                                   "Amount = excluded.Amount, Price = excluded.Price, "
                                   "Update_Time = excluded.Update_Time"));
}

// The steps of a case that saves a document a round beside its floor: round r saves
// draftOf(n) beside floorOf(n), n counting on from the first round `numbers` gives (both
// documents numbered from it); `before` and `after`, untimed, around the save.
inline goals::Steps documentSteps(documents::DocumentStore &store, const QSqlDatabase &db,
                                  const Numbers &numbers,
                                  std::function<documents::DocumentDraft(int n)> draftOf,
                                  std::function<void(int n)> floorOf,
                                  std::function<void()> before = {},
                                  std::function<void()> after = {})
{
    struct Shared
    {
        int first = 0;
        documents::DocumentDraft draft;
    };
    auto shared = std::make_shared<Shared>();
    goals::Steps steps;
    steps.prepare = [db, numbers, shared, draftOf, before](int r) {
        if (r == 0) {
            shared->first = numbers.nextRound(db);
        }
        shared->draft = draftOf(shared->first + r);
        if (before) {
            before();
        }
    };
    steps.floor = [shared, floorOf](int r) { floorOf(shared->first + r); };
    steps.work = [&store, shared](int) {
        const documents::SaveResult saved = store.add(shared->draft);
        if (!saved.saved()) {
            throw std::runtime_error(saved.refusal->message.toStdString());
        }
    };
    if (after) {
        steps.check = [after](int) { after(); };
    }
    return steps;
}

} // namespace savefloor
