// The opening receivables and payables of the clients (T001_ClientSF) and suppliers
// (T001_SupplierSF), as the opening-balances window reads and writes them.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QSqlDatabase;

namespace opening {

enum class PartnerKind { Client, Supplier };

// One partner's line of the window: its number and name, its opening receivable (应收),
// payable (应付) and date.
struct OpeningBalance
{
    QString partnerNo;
    QString partnerName;
    double receivable = 0;
    double payable = 0;
    QDate date;
};

// Every partner of the kind with its opening row, by number: 0, 0 and 1900-01-01 for one that
// has none, twice for one that has two.
QList<OpeningBalance> readBalances(const QSqlDatabase &db, PartnerKind kind);

// Both tables rewritten in one transaction: the lines of each kind in their order with the ids
// 1, 2, 3 ..., stamped with the operator's name and the day; then, after them, the rows of
// partners the lines do not name (added by another operator since the lines were read), kept
// as they were. On an error nothing has changed.
void writeBalances(const QSqlDatabase &db, const QList<OpeningBalance> &clients,
                   const QList<OpeningBalance> &suppliers, const QString &user, const QDate &today);

} // namespace opening
