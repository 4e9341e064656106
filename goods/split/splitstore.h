// What the goods split window writes and deletes: a split or an assembly (its records in
// T001_GoodsSplit or T001_GoodsCompose and its pair of warehouse documents, an other issue and
// an other entry under its own number, posted to the stock ledger), the packing rules
// (T001_GoodsBOX) and the deletion of a split or an assembly from the history. Each write is one
// transaction: a split is stored whole or not at all.
#pragma once

#include "core/stock/otherdocuments.h"

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

class QSqlDatabase;

namespace split {

enum class Kind {
    Split,   // one goods out of the store, its resulting goods in
    Compose, // the component goods out, one new goods in
};

// A write the stored rows refuse (a store gone, an audited document, a rule without a
// ratio): the message the window shows.
class Refused : public std::runtime_error
{
public:
    explicit Refused(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A saved line of a page's grid (goods number and amount both given): the goods a split gives,
// or a component an assembly takes; written as a line of its documents.
using Line = stock::OtherDocumentLine;

struct Record
{
    Kind kind = Kind::Split;
    QString proposedNo; // shown on the page; kept when it is still free at the save
    QDate date;
    qint64 storeId = 0;
    QString goodsNo;  // the header goods: the goods split, or the new goods
    double qty = 0;   // its quantity
    double price = 0; // its sales price as the goods picker handed it
    QString remark;   // the page's remark
    QString operatorName;
    QList<Line> lines;
};

// A split or assembly moves goods that are there: its quantities are numbers above zero. The
// refusal of the header goods' quantity (the goods split, or the new goods), and of a line's.
QString headerQtyRefusal(Kind kind);
QString lineQtyRefusal(Kind kind);

// "SP-" (split) or "MP-" (assembly) + the date as yyyyMMdd.
QString numberPrefix(Kind kind, const QDate &date);

// The number a split or assembly of that date is given: the next serial after the largest of
// the prefix in the records and in both document tables, four digits.
QString nextNumber(const QSqlDatabase &db, Kind kind, const QDate &date);

// Writes the split or assembly in one transaction and returns its number: the proposed one
// while no record or document has it, else the next free one. Every record and line id and the
// number are taken inside the transaction. The documents' totals are those of their lines.
// Refused without a line, for a quantity not above zero, or when the store is gone; sql::Error
// when the database refuses.
QString save(const QSqlDatabase &db, const Record &record);

// What the rows of the deleted split or assembly were.
enum class Removal {
    Removed,
    Audited, // one of its documents is audited: nothing deleted
    Gone,    // nothing of that number is stored any more
};

// Deletes the split or assembly of that number: all its records (in the table of its kind) and
// both documents with their lines and stock-ledger rows, in one transaction; refused while
// either document is audited (read inside the transaction).
Removal remove(const QSqlDatabase &db, Kind kind, const QString &number);

struct PackingRule
{
    qint64 bigStore = 0;
    QString bigGoods;
    qint64 smallStore = 0;
    QString smallGoods;
    double ratio = 0; // small-package units in one big package
};

// The refusal of a ratio that is no number above zero.
QString packingRatioRefusal();

// Adds the rule (goods numbers trimmed) and returns its id. Refused for a ratio of 0 or less.
qint64 addPackingRule(const QSqlDatabase &db, const PackingRule &rule, const QString &operatorName);
// Deletes the rule; false when it is gone already.
bool removePackingRule(const QSqlDatabase &db, qint64 id);

} // namespace split
