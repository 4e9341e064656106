// The kept stocks beside the ledger they keep: each goods' (T005_GoodsStock) and each goods' in
// each store (T005_StoreGoodsStock), their quantities and the rows they count.
#pragma once

#include "platform/sql/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <utility>

namespace keptstock {

// The kept figures beside the ledger's sums, by goods number compared without case (and store);
// a kept row of nothing stands for a goods or store that never moved. Empty when they agree,
// else a line per figure that differs.
inline QStringList offTheLedger(const QSqlDatabase &db)
{
    struct Figure
    {
        double qty = 0;
        double amount = 0;
        int rows = 0;
        // Values are sums of cents, kept by adding and taking away: equal to the cent.
        bool operator==(const Figure &o) const
        {
            return std::abs(qty - o.qty) < 1e-6 && rows == o.rows &&
                   std::abs(amount - o.amount) < 0.005;
        }
    };
    QHash<QString, std::pair<Figure, Figure>> figures; // kept, summed
    const auto read = [&](const QString &statement, bool kept) {
        QSqlQuery rows = sql::exec(db, statement);
        while (rows.next()) {
            const QString key =
                rows.value(0).toString().toUpper() + u'/' + rows.value(1).toString();
            Figure &figure = kept ? figures[key].first : figures[key].second;
            figure.qty += rows.value(2).toDouble();
            figure.rows += rows.value(3).toInt();
            figure.amount += rows.value(4).toDouble();
        }
    };
    read("SELECT Goods_No, '*', Stock_Qty, Stock_Moves, Stock_Amount FROM T005_GoodsStock", true);
    read("SELECT Goods_No, '*', SUM(Ledger_Qty), COUNT(*), SUM(Ledger_Amount) "
         "FROM T005_StockLedger GROUP BY Goods_No",
         false);
    read("SELECT Goods_No, Store_ID, Stock_Qty, Stock_Moves, Stock_Amount "
         "FROM T005_StoreGoodsStock",
         true);
    read("SELECT Goods_No, Store_ID, SUM(Ledger_Qty), COUNT(*), SUM(Ledger_Amount) "
         "FROM T005_StockLedger GROUP BY Goods_No, Store_ID",
         false);
    QStringList off;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        if (!(it->first == it->second)) {
            off.append(QStringLiteral("%1: kept %2 worth %3 in %4 rows, ledger %5 worth %6 in %7 "
                                      "rows")
                           .arg(it.key())
                           .arg(it->first.qty)
                           .arg(it->first.amount)
                           .arg(it->first.rows)
                           .arg(it->second.qty)
                           .arg(it->second.amount)
                           .arg(it->second.rows));
        }
    }
    off.sort();
    return off;
}

} // namespace keptstock

#define CHECK_KEPT(db, when)                                                                       \
    do {                                                                                           \
        const QStringList off = keptstock::offTheLedger(db);                                       \
        QVERIFY2(off.isEmpty(), qPrintable(QString(when) + ": " + off.join(QLatin1String("; ")))); \
    } while (false)
