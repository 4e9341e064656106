// The other-issue (StoreEOut) and other-entry (StoreOEntry) documents that the goods subsystem
// writes itself, inside its own transaction: the unpacking of boxes, the goods split and the
// assembly. A document is written with the columns these writers give (no department, handler
// or note number), its lines replace any left under its number, and it is posted to the stock
// ledger.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

namespace stock {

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
    QString kind; // OtherIssue or OtherEntry (stockledger.h)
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
// whatever their number. Their numbers are the caller's, each free.
void writeOtherDocuments(const QSqlDatabase &db, const QList<OtherDocument> &documents);

} // namespace stock
