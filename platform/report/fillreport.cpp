#include "platform/report/fillreport.h"

#include "platform/report/report.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

void fillReportFromRecordset(report::Report *report, QSqlQuery &rows)
{
    if (!report || !rows.isActive() || !rows.isSelect() || rows.size() == 0) {
        return;
    }
    // An empty result stands at its start and its end at once (SQLite says so as soon as it
    // runs); it is left exactly where it is.
    bool hasRow = false;
    switch (rows.at()) {
    case QSql::BeforeFirstRow:
        hasRow = rows.next();
        if (!hasRow) {
            rows.seek(QSql::BeforeFirstRow);
        }
        break;
    case QSql::AfterLastRow:
        hasRow = !rows.isForwardOnly() && rows.first();
        break;
    default:
        hasRow = rows.isForwardOnly() ? rows.isValid() : rows.first();
        break;
    }
    if (!hasRow) {
        return;
    }
    const QSqlRecord columns = rows.record();
    QList<std::pair<int, int>> pairs; // report field, column
    for (int f = 0; f < report->fieldCount(); ++f) {
        for (int c = 0; c < columns.count(); ++c) {
            if (columns.fieldName(c).compare(report->fieldName(f), Qt::CaseInsensitive) == 0) {
                pairs.append({f, c});
                break;
            }
        }
    }
    do {
        report->append();
        for (const auto &[field, column] : std::as_const(pairs)) {
            const QVariant v = rows.value(column);
            if (!v.isNull()) {
                report->setFieldValue(field, v);
            }
        }
        report->post();
    } while (rows.next());
}
