// The other-issue (StoreEOut) and other-entry (StoreOEntry) documents that the goods subsystem
// writes itself, inside its own transaction: the unpacking of boxes, the goods split and the
// assembly. A document is written with the columns these writers give (no department, handler
// or note number), its lines replace any left under its number, and it is posted to the stock
// ledger.
#pragma once

#include "book/stock/ledgerpost.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

namespace stock {

// The tables of the other issue or the other entry and their columns, described once: the
// writers here, the goods split, the lock of a save that unpacks and both warehouse kinds read
// them.
struct OtherDocumentTables
{
    QString noun;   // StoreEOut: the kind of its ledger rows (OtherIssue, OtherEntry)
    QString header; // T004_StoreEOutA
    QString lines;  // T004_StoreEOutB
    // The header's columns.
    QString id;
    QString number;
    QString date;
    QString check;
    QString sumQty;
    QString total;
    QString remark;
    QString executive; // written empty by the writers; none on the other entry
    // The lines' columns.
    QString lineId;
    QString lineNumber;
    QString qty;
    QString discount;
    QString discountedPrice;
    QString price;
    QString amount;
    QString lineRemark;
};
// Of OtherIssue or OtherEntry (book/stock/ledgerpost.h); the other issue for any other kind.
const OtherDocumentTables &otherDocumentTables(const QString &kind);
// The four tables, the before the entry's, headers before lines: the order in which
// every writer of them takes them.
QStringList otherDocumentTableNames();

struct OtherDocumentLine
{
    QString goodsNo;
    double qty = 0;
    double discount = 0;
    double discountedPrice = 0;
    double price = 0;
    double amount = 0;
    QString remark;
};

struct OtherDocument
{
    QString kind; // OtherIssue or OtherEntry (book/stock/ledgerpost.h)
    QString number;
    QDate date;
    qint64 storeId = 0;
    QVariant storeName; // not written when null
    double sumQty = 0;
    double total = 0;
    QString remark;
    QString user;
    QVariant stamp; // Upd_Date: a date, or a date and time
    QList<OtherDocumentLine> lines;
};

// Header and lines written (ids taken now) and posted. An other issue also has its executive
// column written, empty.
void writeOtherDocument(const QSqlDatabase &db, const OtherDocument &document);
// The documents written as writeOtherDocument writes each, the issues before the entries, each
// kind in their order: ids taken once per table and every table written in one statement,
// whatever their number. Their numbers are the caller's, each free. Posted now, or left in
// `unposted` for the save that wrote them to post with its own lines.
void writeOtherDocuments(const QSqlDatabase &db, const QList<OtherDocument> &documents,
                         Unposted *unposted = nullptr);

} // namespace stock
