#include "platform/report/fillreport.h"

#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <utility>

namespace {

using Pairs = QList<std::pair<int, int>>; // report field, column

// The rows of a result set from the one it stands on. While the report reads them for the
// screen, a statement run on the same connection first lets it read them to their end.
class QueryRecordSource : public report::RecordSource
{
public:
    QueryRecordSource(QSqlQuery rows, Pairs pairs, RecordValueConverter convert,
                      report::Report *report)
        : m_rows(std::move(rows)), m_pairs(std::move(pairs)), m_convert(std::move(convert)),
          m_pending(m_rows, [report] { report->finishReading(); })
    {
    }

    bool read(report::Report &report, int count) override
    {
        for (int k = 0; k < count; ++k) {
            report.append();
            for (const auto &[field, column] : std::as_const(m_pairs)) {
                const QVariant v = m_rows.value(column);
                if (m_convert) {
                    report.setFieldValue(field, m_convert(field, v));
                } else if (!v.isNull()) {
                    report.setFieldValue(field, v);
                }
            }
            report.post();
            if (!m_rows.next()) {
                // The end of the rows, or rows that another statement or a closed connection
                // took away: those are no end, and the list says it is incomplete.
                if (m_rows.lastError().isValid() || !m_rows.isActive()) {
                    throw sql::Error(QStringLiteral("提示：列表没能读完，只显示了已读出的行，"
                                                    "请刷新后再试。\n") +
                                     sql::errorMessage(m_rows.lastError()));
                }
                return false;
            }
        }
        return true;
    }

private:
    QSqlQuery m_rows;
    Pairs m_pairs;
    RecordValueConverter m_convert;
    sql::PendingRead m_pending;
};

} // namespace

namespace {

// The rows handed on, each report field taking its column: by name, or by position.
void fill(report::Report *report, QSqlQuery &rows, RecordValueConverter convert, bool byPosition)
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
    Pairs pairs;
    for (int f = 0; f < report->fieldCount(); ++f) {
        if (byPosition) {
            if (f < columns.count()) {
                pairs.append({f, f});
            }
            continue;
        }
        for (int c = 0; c < columns.count(); ++c) {
            if (columns.fieldName(c).compare(report->fieldName(f), Qt::CaseInsensitive) == 0) {
                pairs.append({f, c});
                break;
            }
        }
    }
    report->readOn(std::make_unique<QueryRecordSource>(rows, pairs, std::move(convert), report));
}

} // namespace

void fillReportFromRecordset(report::Report *report, QSqlQuery &rows)
{
    fill(report, rows, {}, false);
}

void fillReportFromRecordset(report::Report *report, QSqlQuery &rows, RecordValueConverter convert)
{
    fill(report, rows, std::move(convert), false);
}

void fillReportByPosition(report::Report *report, QSqlQuery &rows, RecordValueConverter convert)
{
    fill(report, rows, std::move(convert), true);
}
