// The payables and receivables reports: per partner each movement with the balance carried
// from the partner's own opening, and the balances of every partner over the range.
#include "core/reports/reportwindow.h"
#include "reports/alertwindow.h"
#include "reports/reportrows.h"
#include "reports/reports.h"

namespace reports {
namespace {

// The partner side of a detail: its view of movements and the noun of its number and name
// columns (T_Supplier_No, T_Supplier_Name).
struct PartnerSide
{
    const char *view;    // V005_AccountPayable: one row per movement
    const char *partner; // Supplier
};

// Each movement of the range after the partner's opening (every movement before the start),
// ordered so that the balance runs per partner: by partner number, date, then document type.
ReportWindowConfig detail(const PartnerSide &side, frames::ListWindowConfig w)
{
    ReportWindowConfig c;
    c.window = std::move(w);
    const QString view = QLatin1String(side.view);
    const QString no = QStringLiteral("T_%1_No").arg(QLatin1String(side.partner));
    const QString name = QStringLiteral("T_%1_Name").arg(QLatin1String(side.partner));
    c.select = QStringLiteral("v.T_TYPE, v.T_DATE, v.T_NO, v.%1, v.%2, v.T_PPay, v.T_RPay, "
                              "v.T_MPay, COALESCE(o.Open_Pay, 0) AS T_Count")
                   .arg(no, name);
    c.source = QStringLiteral("%1 v LEFT JOIN (SELECT m.%2 AS Open_No, "
                              "SUM(m.T_RPay - m.T_MPay - m.T_PPay) AS Open_Pay FROM %1 m "
                              "WHERE m.T_DATE < {start} GROUP BY m.%2) o ON o.Open_No = v.%2")
                   .arg(view, no);
    c.dateColumn = QStringLiteral("v.T_DATE");
    c.orderBy = QStringLiteral("v.%1, v.T_DATE, v.T_TYPE, v.T_NO").arg(no);
    RunningBalance b;
    b.key = no;
    b.amount = QStringLiteral("T_RPay");
    b.amountLowers = {QStringLiteral("T_MPay"), QStringLiteral("T_PPay")};
    b.openAmount = QStringLiteral("T_Count");
    b.runAmount = QStringLiteral("T_Pays");
    b.runAmountAlso = {QStringLiteral("Sum_T_Pays")};
    b.openAmountParameter = QStringLiteral("T_Pay_Sum");
    c.running = b;
    return c;
}

// The partners' balances from the book's procedure: start, end, search-field index, text.
ReportWindowConfig summary(const char *procedure, frames::ListWindowConfig w)
{
    ReportWindowConfig c;
    c.window = std::move(w);
    c.window.listProcedure = QLatin1String(procedure);
    c.procedureRange = ProcedureRange::Days;
    c.queryButton = false;
    c.procedureSums = true; // a row per partner
    return c;
}

const PartnerSide Suppliers{"V005_AccountPayable", "Supplier"};
const PartnerSide Clients{"V005_ReceiveSList", "Client"};

QList<ReportWindowConfig> accountReports()
{
    // The payables detail searches by supplier or type, and its text list stays empty.
    ReportWindowConfig payable = detail(
        Suppliers, reportWindowFrame("F005_AccountPayable", "应付款明细表", "M005_AccountPayable",
                                     "R005_AccountPayable.grf",
                                     {{"供 应 商", "T_Supplier_Name"}, {"单据类型", "T_Type"}}));
    ReportWindowConfig receivable =
        detail(Clients, reportWindowFrame("F005_ReceiveSList", "销售收款明细汇总",
                                          "M005_ReceiveSList", "R005_ReceiveSList.grf",
                                          {{"客    户", "T_Client_Name"}, {"单据类型", "T_TYPE"}}));
    receivable.searchTextsFromReport = true;
    receivable.editButtonsOff = true;
    ReportWindowConfig payableSum =
        summary("P005_AccPayCount",
                reportWindowFrame("F005_AccPayCount", "应付款汇总表", "M005_AccPayCount",
                                  "R005_AccPayCount.grf", {{"供 应 商", "T_Supplier_Name"}}));
    ReportWindowConfig receivableSum = summary(
        "P005_ReceiveSL", reportWindowFrame("F005_ReceiveSL", "销售收款汇总", "M005_ReceiveSL",
                                            "R005_ReceiveSL.grf", {{"客户", "T_Client_Name"}}));
    receivableSum.editButtonsOff = true;
    return {payable, payableSum, receivable, receivableSum};
}

} // namespace

void registerAccountReports()
{
    registerReportWindows(accountReports() + memberReports());
    registerAlertWindow();
}

} // namespace reports
