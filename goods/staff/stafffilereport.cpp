/*
 * Loads the staff file's main template and three list templates, and attaches the lists as
 * sub-reports. Nothing is read at construction: each report calls its own procedure with the staff
 * id when it asks for records.
 */
#include "goods/staff/stafffilereport.h"

#include "goods/staff/staffstore.h"
#include "platform/failures.h"
#include "platform/report/fillreport.h"
#include "platform/sql/sql.h"

namespace staff {

StaffFileReport::StaffFileReport(const QVariant &staffId, QWidget *parent)
    : m_id(staffId), m_parent(parent)
{
    m_main.loadFromFile(report::templateFile(QStringLiteral("R001_EmployeeView.grf")));
    QObject::connect(&m_main, &report::Report::FetchRecord, &m_main,
                     [this] { fetch(&m_main, QStringLiteral("P001_EmployeeFind")); });
    const QList<HistoryList> &lists = historyLists();
    for (int i = 0; i < int(m_lists.size()); ++i) {
        report::Report *list = &m_lists.at(size_t(i));
        const HistoryList &values = lists.at(i);
        list->loadFromFile(report::templateFile(values.subReport + QStringLiteral(".grf")));
        // The handlers hold this object's address, so it must stay in place; the list description
        // is captured by copy.
        QObject::connect(list, &report::Report::FetchRecord, list,
                         [this, list, values] { fetch(list, values.findProcedure); });
        m_main.attachSubReport(values.subReport, list);
    }
}

void StaffFileReport::fetch(report::Report *report, const QString &procedure)
{
    try {
        QSqlQuery rows = sql::callProcedure(sql::mainConnection(), procedure, {m_id});
        fillReportFromRecordset(report, rows);
    } catch (const sql::Error &e) {
        // A failed read is reported and goes no further, leaving that report without the records.
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_parent);
    }
}

} // namespace staff
