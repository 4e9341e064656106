#include "cash/cashreports.h"

namespace cash {
namespace {

using reports::ReportWindowConfig;

// A report of the account book's procedure over the date range: the search reaches it as the
// position of the chosen caption and the trimmed text, the column collecting the values the
// search box offers.
ReportWindowConfig report(const char *name, const char *caption, const char *menuKey,
                          const char *procedure, const char *templateFile,
                          QList<frames::SearchField> searchFields)
{
    ReportWindowConfig c;
    c.window.name = QString::fromUtf8(name);
    c.window.caption = QString::fromUtf8(caption);
    c.window.menuKey = QString::fromUtf8(menuKey);
    c.window.listProcedure = QString::fromUtf8(procedure);
    c.window.templateFile = QString::fromUtf8(templateFile);
    c.window.searchFields = std::move(searchFields);
    c.window.toolBar = frames::ToolBar::Ten;
    // A report has nothing to add, change or delete.
    c.editButtonsOff = true;
    return c;
}

frames::SearchField field(const char *caption, const char *column)
{
    return {QString::fromUtf8(caption), QString::fromUtf8(column)};
}

} // namespace

QList<ReportWindowConfig> reportConfigs()
{
    return {
        report("F006_CashList", "现金明细表", "M006_CashList", "P006_CashList", "R006_CashList.grf",
               {field("帐    号", "T_Account_Name"), field("单据类别", "T_TYPE")}),
        report("F006_CashSum", "现金汇总表", "M006_CashSum", "P006_CashSum", "R006_CashSum.grf",
               {field("帐    号", "T_Account_Name")}),
        report("F006_ERList", "其它收支明细表", "M006_ERList", "P006_ERList", "R006_ERList.grf",
               {field("单    号", "T_No"), field("帐    号", "T_Account_Name"),
                field("收支方式", "T_Paytype_Name"), field("收支类别", "T_IncomeType_Name"),
                field("经 办 人", "T_Operator")}),
        report("F006_ERSum", "其它收支汇总表", "M006_ERSum", "P006_ERSum", "R006_ERSum.grf",
               {field("收支类别", "T_IncomeType_Name")}),
    };
}

void registerReportWindows()
{
    reports::registerReportWindows(reportConfigs());
}

} // namespace cash
