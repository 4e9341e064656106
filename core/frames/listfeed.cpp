/*
 * Serves a grid its rows out of a report's records. show() runs the report, whose FetchRecord
 * handler calls the caller's fetch and fills the records; the report's signals then tell the grid
 * that its rows were reset or have grown. rowCount(), text() and fetchMore() answer from that same
 * report, so they hold nothing until show() has run.
 */
#include "core/frames/listfeed.h"

#include "platform/report/fillreport.h"
#include "platform/report/report.h"

namespace frames {

namespace {

QStringList positions(int columns)
{
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        names.append(QString::number(c));
    }
    return names;
}

} // namespace

ListFeed::ListFeed(Grid *grid, int columns, CellText cellText, QObject *parent)
    : ListFeed(grid, positions(columns), std::move(cellText), parent)
{
    // Set in time although the delegated constructor has already connected the handler: the flag
    // is read only when a run fetches.
    m_byPosition = true;
}

ListFeed::ListFeed(Grid *grid, const QStringList &fields, CellText cellText, QObject *parent)
    : QObject(parent), m_grid(grid), m_report(new report::Report(this)),
      m_cellText(std::move(cellText))
{
    report::ReportTemplate t;
    for (const QString &field : fields) {
        t.fields.append({field, report::FieldType::Text});
    }
    m_report->setReportTemplate(t);
    m_report->setReadsInBackground(false); // further rows as the grid scrolls to them
    connect(m_report, &report::Report::FetchRecord, this, [this] {
        // An exception must not leave a slot through Qt's signal delivery, so the error is kept
        // for show() to throw.
        try {
            QSqlQuery rows = m_fetch();
            const auto text = [this](int field, const QVariant &value) {
                return QVariant(m_cellText(field, value));
            };
            if (m_byPosition) {
                fillReportByPosition(m_report, rows, text);
            } else {
                fillReportFromRecordset(m_report, rows, text);
            }
        } catch (const sql::Error &e) {
            m_failure = e;
        }
    });
    connect(m_report, &report::Report::recordsAboutToReset, grid, &Grid::rowSourceAboutToReset);
    connect(m_report, &report::Report::recordsReset, grid, &Grid::rowSourceReset);
    connect(m_report, &report::Report::bandsAppended, grid, &Grid::rowSourceGrew);
    connect(m_report, &report::Report::readingFinished, grid, &Grid::rowSourceGrew);
    grid->setRowSource(this);
}

ListFeed::~ListFeed()
{
    // A source set on the grid since then stays in place.
    if (m_grid && m_grid->rowSource() == this) {
        m_grid->setRowSource(nullptr);
    }
}

void ListFeed::show(const std::function<QSqlQuery()> &fetch)
{
    if (m_grid->rowSource() != this) {
        m_grid->setRowSource(this);
    }
    m_fetch = fetch;
    m_failure.reset();
    m_report->run(report::Report::Output::Screen);
    // The fetch may capture the caller's locals, so it is not kept beyond the run.
    m_fetch = nullptr;
    if (m_failure) {
        m_report->clearRecords();
        throw *m_failure;
    }
}

int ListFeed::rowCount() const
{
    return m_report->recordCount();
}

QString ListFeed::text(int row, int col) const
{
    if (row < 0 || row >= m_report->recordCount() || col < 0 || col >= m_report->fieldCount()) {
        return {};
    }
    return m_report->records().text(row, col).toString();
}

bool ListFeed::canFetchMore() const
{
    return m_report->isReading();
}

void ListFeed::fetchMore()
{
    m_report->readMore(report::Report::SliceRecords);
}

void ListFeed::readAll()
{
    m_report->finishReading();
}

void ListFeed::clear()
{
    m_report->clearRecords();
}

} // namespace frames
