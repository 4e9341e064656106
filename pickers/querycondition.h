// The expression the query-condition builder makes of its condition rows: SQL text with one
// '?' mark per value, the values in order, and the form the builder shows the user.
#pragma once

#include "core/shell/querytarget.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlDatabase;

namespace pickers {

// One condition row as the user left it: "并且" or "或者", a relation of relationChoices() and
// the typed value, on a column of the field list.
struct ConditionRow
{
    QString connector;
    QString relation;
    QString value;
    QString column;
};

// The relations offered, the empty one (no condition) last.
QStringList relationChoices();
QStringList connectorChoices();

struct QueryExpression
{
    // "And (" + the conditions + ")" or empty; LIKE is written as the SQL layer's {like}.
    QString text;
    QVariantList values;
    // The expression with each value written in quotes where its mark stands.
    QString shown;

    bool isEmpty() const { return text.isEmpty(); }
    // The condition as the main connection's engine reads it.
    windows::QueryCondition forConnection(const QSqlDatabase &db) const;
};

// Rows without a known relation add nothing, their connector included; the first contributing
// row's connector is dropped; the rest are joined by " And " / " Or " without inner brackets.
// Values are trimmed; 包含 matches the value anywhere in the column, its wildcards taken as
// plain characters.
QueryExpression buildQueryExpression(const QList<ConditionRow> &rows);

// A value as a LIKE pattern matching it literally, with '!' as the escape character.
QString likeLiteral(const QString &value);

} // namespace pickers
