// A list grid fed on demand, as the list windows' report viewer is: the list's rows are the
// records of a report run for the screen, its first rows read at once and the rest a slice at
// a time as the grid scrolls to them (report::Report::readOn), never in the background. Each cell
// is kept as the text the grid shows, made once as its row is read.
#pragma once

#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QSqlQuery;

namespace report {
class Report;
}

namespace frames {

class ListFeed : public QObject, public GridRowSource
{
public:
    // The text of column `column`'s cell for a value as the rows give it (null included).
    using CellText = std::function<QString(int column, const QVariant &value)>;

    // The grid's columns show the rows' columns named `fields` (compared without case; a
    // field the rows lack stays empty). The parent is the grid's window, never the grid: a
    // grid going takes its children after its own parts are gone, when the feed could no
    // longer let go of it.
    ListFeed(Grid *grid, const QStringList &fields, CellText cellText, QObject *parent);
    // The grid's first `columns` columns show the rows' columns by position, whatever the rows
    // name them.
    ListFeed(Grid *grid, int columns, CellText cellText, QObject *parent);
    ~ListFeed() override;

    // The grid shows the rows `fetch` gives, from their first ones. Throws sql::Error when the
    // rows cannot be fetched; the grid is empty then.
    void show(const std::function<QSqlQuery()> &fetch);

    int rowCount() const override;
    QString text(int row, int col) const override;
    bool canFetchMore() const override;
    void fetchMore() override;
    // Reads every row left (the tests, a window that needs them all).
    void readAll();
    // Drops the rows, those read and those still to be read, without reading them: the list
    // is about to be fetched again.
    void clear();

private:
    QPointer<Grid> m_grid; // null while the grid itself goes, with the feed
    report::Report *m_report;
    CellText m_cellText;
    std::function<QSqlQuery()> m_fetch;
    std::optional<sql::Error> m_failure;
    bool m_byPosition = false;
};

} // namespace frames
