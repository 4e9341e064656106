// Goods and stock-moving documents as the tests of several subsystems need them: rows written
// as the saves write them, each document posted to the stock ledger.
#pragma once

#include "book/stock/ledgerpost.h"
#include "core/numbering.h"
#include "platform/sql/sql.h"

#include <QDate>

namespace goodsrows {

inline QSqlDatabase db()
{
    return sql::mainConnection();
}

struct Goods
{
    QString no;
    QString name;
    double cost = 0;
    double price = 0;
    QString costType = QStringLiteral("移动加权平均法");
    QString priceType = QStringLiteral("指定销售价");
    double percentage = 0;
    QString type;
    QString spec;
    QString unit = QStringLiteral("个");
    QString barCode;
    QString remark;
};

inline void addGoods(const Goods &g)
{
    sql::exec(db(),
              "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, GoodsType_ID, Goods_Spec, "
              "Goods_Unit, Goods_BarCode, Goods_Cost, Goods_Price, Goods_CostType, "
              "Goods_PriceType, Goods_PricePer, Goods_Remark) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {nextId(db(), "T001_Goods", "Goods_ID"), g.no,
               g.name.isEmpty() ? QStringLiteral("货品") + g.no : g.name, g.type, g.spec, g.unit,
               g.barCode, g.cost, g.price, g.costType, g.priceType, g.percentage, g.remark});
}

// A goods of that number at that cost and price, under the moving average and a fixed price.
inline void addGoods(const QString &no, double cost = 0, double price = 0)
{
    Goods g;
    g.no = no;
    g.cost = cost;
    g.price = price;
    addGoods(g);
}

// Opening stock of the goods in the store, posted (on the connection given); returns its id.
inline qint64 addOpeningStock(const QString &goodsNo, double qty, int store = 1, double cost = 0,
                              const QSqlDatabase &on = db())
{
    const qint64 id = nextId(on, "T001_InitialStorage", "InitialStorage_ID");
    sql::exec(on,
              "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, Store_ID, "
              "Goods_No, InitialStorage_Qty, InitialStorage_Cost, InitialStorage_Amount) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              {id, QDate(2024, 1, 1), store, goodsNo, qty, cost, qty * cost});
    stock::postLine(on, stock::OpeningStock, id);
    return id;
}

struct Line
{
    QString goodsNo;
    double qty = 0;
    double price = 0;
};

// An other entry ("StoreOEntry") or other issue ("StoreEOut") of these lines in the store,
// posted; returns its number. The date is a QDate or, to the second, a QDateTime.
inline QString addDocument(const QString &noun, const QString &number, int store,
                           const QList<Line> &lines, const QVariant &date = QDate(2024, 2, 1))
{
    const QString a = "T004_" + noun + "A";
    const QString b = "T004_" + noun + "B";
    sql::exec(db(),
              QStringLiteral("INSERT INTO %1 (%2A_ID, %2A_Date, %2A_No, Store_ID) "
                             "VALUES (?, ?, ?, ?)")
                  .arg(a, noun),
              {nextId(db(), a, noun + "A_ID"), date, number, store});
    for (const Line &line : lines) {
        sql::exec(db(),
                  QStringLiteral("INSERT INTO %1 (%2B_ID, %2B_No, Goods_No, %2B_Qty, %2B_Price, "
                                 "%2B_Amount) VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(b, noun),
                  {nextId(db(), b, noun + "B_ID"), number, line.goodsNo, line.qty, line.price,
                   line.qty * line.price});
    }
    stock::postDocument(db(), noun, number);
    return number;
}

inline QString addOtherEntry(const QString &number, int store, const QList<Line> &lines)
{
    return addDocument(QStringLiteral("StoreOEntry"), number, store, lines);
}

inline QString addOtherIssue(const QString &number, int store, const QList<Line> &lines)
{
    return addDocument(QStringLiteral("StoreEOut"), number, store, lines);
}

} // namespace goodsrows
