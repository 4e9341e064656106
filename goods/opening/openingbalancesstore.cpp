/*
 * Reads the opening balances of clients or suppliers through a stored procedure and writes both
 * tables back whole. The same code serves both kinds: tableOf() picks the table, column and
 * procedure names, and rewrite() builds its SQL from them. writeBalances() runs rewrite() once per
 * kind inside one transaction and lets database errors pass to the caller.
 */
#include "goods/opening/openingbalancesstore.h"

#include "platform/sql/sql.h"

#include <QSet>
#include <QVariant>

namespace opening {
namespace {

// The names are put into the SQL as plain text, not bound as parameters, so they must stay
// constants and never come from input.
struct BalanceTable
{
    const char *table;
    const char *id;
    const char *number;
    const char *receivable;
    const char *payable;
    const char *date;
    const char *list; // the procedure of the window's lines
};

const BalanceTable &tableOf(PartnerKind kind)
{
    static const BalanceTable client{"T001_ClientSF",    "ClientSF_ID",     "Client_NO",
                                     "ClientSF_Moneys",  "ClientSF_Moneyf", "ClientSF_Date",
                                     "P001_ClientSFList"};
    static const BalanceTable supplier{"T001_SupplierSF",    "SupplierSF_ID",     "Supplier_NO",
                                       "SupplierSF_Moneys",  "SupplierSF_Moneyf", "SupplierSF_date",
                                       "P001_SupplierSFList"};
    return kind == PartnerKind::Client ? client : supplier;
}

// Replaces the whole table. With lines for A and B and stored rows for a and C, the row of a is
// dropped because A names it, and the new table holds A with id 1, B with id 2 and C with id 3.
// Must run inside the caller's transaction, as the table is emptied on the way.
void rewrite(const QSqlDatabase &db, const BalanceTable &t, const QList<OpeningBalance> &lines,
             const QString &user, const QDate &today)
{
    const QString table = QLatin1String(t.table);
    // Comes before the read: the DELETE below has no condition, so a row added between the two
    // would be lost.
    sql::lockForAllocation(db, table);
    // Numbers compare as the partner tables compare them: without case.
    QSet<QString> named;
    for (const OpeningBalance &line : lines) {
        named.insert(line.partnerNo.trimmed().toCaseFolded());
    }
    const QString columns = QStringLiteral("%1, %2, %3, %4, Upd_User, Upd_Date")
                                .arg(QLatin1String(t.number), QLatin1String(t.receivable),
                                     QLatin1String(t.payable), QLatin1String(t.date));
    QList<QVariantList> kept; // number, receivable, payable, date, user, stamp
    QSqlQuery stored = sql::exec(
        db,
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, QLatin1String(t.id)));
    while (stored.next()) {
        if (named.contains(stored.value(0).toString().trimmed().toCaseFolded())) {
            continue;
        }
        QVariantList row;
        // Six values in the order of the columns text; the id prepended later makes the seven that
        // insertRows() is given.
        for (int i = 0; i < 6; ++i) {
            row.append(stored.value(i));
        }
        kept.append(row);
    }
    stored.finish();
    sql::exec(db, QStringLiteral("DELETE FROM %1").arg(table));
    // The lines first, then the kept rows, in one statement or a few.
    QList<QVariantList> rows;
    qint64 id = 0;
    for (const OpeningBalance &line : lines) {
        rows.append({++id, line.partnerNo.trimmed(), line.receivable, line.payable, line.date, user,
                     today});
    }
    for (QVariantList &row : kept) {
        row.prepend(++id);
        rows.append(row);
    }
    sql::insertRows(db, table,
                    {QLatin1String(t.id), QLatin1String(t.number), QLatin1String(t.receivable),
                     QLatin1String(t.payable), QLatin1String(t.date), QStringLiteral("Upd_User"),
                     QStringLiteral("Upd_Date")},
                    rows);
}

} // namespace

// The procedure's columns are taken by position: number, name, receivable, payable, date.
QList<OpeningBalance> readBalances(const QSqlDatabase &db, PartnerKind kind)
{
    QList<OpeningBalance> lines;
    QSqlQuery rows = sql::callProcedure(db, QLatin1String(tableOf(kind).list));
    while (rows.next()) {
        lines.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toDouble(),
                      rows.value(3).toDouble(), sql::dateTime(rows.value(4)).date()});
    }
    return lines;
}

// An exception from either rewrite() leaves before commit(), so the clients are not stored without
// the suppliers.
void writeBalances(const QSqlDatabase &db, const QList<OpeningBalance> &clients,
                   const QList<OpeningBalance> &suppliers, const QString &user, const QDate &today)
{
    sql::Transaction transaction(db);
    rewrite(db, tableOf(PartnerKind::Client), clients, user, today);
    rewrite(db, tableOf(PartnerKind::Supplier), suppliers, user, today);
    transaction.commit();
}

} // namespace opening
