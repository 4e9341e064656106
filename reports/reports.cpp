#include "reports/reports.h"

#include "core/reports/reportwindow.h"
#include "reports/tradereports.h"
#include "reports/warehousereports.h"

namespace reports {
namespace {

using frames::SearchField;

frames::ListWindowConfig window(const char *name, const char *caption, const char *menuKey,
                                const char *templateFile, QList<SearchField> searchFields)
{
    return reportWindowFrame(name, caption, menuKey, templateFile, std::move(searchFields));
}

// A sum of money as both engines hand it on: to the cent, not the binary drift of the sum.
QString centsOf(const QString &sum)
{
    return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), 2) AS DOUBLE PRECISION)").arg(sum);
}

// Every movement of each goods in the range, after the goods' own opening balance (its
// movements before the range, over every store), with the balance carried row by row.
ReportWindowConfig storeGoodsList()
{
    ReportWindowConfig c;
    c.window = window("F005_StoreGoodsList", "库存发生明细表", "M005_StoreGoodsList",
                      "R005_StoreGoodsList.grf",
                      {{"货品编号", "T_Goods_No"},
                       {"货品名称", "T_Goods_Name"},
                       {"货品规格", "T_Spec"},
                       {"货品单位", "T_Unit"},
                       {"仓    库", "T_Store_Name"},
                       {"单据类型", "T_TYPE"},
                       {"单    号", "T_NO"},
                       {"往来单位", "T_SC_NAME"}});
    c.select = QStringLiteral(
        "v.T_Goods_No, v.T_Goods_Name, v.T_Spec, v.T_Unit, v.T_TYPE, v.T_Store_Name, v.T_Date, "
        "v.T_NO, v.T_SC_NAME, v.T_PRICE, v.T_QTY, v.T_AMOUNT, "
        "COALESCE(o.Open_Qty, 0) AS T_Qty_Sumb, COALESCE(o.Open_Amount, 0) AS T_Amount_Sumb");
    c.source = QStringLiteral("V005_StoreGoodsList v LEFT JOIN (SELECT l.Goods_No AS Open_Goods, "
                              "SUM(l.Ledger_Qty) AS Open_Qty, %1 AS Open_Amount "
                              "FROM T005_StockLedger l WHERE l.Ledger_Date < {start} "
                              "GROUP BY l.Goods_No) o ON o.Open_Goods = v.T_Goods_No")
                   .arg(centsOf(QStringLiteral("SUM(l.Ledger_Amount)")));
    c.dateColumn = QStringLiteral("v.T_Date");
    // Within a document by kind, line and side: a transfer's out-leg before its in-leg.
    c.orderBy = QStringLiteral("v.T_Goods_No, v.T_Date, v.T_NO, v.T_Kind, v.T_LineID, v.T_Side");
    c.running = RunningBalance{QStringLiteral("T_Goods_No"),    QStringLiteral("T_QTY"),
                               QStringLiteral("T_AMOUNT"),      QStringLiteral("T_Qty_Sumb"),
                               QStringLiteral("T_Amount_Sumb"), QStringLiteral("T_qtys"),
                               QStringLiteral("t_amounts"),     QStringLiteral("T_Qty_sumb"),
                               QStringLiteral("T_Amount_sumb")};
    c.red = RedRule{QStringLiteral("T_QTY"),
                    {QStringLiteral("T_Goods_No"), QStringLiteral("T_Goods_Name"),
                     QStringLiteral("T_Spec"), QStringLiteral("T_Unit"), QStringLiteral("T_TYPE"),
                     QStringLiteral("T_Store_Name"), QStringLiteral("T_Date"),
                     QStringLiteral("T_NO"), QStringLiteral("T_SC_NAME"), QStringLiteral("T_PRICE"),
                     QStringLiteral("T_QTY"), QStringLiteral("T_AMOUNT")}};
    return c;
}

