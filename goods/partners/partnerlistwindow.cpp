/*
 * Offers the stored values of the chosen search field as ready search texts and opens a row for
 * viewing. The base class handles the choice first, so that searchColumn() answers for the new
 * field.
 */
#include "goods/partners/partnerlistwindow.h"

#include "platform/failures.h"
#include "platform/sql/sql.h"

#include <QSqlQuery>

namespace partners {

void PartnerListWindow::searchFieldChosen(int index)
{
    frames::CatalogListWindow::searchFieldChosen(index);
    const QString column = searchColumn();
    if (column.isEmpty()) {
        return;
    }
    // The column comes from the window's own search fields, never from what users type.
    const QString value = QStringLiteral("CAST(%1 AS TEXT)").arg(sql::quoteName(column));
    try {
        // The cast lets number columns go through TRIM and the comparison with ''. Nulls and
        // values of blanks drop out, while the left join keeps partners that have no area.
        QSqlQuery values = sql::exec(
            sql::mainConnection(),
            QStringLiteral("SELECT DISTINCT %1 FROM %2 p LEFT JOIN T001_Area a ON a.Area_ID = "
                           "p.Area_ID WHERE TRIM(COALESCE(%1, '')) <> '' ORDER BY %1")
                .arg(value, sql::quoteName(config().table)));
        while (values.next()) {
            addSearchText(values.value(0).toString());
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

void PartnerListWindow::openCurrentRow()
{
    openEditWindow(QStringLiteral("VIEW"));
}

} // namespace partners
