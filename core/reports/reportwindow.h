// The report window frame: a child window of the main window, once, that shows one query of the
// account book through its template in the report viewer GR (rows read on demand), over a date
// range, narrowed by the search bar or by the query-condition builder, with preview, print,
// export and report design on a toolbar that follows the operator's rights. Every report window
// is a row of values (ReportWindowConfig); none is written by hand.
#pragma once

#include "core/frames/listwindow.h"
#include "core/shell/querytarget.h"
#include "platform/decimalsum.h"
#include "platform/sql/sql.h"

#include <QDate>

#include <optional>

class QDateEdit;
class QToolButton;

namespace report {
class FormattedSection;
}

namespace reports {

// A balance carried from row to row: it starts from the row's opening columns whenever the key
// column changes (a goods' or a partner's own opening), and adds the row's quantity and amount.
// A balance of amounts only leaves the quantity names empty.
struct RunningBalance
{
    QString key;        // T_Goods_No
    QString quantity;   // T_QTY: signed, in positive
    QString amount;     // T_AMOUNT
    QString openQty;    // T_Qty_Sumb: the key's balance before the range
    QString openAmount; // T_Amount_Sumb
    QString runQty;     // T_qtys: set on every record
    QString runAmount;  // t_amounts
    // Report parameters set to the opening columns at the start of each group (the group
    // header's opening balance); empty: none.
    QString openQtyParameter;    // T_Qty_sumb
    QString openAmountParameter; // T_Amount_sumb
    // Further fields that take the amount's balance too; and columns the amount subtracts
    // (the amount column raises the balance, these lower it).
    QStringList runAmountAlso = {};
    QStringList amountLowers = {};
};

// What a procedure that reads the rows takes before the search-field index and text, in a
// window with the date range (without it: the index and the text only).
enum class ProcedureRange {
    None,     // the index and the text only, whatever the pickers show
    Days,     // the days of D_Start and D_End
    WholeEnd, // D_Start's day at 00:00:00 and D_End's at 23:59:59 (times to the second)
};

// Cells of the detail printed red while the column holds a negative number.
struct RedRule
{
    QString column;
    QStringList cells;
    // Cells of the detail red also while their own column is negative.
    QStringList ownCells = {};
    // Summary boxes of the first group's footer red while their own value is negative.
    QStringList groupSums = {};
};

struct ReportWindowConfig
{
    // Name, caption, menu key, template, search fields, toolbar; listProcedure set: the rows are
    // that procedure's (search-field index, trimmed text; with the date range, the start and
    // end dates before them) and the search bar works as a list's.
    frames::ListWindowConfig window;
    // The query: SELECT select FROM source WHERE <dateColumn in range> strSql GROUP BY ORDER BY.
    // In select and source, {start} stands for the first day of the range and {end} for the day
    // after its last, each bound as a date: a range is [start 00:00, end + 1 day).
    QString select;
    QString source;
    // Set: the source is the rows of this book procedure (book/procedures), its :1 the range's
    // first day and :2 the day after its last, for sums that must be bounded before they are
    // joined to what names their rows.
    QString sourceProcedure;
    QString dateColumn; // empty: the rows are not bounded (the bounds act inside the sums)
    QString groupBy;
    QString orderBy;
    bool dateRange = true;   // D_Start and D_End in the search bar
    bool queryButton = true; // CMD_LISTFind
    ProcedureRange procedureRange = ProcedureRange::Days;
    std::optional<RunningBalance> running;
    std::optional<RedRule> red;
    // Choosing a search field collects the values of its column in the report's records into
    // the search-text list; the fetch it runs keeps the condition in force.
    bool searchTextsFromReport = false;
    // 新增, 修改 and 删除 stay disabled whatever the rights.
    bool editButtonsOff = false;
    // The procedure's rows are sums, a row per partner or goods of many movements: read whole,
    // as a grouped query's are (groupBy), in one statement the server plans for all its rows
    // (a cursor's plan has no parallel workers); other rows are read on demand.
    bool procedureSums = false;
    // The source's rows are sums already (a view that groups its rows): read whole as a grouped
    // query's are, with the server's parallel plan; its sort for the first row is the whole
    // answer's either way.
    bool sourceSums = false;
};

class ReportWindow : public frames::CatalogListWindow, public windows::QueryTarget
{
    Q_OBJECT

public:
    explicit ReportWindow(ReportWindowConfig config, QWidget *parent = nullptr);

    const ReportWindowConfig &reportConfig() const { return m_report; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    // strSql: the extra condition, replaced by the search button and by the builder.
    windows::QueryCondition queryCondition() const override { return m_condition; }
    void setQueryCondition(const windows::QueryCondition &condition) override;
    void refreshQuery() override;

    // The search button: strSql from the search bar (a chosen caption's column begins with
    // the trimmed text; any other field text: no condition), then the fetch.
    void refreshList() override;

    // The statement and its values of a fetch with the current range and strSql.
    QString statement(QVariantList &params) const;
    // The arguments of a window over a list procedure with a date range: the range, then the
    // search-field index and text.
    QVariantList procedureArguments(int searchIndex, const QString &searchText) const;

protected:
    void addSearchBarLead(QWidget *panel, QHBoxLayout *row) override;
    QWidget *createBody() override;
    // A report is read whole on the screen: its sums, groups and running balances need every
    // row.
    bool readsWholeListOnScreen() const override { return true; }
    QSqlQuery fetchRows(int searchIndex, const QString &searchText) override;
    void searchFieldChosen(int index) override;
    // 新增, 修改 and 删除 have nothing to act on in a report.
    void openEditWindow(const QString &) override {}
    void deleteCurrent() override {}

private:
    bool byProcedure() const { return !m_report.window.listProcedure.isEmpty(); }
    sql::Reading reading() const;
    void beforePost();
    void applySearch();
    void colourRed(report::FormattedSection *section);

    ReportWindowConfig m_report;
    windows::QueryCondition m_condition;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QToolButton *m_query = nullptr;
    bool m_keepCondition = false; // a refresh that leaves strSql as it is
    // The running balance of one fetch.
    QString m_runKey;
    bool m_runStarted = false;
    DecimalSum m_runQty;
    DecimalSum m_runAmount;
};

// The statement of a fetch and its values: the window's query over the range [start 00:00,
// end + 1 day) (no bounds when start is null), with the extra condition.
QString reportStatement(const QSqlDatabase &db, const ReportWindowConfig &config,
                        const QDate &start, const QDate &end,
                        const windows::QueryCondition &condition, QVariantList &params);

// The ORDER BY of a report whose template groups by the fields groups: the group columns the
// select gives first, unless the order starts with them already.
QString groupedOrder(const QString &select, const QString &orderBy, const QStringList &groups);

// The window part of a report window's row: its name, caption, menu key (its rights key too),
// template and search fields, with the report toolbar.
frames::ListWindowConfig reportWindowFrame(const char *name, const char *caption,
                                           const char *menuKey, const char *templateFile,
                                           QList<frames::SearchField> searchFields);

// Registers the window of each config in the window registry, opened by its menu key.
void registerReportWindows(const QList<ReportWindowConfig> &configs);

} // namespace reports
