#include "platform/report/fillreport.h"

#include "platform/report/report.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

void FillReportFromRecordset(report::Report *report, QSqlQuery &rows)
{
    if (!report || !rows.isActive() || !rows.isSelect() || rows.size() == 0) {
        return;
    }
    const int at = rows.at();
    bool hasRow = false;
    if (at == QSql::BeforeFirstRow) {
        hasRow = rows.next();
        if (!hasRow) {
            rows.seek(QSql::BeforeFirstRow); // empty: as it was
            return;
        }
    } else if (rows.isForwardOnly()) {
        hasRow = rows.isValid(); // cannot go back: from the row it stands on
    } else {
        hasRow = rows.first();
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
