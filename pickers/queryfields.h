// The fields the query-condition builder offers each report window: caption shown to the user
// and the column of the report's source it filters. The only place the builder takes column
// names from.
#pragma once

#include <QList>
#include <QString>

namespace pickers {

struct QueryField
{
    QString caption;
    QString column;
};

// The field list of the report window of that name (compared exactly), in list order; empty
// for any other name.
QList<QueryField> queryFieldsFor(const QString &windowName);

// The names of every report window that has a field list.
QStringList queryFieldWindows();

} // namespace pickers
