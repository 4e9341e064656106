#include "reports/warehousereports.h"

namespace reports {
namespace {

using frames::SearchField;

// What a report reads: SELECT select FROM source WHERE dateColumn in range, strSql, GROUP BY,
// ORDER BY. A summary and a detail may read the same query through different templates.
struct Query
{
    const char *select;
    const char *source;
    const char *dateColumn;
    const char *groupBy;
    const char *orderBy;
};

// Transfer lines, the same rows in the summary and the detail; a line's own id orders lines
// of one document the same way on every engine.
const Query Transfers{"T_A_NO, T_GOODS_NO, T_GOODS_NAME, T_GOODS_SPEC, T_GOODS_UINT, T_DPRICE, "
                      "T_OPERATOR, T_Date, Store_Name_Out, Store_Name_Entry, T_SumQty, T_TOTAL",
                      "V005_StoreTSList", "T_DATE", "", "T_Date, StoreTransferB_No, T_LineID"};

const Query CountSummary{"Store_Name, T_Operator, T_GOODS_NO, T_GOODS_NAME, T_Goods_Spec, "
                         "T_Goods_Unit, T_SumQty, T_DPrice, T_TOTAL",
                         "V005_StoreCountList", "T_DATE", "", "StoreCountB_No, T_DATE, T_LineID"};

const Query CountDetail{"T_Goods_NO, T_Goods_Name, T_Goods_Spec, T_Goods_Unit, T_DPRICE, T_A_NO, "
                        "T_DATE, T_Operator, T_SumQty, Store_Name, T_Total",
                        "V005_StoreCountList", "T_DATE", "", "T_DATE, StoreCountB_No, T_LineID"};

// The finished-goods entries read the tables themselves: every line, with its goods, store and
// department as the catalogs name them now and its document's totals.
const Query FinishedGoods{
    "T004_StoreEntryB.StoreEntryB_ID, T004_StoreEntryB.StoreEntryB_No, "
    "T004_StoreEntryB.Goods_No AS T_GOODS_NO, T001_Goods.Goods_Name AS T_GOODS_NAME, "
    "T001_Goods.Goods_Spec AS T_GOODS_SPEC, T001_Goods.Goods_Unit AS T_GOODS_UNIT, "
    "T004_StoreEntryB.StoreEntryB_DPrice AS T_DPRICE, T004_StoreEntryB.StoreEntryB_Price, "
    "T004_StoreEntryB.StoreEntryB_Qty AS T_QTY, T004_StoreEntryB.StoreEntryB_Amount AS T_AMOUNT, "
    "T004_StoreEntryB.StoreEntryB_Remark, T004_StoreEntryA.StoreEntryA_ID, "
    "T004_StoreEntryA.StoreEntryA_No AS T_A_NO, T004_StoreEntryA.StoreEntryA_Date AS T_DATE, "
    "T004_StoreEntryA.Store_ID, T001_Store.Store_Name AS T_STORE_NAME, "
    "T004_StoreEntryA.StoreEntryA_Operator AS T_Operator, T004_StoreEntryA.Department_NO, "
    "T001_Department.Department_Name AS T_Department, "
    "T004_StoreEntryA.StoreEntryA_SumQty AS T_SUMQTY, "
    "T004_StoreEntryA.StoreEntryA_Total AS T_TOTAL, T004_StoreEntryA.UPD_USER",
    "T004_StoreEntryB "
    "LEFT JOIN T001_Goods ON T004_StoreEntryB.Goods_No = T001_Goods.Goods_No "
    "LEFT JOIN T004_StoreEntryA ON T004_StoreEntryB.StoreEntryB_No = "
    "T004_StoreEntryA.StoreEntryA_No "
    "LEFT JOIN T001_Store ON T004_StoreEntryA.Store_ID = T001_Store.Store_ID "
    "LEFT JOIN T001_Department ON T004_StoreEntryA.Department_NO = "
    "T001_Department.Department_NO",
    "T004_StoreEntryA.StoreEntryA_Date", "",
    "T004_StoreEntryA.StoreEntryA_Date, T004_StoreEntryB.StoreEntryB_No, "
    "T004_StoreEntryB.StoreEntryB_ID"};

// Per goods, day and store: what came in by other entries and went out by other issues. The
// groups in the order of the rows (the goods' names follow its number): one sort serves both.
const Query OtherSummary{
    "T_Goods_No, T_Goods_Name, T_Goods_Spec, T_Goods_Unit, T_Date, T_Store_Name, "
    "SUM(CASE WHEN T_TYPE = '其它入库' THEN T_QTY ELSE 0 END) AS T_Qty_OEntrySum, "
    "SUM(CASE WHEN T_TYPE = '其它出库' THEN T_QTY ELSE 0 END) AS T_Qty_EOutSum, "
    "SUM(CASE WHEN T_TYPE = '其它入库' THEN T_AMOUNT ELSE 0 END) AS T_Amount_OEntrySum, "
    "SUM(CASE WHEN T_TYPE = '其它出库' THEN T_AMOUNT ELSE 0 END) AS T_Amount_EOutSum",
    "V005_StoreOESum", "T_Date",
    "T_Date, T_Goods_No, T_Store_Name, T_Goods_Name, T_Goods_Spec, T_Goods_Unit",
    "T_Date, T_Goods_No, T_Store_Name, T_Goods_Name, T_Goods_Spec, T_Goods_Unit"};

// The line's id is read along with the columns it orders: the embedded engine then merges the
// kinds' lines in that order, each kind's read by day and number, instead of sorting them all.
const Query OtherDetail{"T_NO, T_DATE, T_GOODS_NO, T_GOODS_NAME, T_GOODS_SPEC, T_GOODS_UNIT, "
                        "T_DPRICE, T_QTY, T_AMOUNT, T_DEPARTMENT, T_OPERATOR, T_STORE_NAME, "
                        "T_LineID",
                        "V005_StoreOEList", "T_DATE", "", "T_DATE, T_NO, T_LineID"};

// Per goods: what departments took by requisitions and brought back by returns. Grouped by the
// goods number alone, which names one goods (its name, spec and unit are one per group): a
// year's lines are sorted (the embedded engine) or hashed (the server) by that one key, not by
// the names as well, which took a quarter of the first screen's time on the one and half of it
// on the other.
const Query RequisitionSummary{
    "T_GOODS_NO, MIN(T_GOODS_NAME) AS T_GOODS_NAME, MIN(T_GOODS_SPEC) AS T_GOODS_SPEC, "
    "MIN(T_GOODS_UNIT) AS T_GOODS_UNIT, "
    "SUM(CASE WHEN T_TYPE = '退料单' THEN T_QTY ELSE 0 END) AS T_Qty_CreditSum, "
    "SUM(CASE WHEN T_TYPE = '领料单' THEN T_QTY ELSE 0 END) AS T_Qty_ReceiptSum, "
    "SUM(CASE WHEN T_TYPE = '退料单' THEN T_AMOUNT ELSE 0 END) AS T_Amount_CreditSum, "
    "SUM(CASE WHEN T_TYPE = '领料单' THEN T_AMOUNT ELSE 0 END) AS T_Amount_ReceiptSum",
    "V005_StoreRPCSum", "T_DATE", "T_GOODS_NO", "T_GOODS_NO"};

// The line's id is read too: with every term of the order among the columns read, the embedded
// engine merges the kinds' lines, each kind read in that order by its documents' day index,
// instead of sorting every line of the range before the first screen.
const Query RequisitionDetail{"T_NO, T_DATE, T_GOODS_NO, T_GOODS_NAME, T_GOODS_SPEC, T_GOODS_UNIT, "
                              "T_DPRICE, T_QTY, T_AMOUNT, T_DEPARTMENT, T_OPERATOR, T_STORE_NAME, "
                              "T_LineID",
                              "V005_StoreRPCList", "T_DATE", "", "T_DATE, T_NO, T_LineID"};

struct Row
{
    const char *name; // F005_<noun>: menu key M005_<noun>, template R005_<noun>.grf
    const char *caption;
    const Query *query;
    QList<SearchField> searchFields;
};

QList<SearchField> goodsNumberAndName()
{
    return {{"货品编号", "T_GOODS_NO"}, {"货品名称", "T_GOODS_NAME"}};
}

QList<SearchField> otherSearch()
{
    return {{"货品编号", "T_Goods_No"},
            {"货品名称", "T_Goods_Name"},
            {"货品规格", "T_Spec"},
            {"货品单位", "T_Unit"},
            {"所属仓库", "T_Store_Name"}};
}

ReportWindowConfig config(const Row &row)
{
    const QString noun = QString::fromLatin1(row.name).mid(5);
    ReportWindowConfig c;
    c.window.name = QString::fromLatin1(row.name);
    c.window.caption = QString::fromUtf8(row.caption);
    c.window.menuKey = QStringLiteral("M005_") + noun;
    c.window.templateFile = QStringLiteral("R005_") + noun + QStringLiteral(".grf");
    c.window.searchFields = row.searchFields;
    c.window.toolBar = frames::ToolBar::Ten;
    c.select = QString::fromUtf8(row.query->select);
    c.source = QString::fromLatin1(row.query->source);
    c.dateColumn = QString::fromLatin1(row.query->dateColumn);
    c.groupBy = QString::fromLatin1(row.query->groupBy);
    c.orderBy = QString::fromLatin1(row.query->orderBy);
    return c;
}

} // namespace

QList<ReportWindowConfig> warehouseReports()
{
    const QList<SearchField> entryGoods{{"货品编号", "T004_StoreEntryB.Goods_No"},
                                        {"货品名称", "T001_Goods.Goods_Name"}};
    const Row rows[] = {
        {"F005_StoreTS", "库存调拨汇总", &Transfers, goodsNumberAndName()},
        {"F005_StoreTSList", "库存调拨明细汇总", &Transfers, goodsNumberAndName()},
        {"F005_StoreCount", "库存盘点汇总", &CountSummary, goodsNumberAndName()},
        {"F005_StoreCountList", "库存盘点明细汇总", &CountDetail, goodsNumberAndName()},
        {"F005_StoreEntryCL", "生产入库管理", &FinishedGoods, entryGoods},
        {"F005_StoreEntryCList", "成品入库明细汇总", &FinishedGoods,
         entryGoods + QList<SearchField>{{"货品规格", "T001_Goods.Goods_Spec"},
                                         {"货品单位", "T001_Goods.Goods_Unit"}}},
        {"F005_StoreOE", "其他出入库", &OtherSummary, otherSearch()},
        {"F005_StoreOEList", "成品出入库明细汇总", &OtherDetail,
         otherSearch() + QList<SearchField>{{"部    门", "T_DEPARTMENT"}}},
        {"F005_StoreRPC",
         "部门领用汇总",
         &RequisitionSummary,
         {{"单    号", "T_A_No"},
          {"部    门", "T_Department"},
          {"货品编号", "T_Goods_No"},
          {"货品名称", "T_Goods_Name"}}},
        {"F005_StoreRPCList",
         "部门领用明细汇总",
         &RequisitionDetail,
         {{"单号", "T_NO"}, {"部门", "T_Department"}}},
    };
    QList<ReportWindowConfig> configs;
    for (const Row &row : rows) {
        configs.append(config(row));
    }
    return configs;
}

} // namespace reports
