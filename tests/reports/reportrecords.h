// The records a report window fetched, read back for comparison.
#pragma once

#include "core/reports/reportwindow.h"
#include "platform/report/report.h"

#include <QVariantList>

namespace reporttest {

// Each record as the values of the fields named: numbers as doubles, the rest as text.
inline QList<QVariantList> records(reports::ReportWindow *w, const QStringList &fields)
{
    report::Report *r = w->report();
    r->finishReading();
    QList<QVariantList> rows;
    for (int i = 0; i < r->recordCount(); ++i) {
        QVariantList row;
        for (const QString &f : fields) {
            const QVariant v = r->value(i, r->fieldIndex(f));
            row << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                        ? QVariant(v.toDouble())
                        : QVariant(v.toString()));
        }
        rows << row;
    }
    return rows;
}

} // namespace reporttest
