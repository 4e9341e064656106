/*
 * Turns the constant rows of the included table into Qt values for callers. The lookup by noun and
 * the full list share one conversion, so a kind reads the same either way. Each call builds its
 * result afresh from the table, in the table's order for the lists.
 */
#include "book/documentkinds.h"

namespace book {
namespace {

struct KindRow
{
    const char *noun;
    const char *type;
    const char *header;
    const char *partner;
    int stockSides[2];
    int stockSideCount;
    int costSign;
    int dealingsSign;
    bool balance;
    bool money;
    bool valuedAtCost;
};

struct ProcedureRow
{
    const char *name;
    int arguments;
};

#include "book/documentkinds_table.inc"

DocumentKindDirections directions(const KindRow &row)
{
    DocumentKindDirections d;
    d.noun = QString::fromUtf8(row.noun);
    d.type = QString::fromUtf8(row.type);
    d.header = QString::fromUtf8(row.header);
    d.partner = QString::fromUtf8(row.partner);
    // Only the first stockSideCount signs count: {-1, 1} with a count of 1 gives {-1}, and a count
    // of 0 gives the empty list that stockKind() takes for no stock moved.
    d.stockSides = QList<int>(row.stockSides, row.stockSides + row.stockSideCount);
    d.costSign = row.costSign;
    d.dealingsSign = row.dealingsSign;
    d.balance = row.balance;
    d.money = row.money;
    d.valuedAtCost = row.valuedAtCost;
    return d;
}

} // namespace

std::optional<DocumentKindDirections> documentKindDirections(const QString &noun)
{
    for (const KindRow &row : Kinds) {
        // The match is exact, case included.
        if (noun == QLatin1String(row.noun)) {
            return directions(row);
        }
    }
    return std::nullopt;
}

QList<DocumentKindDirections> documentKinds()
{
    QList<DocumentKindDirections> kinds;
    for (const KindRow &row : Kinds) {
        kinds.append(directions(row));
    }
    return kinds;
}

QList<GeneratedProcedure> generatedProcedures()
{
    QList<GeneratedProcedure> list;
    for (const ProcedureRow &row : Procedures) {
        list.append({QString::fromUtf8(row.name), row.arguments});
    }
    return list;
}

} // namespace book
