// Hands the rows of a result set to a report, as every list, report and printed form does from
// its fetch event.
#pragma once

#include <QVariant>

#include <functional>

class QSqlQuery;

namespace report {
class Report;
}

// Each report field takes the first column of the same name (compared without case); fields
// without one stay empty, as do null values. One record is appended and posted per row. An
// empty result leaves the report untouched and the rows where they were. A run for the screen
// reads the first rows now and the rest afterwards (Report::readOn): the report keeps the
// result, and the caller drops its own copy without finishing it. Otherwise the rows are read
// now and left at their end.
void fillReportFromRecordset(report::Report *report, QSqlQuery &rows);

// The same, each value (null ones too) handed to the report as `convert` makes it of the
// report field and the value read: a list that keeps its cells as the texts it shows.
using RecordValueConverter = std::function<QVariant(int field, const QVariant &value)>;
void fillReportFromRecordset(report::Report *report, QSqlQuery &rows, RecordValueConverter convert);
// The same, the report's field i taking the rows' column i whatever its name: a list that
// shows a source's columns by their order.
void fillReportByPosition(report::Report *report, QSqlQuery &rows, RecordValueConverter convert);
