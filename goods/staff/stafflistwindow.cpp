#include "goods/staff/stafflistwindow.h"

#include "core/displaytext.h"
#include "goods/staff/staffstore.h"
#include "platform/failures.h"
#include "platform/sql/sql.h"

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
    // The field's texts first, then every file fetched again (the new index, no text): the
    // texts' statement run after the fetch would let the list read every file first.
    const QStringList texts = searchTexts(index);
    CatalogListWindow::searchFieldChosen(index);
    for (const QString &text : texts) {
        addSearchText(text);
    }
}

QStringList StaffListWindow::searchTexts(int index)
{
    const QList<frames::SearchField> &fields = config().searchFields;
    if (index < 0 || index >= fields.size() ||
        searchFieldBox()->currentText() != fields.at(index).caption) {
        return {};
    }
    const QString column = fields.at(index).column;
    QString format;
    bool shown = false;
    for (const frames::ListColumn &c : config().columns) {
        if (c.field.compare(column, Qt::CaseInsensitive) == 0) {
            format = c.format;
            shown = true;
        }
    }
    if (!shown) {
        return {};
    }
    // The texts of every file as the grid shows them, from the engine: the list need not
    // read a million files for them.
    dropRows();
    QSet<QString> seen;
    QStringList values;
    try {
        QSqlQuery found =
            sql::exec(sql::mainConnection(),
                      QStringLiteral("SELECT DISTINCT %1 FROM V001_Employee WHERE %1 IS NOT NULL")
                          .arg(sql::quoteName(column)));
        while (found.next()) {
            const QString text = cellText(found.value(0), format);
            if (!text.isEmpty() && !seen.contains(text)) {
                seen.insert(text);
                values.append(text);
            }
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return {};
    }
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace staff
