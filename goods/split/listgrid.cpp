/*
 * Makes the read-only grids of the split window and fills them from a procedure. Column 0 is the
 * hidden id, so the field list given to the fill starts with the id field and is one longer than
 * the captions: nine captions go with ten fields.
 */
#include "goods/split/listgrid.h"

#include "core/displaytext.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QHeaderView>

namespace split {

Grid *makeListGrid(const char *name, const QStringList &captions, QWidget *parent)
{
    auto *grid = new Grid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditable(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setCols(int(captions.size()) + 1);
    grid->setTextMatrix(0, 0, QStringLiteral("编号"));
    for (int c = 0; c < captions.size(); ++c) {
        grid->setTextMatrix(0, c + 1, captions.at(c));
    }
    grid->setColHidden(0, true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    return grid;
}

bool fillListGrid(Grid *grid, const QString &procedure, const QStringList &fields)
{
    constexpr int EmptyLines = 50;
    QList<QStringList> lines;
    bool read = true;
    try {
        QSqlQuery rows = sql::callProcedure(sql::mainConnection(), procedure);
        while (rows.next()) {
            QStringList cells;
            for (const QString &field : fields) {
                cells.append(cellText(rows.value(field)));
            }
            lines.append(cells);
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, grid->window());
        read = false;
    }
    // Adds 50 lines without cells; three rows read give 53 lines. After a failed read the blank
    // lines are still shown.
    lines.append(QList<QStringList>(EmptyLines));
    // Cutting back to the caption row drops the lines of the previous fill and keeps the captions.
    grid->setRows(1);
    grid->setData(lines);
    stripeGridRows(grid);
    grid->autoSizeCols();
    return read;
}

} // namespace split