// Per goods and store: the opening balance, receipts and issues of the range, the value moved
// between stores, and the closing balance. Every goods and store with a movement has its row,
// whenever the movements lie. The movements are summed per goods number and store first, in the
// order of the ledger's goods index, which holds every column they need; the goods and stores
// are named after, and the rows of stores of one name (or none) summed together as the report
// shows them. Each sum takes only the movements of its part (a sum of a zero for every other
// movement cost the embedded engine half the time of a million).
ReportWindowConfig storeGoodsSum()
{
    ReportWindowConfig c;
    c.window = window("F005_StoreGoodsSum", "库存发生汇总表", "M005_StoreGoodsSum",
                      "R005_StoreGoodsSum.grf",
                      {{"货品编号", "T_Goods_No"},
                       {"货品名称", "T_Goods_Name"},
                       {"货品规格", "T_Spec"},
                       {"货品单位", "T_Unit"},
                       {"所属仓库", "T_Store_Name"}});
    const QString inRange = QStringLiteral("l.Ledger_Date >= {start} AND l.Ledger_Date < {end}");
    const QString before = QStringLiteral("l.Ledger_Date < {start}");
    const QString upToEnd = QStringLiteral("l.Ledger_Date < {end}");
    // The sign first: the days of a movement of the other sign are never compared. A correction
    // of the value on a purchase's line (at no quantity) goes by the sign of its value; value
    // moved between stores (Ledger_AtCost 3) is neither received nor issued but a part of its
    // own, so that in every store the opening, receipts, issues and value moved add up to the
    // closing, and the value moved over a goods' stores adds up to none.
    const QString out = QStringLiteral("(l.Ledger_Qty < 0 OR (l.Ledger_Qty = 0 AND "
                                       "l.Ledger_Amount < 0 AND l.Ledger_AtCost <> 3)) AND ") +
                        inRange;
    const QString in = QStringLiteral("(l.Ledger_Qty > 0 OR (l.Ledger_Qty = 0 AND "
                                      "l.Ledger_Amount > 0 AND l.Ledger_AtCost <> 3)) AND ") +
                       inRange;
    const QString moved = QStringLiteral("l.Ledger_AtCost = 3 AND ") + inRange;
    // Each part of the movements: its quantity and value per goods and store, and their sums
    // as the report's columns (the values to the cent).
    const QList<std::pair<QString, std::pair<const char *, const char *>>> parts{
        {before, {"T_Qty_Sumb", "T_Amount_Sumb"}},
        {out, {"T_Qty_Out_Sum", "T_Amount_Out_Sum"}},
        {in, {"T_Qty_In_Sum", "T_Amount_In_Sum"}},
        {upToEnd, {"T_Qty_Sum", "T_Amount_Sum"}}};
    QStringList perStore;
    QStringList named;
    QStringList columns{QStringLiteral("T_Goods_No, T_Goods_Name, T_Spec, T_Unit, T_Store_Name")};
    for (const auto &[when, names] : parts) {
        for (const auto &[column, name] :
             {std::pair{QStringLiteral("l.Ledger_Qty"), QLatin1String(names.first)},
              std::pair{QStringLiteral("l.Ledger_Amount"), QLatin1String(names.second)}}) {
            perStore << QStringLiteral("COALESCE(SUM(%2) FILTER (WHERE %1), 0) AS %3")
                            .arg(when, column, name);
            named << QStringLiteral("s.") + name;
            const QString total = QStringLiteral("SUM(%1)").arg(name);
            columns << (name == QLatin1String(names.second) ? centsOf(total) : total) +
                           QStringLiteral(" AS ") + name;
        }
    }
    perStore << QStringLiteral("COALESCE(SUM(l.Ledger_Amount) FILTER (WHERE %1), 0) AS "
                               "T_Amount_Move_Sum")
                    .arg(moved);
    named << QStringLiteral("s.T_Amount_Move_Sum");
    columns << centsOf(QStringLiteral("SUM(T_Amount_Move_Sum)")) +
                   QStringLiteral(" AS T_Amount_Move_Sum");
    c.select = columns.join(QStringLiteral(", "));
    c.source = QStringLiteral("(SELECT s.T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS "
                              "T_Spec, g.Goods_Unit AS T_Unit, COALESCE(st.Store_Name, '') AS "
                              "T_Store_Name, %1 "
                              "FROM (SELECT l.Goods_No AS T_Goods_No, l.Store_ID, %2 "
                              "FROM T005_StockLedger l GROUP BY l.Goods_No, l.Store_ID) s "
                              "LEFT JOIN T001_Goods g ON g.Goods_No = s.T_Goods_No "
                              "LEFT JOIN T001_Store st ON st.Store_ID = s.Store_ID) v")
                   .arg(named.join(QStringLiteral(", ")), perStore.join(QStringLiteral(", ")));
    c.groupBy = QStringLiteral("T_Goods_No, T_Goods_Name, T_Spec, T_Unit, T_Store_Name");
    c.orderBy = QStringLiteral("LENGTH(T_Goods_No), T_Goods_No, T_Store_Name");
    return c;
}

// The stock now, from the book's procedure, searched by the position of the chosen caption.
ReportWindowConfig storeGoodsAll()
{
    ReportWindowConfig c;
    c.window = window("F005_StoreGoodsAll", "实际库存汇总表", "M005_StoreGoodsAll",
                      "R005_StoreGoodsAll.grf",
                      {{"货品编号", QString()},
                       {"货品名称", QString()},
                       {"单据类型", QString()},
                       {"单    号", QString()},
                       {"往来单位", QString()},
                       {"仓    库", QString()}});
    c.window.toolBar = frames::ToolBar::Seven;
    c.window.listProcedure = QStringLiteral("P005_StoreGoodsAll");
    c.dateRange = false;
    c.queryButton = false;
    // Nothing to add, change or delete here: the stock now, read from the book.
    c.editButtonsOff = true;
    return c;
}

} // namespace

void registerWindows()
{
    registerReportWindows({storeGoodsList(), storeGoodsSum(), storeGoodsAll()});
    registerReportWindows(warehouseReports());
    registerReportWindows(tradeReportWindows());
    registerAccountReports();
}

} // namespace reports
