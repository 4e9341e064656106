// The kept stocks beside the ledger they keep: each goods' (T005_GoodsStock) and each goods' in
// each store (T005_StoreGoodsStock), their quantities and the rows they count.
#pragma once

#include "platform/sql/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <utility>

namespace keptstock {

// The kept figures beside the ledger's sums, by goods number compared without case (and store);
// a kept row of nothing stands for a goods or store that never moved. Empty when they agree,
// else a line per figure that differs.
inline QStringList offTheLedger(const QSqlDatabase &db)
{
    // kept, summed: quantity and rows
    using Figure = std::pair<std::pair<double, int>, std::pair<double, int>>;
    QHash<QString, Figure> figures;
    const auto read = [&](const QString &statement, bool kept) {
        QSqlQuery rows = sql::exec(db, statement);
        while (rows.next()) {
            const QString key =
                rows.value(0).toString().toUpper() + u'/' + rows.value(1).toString();
            std::pair<double, int> &figure = kept ? figures[key].first : figures[key].second;
            figure.first += rows.value(2).toDouble();
            figure.second += rows.value(3).toInt();
        }
    };
    read("SELECT Goods_No, '*', Stock_Qty, Stock_Moves FROM T005_GoodsStock", true);
    read("SELECT Goods_No, '*', SUM(Ledger_Qty), COUNT(*) FROM T005_StockLedger GROUP BY Goods_No",
         false);
    read("SELECT Goods_No, Store_ID, Stock_Qty, Stock_Moves FROM T005_StoreGoodsStock", true);
    read("SELECT Goods_No, Store_ID, SUM(Ledger_Qty), COUNT(*) FROM T005_StockLedger "
         "GROUP BY Goods_No, Store_ID",
         false);
    QStringList off;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        if (it->first != it->second) {
            off.append(QStringLiteral("%1: kept %2 in %3 rows, ledger %4 in %5 rows")
                           .arg(it.key())
                           .arg(it->first.first)
                           .arg(it->first.second)
                           .arg(it->second.first)
                           .arg(it->second.second));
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
