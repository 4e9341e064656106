/*
 * Turns condition rows into an SQL fragment with a '?' for each typed value and the values in a
 * list beside it, plus a second text with the values written in that serves for display. One table
 * of relations feeds both the choices offered and the lookup, so the two agree. The column names
 * go into the SQL as they stand and have to come from the field list.
 */
#include "pickers/querycondition.h"

#include "platform/sql/sql.h"

namespace pickers {
namespace {

const QString Contains = QStringLiteral("包含");
const QString And = QStringLiteral("并且");

struct Relation
{
    QString name;
    QString op;    // as the SQL layer writes it
    QString shown; // as the user reads it
};

const QList<Relation> &relations()
{
    static const QList<Relation> list = {
        {Contains, QStringLiteral(" {like} "), QStringLiteral(" like ")},
        {QStringLiteral("等于"), QStringLiteral(" = "), QStringLiteral(" = ")},
        {QStringLiteral("不等于"), QStringLiteral(" != "), QStringLiteral(" != ")},
        {QStringLiteral("大于等于"), QStringLiteral(" >= "), QStringLiteral(" >= ")},
        {QStringLiteral("小于等于"), QStringLiteral(" <= "), QStringLiteral(" <= ")},
    };
    return list;
}

const Relation *findRelation(const QString &name)
{
    for (const Relation &r : relations()) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace

QStringList relationChoices()
{
    QStringList names;
    for (const Relation &r : relations()) {
        names.append(r.name);
    }
    // Matches no entry of the table, so findRelation returns null for it and the row is left out.
    names.append(QString());
    return names;
}

QStringList connectorChoices()
{
    return {And, QStringLiteral("或者")};
}

QString likeLiteral(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // The escape character itself is escaped as well, or a typed '!' would change the meaning
        // of what follows it. For example, 50%_a! becomes 50!%!_a!!.
        if (c == u'!' || c == u'%' || c == u'_') {
            out += u'!';
        }
        out += c;
    }
    return out;
}

QueryExpression buildQueryExpression(const QList<ConditionRow> &rows)
{
    QueryExpression e;
    for (const ConditionRow &row : rows) {
        const Relation *relation = findRelation(row.relation);
        if (!relation) {
            continue;
        }
        // The first condition stands without its connector, whichever it was.
        const QString connector = e.values.isEmpty()     ? QString()
                                  : row.connector == And ? QStringLiteral(" And ")
                                                         : QStringLiteral(" Or ");
        // A blank value does not drop the row: 等于 then compares with an empty value, and 包含
        // searches for the pattern %%.
        const QString value = row.value.trimmed();
        const bool contains = relation->name == Contains;
        // Each contributing row adds one mark here and one value below, which keeps marks and
        // values in step and lets an empty values list stand for the first condition. Connector
        // and operator bring their own spaces.
        e.text += connector + row.column + relation->op + u'?';
        e.shown += connector + row.column + relation->shown;
        if (contains) {
            // Wildcards typed by the user are searched for as characters.
            e.text += QStringLiteral(" ESCAPE '!'");
            e.values.append(u'%' + likeLiteral(value) + u'%');
            e.shown += QStringLiteral("'%") + value + QStringLiteral("%'");
        } else {
            e.values.append(value);
            e.shown += u'\'' + value + u'\'';
        }
    }
    // The leading And lets the fragment follow an existing condition, and the brackets keep an Or
    // inside from reaching that condition. Two rows on columns A and B may give And (A = ? Or B
    // {like} ? ESCAPE '!').
    if (!e.values.isEmpty()) {
        e.text = QStringLiteral("And (") + e.text + u')';
        e.shown = QStringLiteral("And (") + e.shown + u')';
    }
    return e;
}

windows::QueryCondition QueryExpression::forConnection(const QSqlDatabase &db) const
{
    // Only the text is translated; the values go along in the order of their marks.
    return {sql::translate(db, text), values};
}

} // namespace pickers
