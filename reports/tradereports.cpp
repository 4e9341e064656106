#include "reports/tradereports.h"

namespace reports {
namespace {

const char GoodsColumns[] = "T_Goods_No, T_Goods_Name, T_Goods_Spec, T_Goods_Unit";

ReportWindowConfig row(frames::ListWindowConfig window, const char *source, const QString &select,
                       const char *orderBy)
{
    ReportWindowConfig c;
    c.window = std::move(window);
    c.source = QString::fromUtf8(source);
    c.select = select;
    c.dateColumn = QStringLiteral("T_DATE");
    c.orderBy = QString::fromUtf8(orderBy);
    return c;
}

// Each order line with what has been received (delivered) and returned against it.
QString orderExecution(const char *partner)
{
    return QStringLiteral("T_NO, T_DATE, T_DATEe, T_%1_No, T_%1_Name, %2, T_PO_QTY, T_PO_AMOUNT, "
                          "T_RN_QTY, T_RN_AMOUNT, T_PR_QTY, T_PR_AMOUNT")
        .arg(QLatin1String(partner), QLatin1String(GoodsColumns));
}

// The order lines summed by goods: a condition picks lines before they are summed.
ReportWindowConfig orderSummary(frames::ListWindowConfig window, const char *source)
{
    ReportWindowConfig c =
        row(std::move(window), source,
            QStringLiteral("%1, SUM(T_PO_QTY) AS T_PO_Qtys, SUM(T_PO_AMOUNT) AS T_PO_Amounts, "
                           "SUM(T_RN_QTY) AS T_RN_Qtys, SUM(T_RN_AMOUNT) AS T_RN_Amounts, "
                           "SUM(T_PR_QTY) AS T_PR_Qtys, SUM(T_PR_AMOUNT) AS T_PR_Amounts")
                .arg(QLatin1String(GoodsColumns)),
            "T_Goods_No");
    c.groupBy = QLatin1String(GoodsColumns);
    return c;
}

// A partner's document lines: the kind, number, date, partner, goods and figures.
QString documentLines(const char *partnerColumns)
{
    return QStringLiteral("T_Type, T_NO, T_DATE, %1, %2, T_QTY, T_DPrice, T_AMOUNT")
        .arg(QLatin1String(partnerColumns), QLatin1String(GoodsColumns));
}

const frames::SearchField GoodsNo{QStringLiteral("货品编号"), QStringLiteral("T_Goods_No")};
const frames::SearchField GoodsName{QStringLiteral("货品名称"), QStringLiteral("T_Goods_Name")};
const frames::SearchField GoodsSpec{QStringLiteral("货品规格"), QStringLiteral("T_Goods_Spec")};
const frames::SearchField GoodsUnit{QStringLiteral("货品单位"), QStringLiteral("T_Goods_Unit")};
const frames::SearchField Supplier{QStringLiteral("供 应 商"), QStringLiteral("T_Supplier_Name")};
const frames::SearchField DocumentNo{QStringLiteral("单    号"), QStringLiteral("T_No")};
const frames::SearchField ClientNo{QStringLiteral("客户编号"), QStringLiteral("T_Client_No")};
const frames::SearchField ClientName{QStringLiteral("客户名称"), QStringLiteral("T_Client_Name")};
const frames::SearchField SalesNo{QStringLiteral("单号"), QStringLiteral("T_No")};

QList<ReportWindowConfig> purchaseReports()
{
    ReportWindowConfig orderList = row(
        reportWindowFrame(
            "F005_Supplier_GoodsList", "货品采购订单明细表", "M005_Supplier_GoodsList",
            "R005_Supplier_GoodsList.grf",
            {{QStringLiteral("采购单号"), QStringLiteral("T_No")}, Supplier, GoodsNo, GoodsName}),
        "V005_Supplier_GoodsList", orderExecution("Supplier"), "T_NO, T_Goods_No");

    ReportWindowConfig orderSum =
        orderSummary(reportWindowFrame("F005_Goods_POSum", "货品采购汇总表", "M005_Goods_POSum",
                                       "R005_Goods_POSum.grf", {GoodsNo, GoodsName}),
                     "V005_Supplier_GoodsList");

    ReportWindowConfig delivered = row(
        reportWindowFrame("F005_SupplierAllGoods", "供应商供货明细表", "M005_SupplierAllGoods",
                          "R005_SupplierAllGoods.grf", {DocumentNo, Supplier, GoodsNo, GoodsName}),
        "V005_SupplierAllGoods",
        QStringLiteral("T_NO, T_DATE, T_Supplier_No, T_Supplier_Name, %1, T_QTY, T_DPrice, "
                       "T_AMOUNT")
            .arg(QLatin1String(GoodsColumns)),
        "T_Supplier_Name, T_Date, T_NO");

    ReportWindowConfig deliveredGoods =
        row(reportWindowFrame("F005_SupplierSumGoods", "供应商供货汇总表", "M005_SupplierSumGoods",
                              "R005_SupplierSumGoods.grf", {Supplier, GoodsNo, GoodsName}),
            "V005_SupplierSumGoods",
            QStringLiteral("T_Supplier_No, T_Supplier_Name, %1, T_DATE")
                .arg(QLatin1String(GoodsColumns)),
            "T_Supplier_Name, T_Goods_NO");

    // A return's negative quantity or amount shows red, and so does a supplier's negative sum.
    ReportWindowConfig lines =
        row(reportWindowFrame("F005_GoodsAllList", "货品采购明细表", "M005_GoodsAllList",
                              "R005_GoodsAllList.grf", {GoodsNo, GoodsName, DocumentNo, Supplier}),
            "V005_GoodsAllList", documentLines("T_Supplier_No, T_Supplier_Name"),
            "T_Supplier_Name, T_Date, T_NO");
    lines.red = RedRule{QStringLiteral("T_AMOUNT"),
                        {QStringLiteral("T_AMOUNT"), QStringLiteral("T_Qty")},
                        {QStringLiteral("T_Qty")},
                        {QStringLiteral("T_AMOUNT_SUM")}};

    // One record per row of the view: the view sums by goods and day.
    ReportWindowConfig goodsSum =
        row(reportWindowFrame("F005_GoodsAllSum", "货品采购汇总表", "M005_GoodsAllSum",
                              "R005_GoodsAllSum.grf", {GoodsNo, GoodsName}),
            "V005_GoodsAllSum",
            QStringLiteral("%1, T_QTY_Sum, T_AMOUNT_Sum").arg(QLatin1String(GoodsColumns)), "");

    return {orderList, orderSum, delivered, deliveredGoods, lines, goodsSum};
}

QList<ReportWindowConfig> salesReports()
{
    ReportWindowConfig orderList =
        row(reportWindowFrame("F005_OrderSList", "销售订单执行明细汇总", "M005_OrderSList",
                              "R005_OrderSList.grf", {SalesNo, ClientName, GoodsNo, GoodsName}),
            "V005_Client_GoodsList2", orderExecution("Client"), "T_NO, T_Goods_No");
    orderList.searchTextsFromReport = true;
    orderList.editButtonsOff = true;

    ReportWindowConfig orderSum =
        orderSummary(reportWindowFrame("F005_OrderSL", "销售订单执行汇总", "M005_OrderSL",
                                       "R005_OrderSL.grf", {GoodsNo, GoodsName}),
                     "V005_Client_GoodsList2");
    orderSum.searchTextsFromReport = true;
    orderSum.editButtonsOff = true;

    ReportWindowConfig clientLines =
        row(reportWindowFrame("F005_ClientSCList", "客户销售明细汇总", "M005_ClientSCList",
                              "R005_ClientSCList.grf", {SalesNo, ClientName, GoodsNo, GoodsName}),
            "V005_ClientSCList", documentLines("T_Client_No, T_Client_Name, T_Client_FullName"),
            "T_Client_Name, T_Date, T_NO");
    clientLines.searchTextsFromReport = true;

    // Client numbers in number order: the shorter first, then as text. The day and the number's
    // length are read too: with every term of the order among the columns read, the embedded
    // engine sorts each kind's sums on its own and merges them, rather than sorting them all.
    ReportWindowConfig clientSum =
        row(reportWindowFrame("F005_ClientSC", "客户销售汇总", "M005_ClientSC", "R005_ClientSC.grf",
                              {ClientNo, ClientName, GoodsNo, GoodsName, GoodsSpec, GoodsUnit}),
            "V005_ClientSales",
            QStringLiteral("T_NO, T_Client_No, T_Client_Name, %1, T_QTY_Sum, T_AMOUNT_Sum, T_DATE, "
                           "LENGTH(T_Client_No) AS T_Client_NoLength")
                .arg(QLatin1String(GoodsColumns)),
            "LENGTH(T_Client_No), T_Client_No, T_DATE, T_NO, T_Goods_No");
    clientSum.sourceSums = true; // a row per document and goods

    ReportWindowConfig goodsLines =
        row(reportWindowFrame("F005_Goods_SOList", "货品销售明细汇总", "M005_Goods_SOList",
                              "R005_Goods_SOList.grf",
                              {ClientNo,
                               ClientName,
                               {QStringLiteral("单据类型"), QStringLiteral("T_Type")},
                               GoodsNo,
                               GoodsName,
                               GoodsSpec,
                               GoodsUnit}),
            "V005_SGoods_AllList", documentLines("T_Client_No, T_Client_Name"),
            "T_Client_Name, T_Date, T_NO");

    // The gross profit: the amount less the cost of what was sold, as the stock reports took
    // it out (each unit at the cost it met; never the cost taken once per group, whatever the
    // quantity). The sales are summed per goods within the range before the goods are named:
    // a million lines in under a second.
    ReportWindowConfig goodsSum =
        row(reportWindowFrame("F005_Goods_SOSUM", "商品销售汇总", "M005_Goods_SOSUM",
                              "R005_Goods_SOSUM.grf", {GoodsNo, GoodsName, GoodsSpec, GoodsUnit}),
            "",
            QStringLiteral("%1, T_Cost, SUM(T_QTY) AS T_QTY_Sum, SUM(T_AMOUNT) AS T_AMOUNT_Sum, "
                           "SUM(T_AMOUNT) - SUM(T_COST_AMOUNT) AS T_YL")
                .arg(QLatin1String(GoodsColumns)),
            "T_Goods_No, T_Cost");
    goodsSum.sourceProcedure = QStringLiteral("P005_Goods_SOSUM");
    goodsSum.dateColumn.clear();
    goodsSum.groupBy =
        QStringLiteral("T_Goods_No, T_Goods_Name, T_Cost, T_Goods_Spec, T_Goods_Unit");

    return {orderList, orderSum, clientLines, clientSum, goodsLines, goodsSum};
}

} // namespace

QList<ReportWindowConfig> tradeReportWindows()
{
    return purchaseReports() + salesReports();
}

} // namespace reports
