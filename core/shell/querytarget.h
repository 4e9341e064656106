// The exchange between a report or list window and the query-condition builder
// (F020_ChooseWhere): the window holds an extra condition of its query (strSql) and fetches
// again when told (its viewer's refresh); the builder, opened by the window's name, sets that
// condition and has the window fetch. Neither includes the other's headers.
#pragma once

#include <QString>
#include <QVariantList>

class QWidget;

namespace windows {

// An extra condition of a window's query: SQL text that begins with "And" (no leading blank)
// and whose '?' marks take `values` in order. Empty text: no extra condition. The text is ready
// for the main connection's engine; its column names come from fixed lists, never from users.
struct QueryCondition
{
    QString text;
    QVariantList values;

    bool isEmpty() const { return text.isEmpty(); }
    // Puts the condition behind a statement's own conditions, after a blank, and its values
    // behind the statement's own values.
    void appendTo(QString &statement, QVariantList &params) const;
    bool operator==(const QueryCondition &) const = default;
};

// What a window offers the builder. The window is found among the open windows by its
// objectName, the name it hands the builder.
class QueryTarget
{
public:
    virtual ~QueryTarget() = default;
    virtual QueryCondition queryCondition() const = 0;
    // Replaces the condition; the window keeps it for its fetches as long as its own rules say.
    virtual void setQueryCondition(const QueryCondition &condition) = 0;
    // Fetches the rows again with the current condition, showing any error itself.
    virtual void refreshQuery() = 0;
};

// The open window of that name that offers a query target: a child window of the main window,
// else a shown top-level window. nullptr when none is open.
QueryTarget *findQueryTarget(const QString &name);

// Opens the builder modally for the window `callerName` (its objectName): the dialog
// registered in the window registry under QueryBuilderName, its member Get_FrmName set to the
// caller's name. When the user runs the search there, the builder sets that window's condition
// and has it fetch. Does nothing while no subsystem has registered the builder.
inline constexpr const char *QueryBuilderName = "F020_ChooseWhere";
void openQueryBuilder(const QString &callerName);

} // namespace windows
