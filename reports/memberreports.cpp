// The member sales and front-desk reports: rows of the book's procedures over the front-desk
// program's sales and hand-overs, searched by the chosen caption's position.
#include "core/reports/reportwindow.h"
#include "reports/reportrows.h"

namespace reports {
namespace {

ReportWindowConfig byProcedure(frames::ListWindowConfig w, const char *procedure,
                               ProcedureRange range)
{
    ReportWindowConfig c;
    c.window = std::move(w);
    c.window.listProcedure = QLatin1String(procedure);
    c.procedureRange = range;
    c.queryButton = false;
    c.editButtonsOff = true;
    return c;
}

} // namespace

QList<ReportWindowConfig> memberReports()
{
    ReportWindowConfig members = byProcedure(
        reportWindowFrame("F005_MemberSales", "会员消费信息表", "M005_MemberSales",
                          "R005_MemberSales.grf", {{"会员姓名", "M_Name"}, {"会员等级", "G_Name"}}),
        "P005_MemberSales", ProcedureRange::None);
    members.window.toolBar = frames::ToolBar::Seven;
    members.dateRange = false;
    members.procedureSums = true; // a row per member
    ReportWindowConfig memberLines = byProcedure(
        reportWindowFrame(
            "F005_MemberSalesList", "会员销售明细表", "M005_MemberSalesList",
            "R005_MemberSalesList.grf",
            {{"货品编号", "Goods_No"}, {"货品名称", "Goods_Name"}, {"会员编号", "MemberInfo_NO"}}),
        "P005_MemberSalesList", ProcedureRange::WholeEnd);
    memberLines.window.toolBar = frames::ToolBar::Seven;
    // The pickers show the month, but the procedure takes no dates.
    ReportWindowConfig pos =
        byProcedure(reportWindowFrame("F301_Pos", "前台销售明细表", "M201_Pos2", "R301_Pos.grf",
                                      {{"货品编号", "T_GOODS_NO"}, {"货品名称", "T_GOODS_NAME"}}),
                    "P301_Pos", ProcedureRange::None);
    ReportWindowConfig posSum = byProcedure(
        reportWindowFrame("F301_PosTmp", "前台销售汇总", "M201_PosTmp2", "R301_PosTmp.grf",
                          {{"货品编号", "Goods_No"}, {"货品名称", "Goods_Name"}}),
        "P201_PosTmp", ProcedureRange::Days);
    posSum.procedureSums = true; // a row per goods
    ReportWindowConfig shifts =
        byProcedure(reportWindowFrame("F301_PosLog", "交班明细表", "M201_PosLog2",
                                      "R301_PosLog.grf", {{"工作人员", "PosLog_Name"}}),
                    "P201_PosLog", ProcedureRange::Days);
    shifts.editButtonsOff = false;
    return {members, memberLines, pos, posSum, shifts};
}

} // namespace reports
