#include "goods/staff/stafflistwindow.h"

#include "goods/staff/staffstore.h"
#include "platform/grid/grid.h"

#include <QSet>

#include <algorithm>

namespace staff {

StaffListWindow::StaffListWindow(frames::ListWindowConfig config, QWidget *parent)
    : CatalogGridListWindow(std::move(config), parent)
{
}

void StaffListWindow::deleteRecord(const QSqlDatabase &db, int id)
{
    removeStaff(db, id); // inside the delete's transaction
}

void StaffListWindow::searchFieldChosen(int index)
{
    // Empties the search texts and fetches every file again (the new index, no text).
    CatalogListWindow::searchFieldChosen(index);
    const QString column = searchColumn();
    if (column.isEmpty()) {
        return;
    }
    int col = -1;
    for (int c = 0; c < config().columns.size(); ++c) {
        if (config().columns.at(c).field.compare(column, Qt::CaseInsensitive) == 0) {
            col = c;
        }
    }
    if (col < 0) {
        return;
    }
    readAllRows(); // the texts of every file, not only of those read so far
    QSet<QString> seen;
    QStringList values;
    for (int r = 1; r < grid()->rows(); ++r) {
        const QString text = grid()->textMatrix(r, col);
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            values.append(text);
        }
    }
    std::sort(values.begin(), values.end());
    for (const QString &text : std::as_const(values)) {
        addSearchText(text);
    }
}

} // namespace staff
