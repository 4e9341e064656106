/*
 * Saves and deletes goods splits and assemblies, and adds and removes packing rules. A save writes
 * one record row per line plus two stock documents, an issue for what goes out and an entry for
 * what comes in, all under one shared number. That number is the only link between them, so it
 * must be free in all three tables, and remove finds everything by it. Each operation runs in one
 * transaction, and saves and deletions lock the goods they move. Input that breaks a rule is
 * thrown as Refused, with the text for the user.
 */
#include "goods/split/splitstore.h"

#include "book/stock/conversions.h"
#include "book/stock/ledgerpost.h"
#include "core/numbering.h"
#include "core/references.h"
#include "core/stock/goodsrules.h"
#include "core/stock/otherdocuments.h"
#include "platform/decimalsum.h"
#include "platform/sql/sql.h"

#include <QDateTime>

#include <cmath>

namespace split {
namespace {

// Serial length asked for after the prefix and date. nextNumber can also compare longer serials.
constexpr int SerialDigits = 4;

// Where a number of the kind stands: the records and both documents.
struct NumberColumn
{
    QString table;
    QString column;
};

QString recordTable(Kind kind)
{
    return kind == Kind::Split ? QStringLiteral("T001_GoodsSplit")
                               : QStringLiteral("T001_GoodsCompose");
}

// The record table depends on the kind, but the issue and entry tables are the same for both
// kinds. Code that checks or proposes a number has to go through all three.
QList<NumberColumn> numberColumns(Kind kind)
{
    const stock::OtherDocumentTables &issue =
        stock::otherDocumentTables(QLatin1String(stock::OtherIssue));
    const stock::OtherDocumentTables &entry =
        stock::otherDocumentTables(QLatin1String(stock::OtherEntry));
    return {{recordTable(kind),
             QLatin1String(kind == Kind::Split ? "GoodsSplit_NO" : "GoodsCompose_NO")},
            {issue.header, issue.number},
            {entry.header, entry.number}};
}

// On the server, the tables whose ids and numbers the save takes, locked against other writers
// in the order the automatic unpacking of a sale locks them too, so neither waits on the other
// while holding what the other needs.
void lockTables(const QSqlDatabase &db, Kind kind)
{
    sql::lockForAllocation(db, recordTable(kind));
    for (const QString &table : stock::otherDocumentTableNames()) {
        sql::lockForAllocation(db, table);
    }
}

// A row found in one of the three tables makes the number taken. saveOnce asks after lockTables,
// so that another writer cannot take the number between this check and the inserts.
bool numberFree(const QSqlDatabase &db, Kind kind, const QString &number)
{
    for (const NumberColumn &c : numberColumns(kind)) {
        if (!sql::scalar(db,
                         QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                             .arg(sql::quoteName(c.table), sql::quoteName(c.column)),
                         {number})
                 .isNull()) {
            return false;
        }
    }
    return true;
}

// One of the pair of documents: its lines, the header's totals theirs.
void writeDocument(const QSqlDatabase &db, const char *kind, const QList<Line> &lines,
                   const Record &record, const QString &number, const QString &storeName)
{
    stock::OtherDocument document;
    document.kind = QLatin1String(kind);
    document.number = number;
    document.date = record.date;
    document.storeId = record.storeId;
    document.storeName = storeName;
    document.remark = record.remark;
    document.user = record.operatorName;
    document.stamp = QDateTime::currentDateTime();
    DecimalSum qty;
    DecimalSum total;
    // The header totals are summed from the very lines being written, so header and lines agree.
    for (const Line &line : lines) {
        qty.add(line.qty);
        total.add(line.amount);
    }
    document.lines = lines;
    document.sumQty = qty.value();
    document.total = total.value();
    stock::writeOtherDocument(db, document);
}

// The header goods as a document line: its quantity at its price, no discount.
Line headerLine(const Record &record)
{
    Line line;
    line.goodsNo = record.goodsNo.trimmed();
    line.qty = record.qty;
    line.price = record.price;
    line.amount = record.qty * record.price;
    line.remark = record.remark;
    return line;
}

} // namespace

// Keeps the QString beside the UTF-8 text of runtime_error, so the message can be shown without
// converting it back.
Refused::Refused(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString headerQtyRefusal(Kind kind)
{
    return kind == Kind::Split ? QStringLiteral("提示：被拆分的货品数量必须是大于0的数字")
                               : QStringLiteral("提示：组合后的货品数量必须是大于0的数字");
}

QString lineQtyRefusal(Kind kind)
{
    return kind == Kind::Split ? QStringLiteral("提示：拆分后的新货品数量必须大于0")
                               : QStringLiteral("提示：被组合的货品数量必须大于0");
}

QString packingRatioRefusal()
{
    return QStringLiteral("提示：拆分比率必须是大于0的数字");
}

QString numberPrefix(Kind kind, const QDate &date)
{
    return QLatin1String(kind == Kind::Split ? stock::SplitPrefix : stock::AssemblyPrefix) +
           date.toString(u"yyyyMMdd");
}

// Each table proposes its own next number and the largest wins. If the three propose serials 0007,
// 0009 and 0008, the result is 0009, which lies past the numbers used in every table. Length is
// compared first because plain text order would put 9999 above 10000.
QString nextNumber(const QSqlDatabase &db, Kind kind, const QDate &date)
{
    const QString prefix = numberPrefix(kind, date);
    QString next;
    for (const NumberColumn &c : numberColumns(kind)) {
        const QString candidate = nextDocumentNo(db, c.table, c.column, prefix, SerialDigits);
        // Same prefix: the longer serial is the larger, then the text order.
        if (candidate.size() > next.size() ||
            (candidate.size() == next.size() && candidate > next)) {
            next = candidate;
        }
    }
    return next;
}

namespace {

// Checks that need no database come first, so a refused record takes no locks. Then the order is
// tables, goods, store, number, records, documents. A throw on the way leaves before the commit.
QString saveOnce(const QSqlDatabase &db, const Record &record)
{
    if (record.lines.isEmpty()) {
        throw Refused(record.kind == Kind::Split ? QStringLiteral("提示：拆分后的新货品不能为空")
                                                 : QStringLiteral("提示：被组合的货品不能为空"));
    }
    // Nothing is split from nothing, and no goods comes out of a line that takes some in.
    if (!(record.qty > 0) || !std::isfinite(record.qty)) {
        throw Refused(headerQtyRefusal(record.kind));
    }
    for (const Line &line : record.lines) {
        if (!(line.qty > 0) || !std::isfinite(line.qty)) {
            throw Refused(lineQtyRefusal(record.kind));
        }
    }
    sql::Transaction transaction(db);
    lockTables(db, record.kind);
    // The goods in the order every save takes them; one another computer deleted meanwhile
    // is not split or assembled.
    QStringList goods{record.goodsNo};
    for (const Line &line : record.lines) {
        goods.append(line.goodsNo);
    }
    stock::lockGoods(db, goods);
    // Asked after the goods are locked, and for the header goods as well as the lines. The message
    // names the first missing one.
    if (const QStringList missing = references::missingGoods(db, goods); !missing.isEmpty()) {
        throw Refused(
            QStringLiteral("提示:货品(%1)已经被删除,不能保存.").arg(missing.constFirst()));
    }
    // The result is null when no store has this id, and also when its name is null. Both are
    // refused.
    const QVariant storeName =
        sql::scalar(db, QStringLiteral("SELECT Store_Name FROM T001_Store WHERE Store_ID = ?"),
                    {record.storeId});
    if (storeName.isNull()) {
        throw Refused(QStringLiteral("提示：仓库资料不能为空"));
    }
    // The proposed number is kept only if it starts with the prefix for this kind and date and is
    // still free. If the date was changed after the proposal, the prefix no longer fits and a new
    // number is drawn. Callers must therefore use the returned number.
    const QString proposed = record.proposedNo.trimmed();
    const QString number =
        proposed.startsWith(numberPrefix(record.kind, record.date), Qt::CaseInsensitive) &&
                numberFree(db, record.kind, proposed)
            ? proposed
            : nextNumber(db, record.kind, record.date);

    const QString table = recordTable(record.kind);
    const QString noun =
        record.kind == Kind::Split ? QStringLiteral("GoodsSplit") : QStringLiteral("GoodsCompose");
    const QString insertRecord =
        QStringLiteral("INSERT INTO %1 (%2_ID, %2_NO, %2_Stock, %2_GoodsID, %2_Qty, "
                       "%2_TigerGoods, %2_TigerQty, %2_Remark, Upd_User, Upd_Date) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(sql::quoteName(table), noun);
    const Line header = headerLine(record);
    // A split into three goods writes three rows with the same number, each repeating the goods
    // split and its full quantity. Adding up that quantity over the rows would count it three
    // times.
    for (const Line &line : record.lines) {
        // Goods (1) is the goods split or a component, goods (2) a result or the new goods.
        const bool split = record.kind == Kind::Split;
        const Line &one = split ? header : line;
        const Line &two = split ? line : header;
        sql::exec(db, insertRecord,
                  {nextId(db, table, noun + QStringLiteral("_ID")), number, record.storeId,
                   one.goodsNo, one.qty, two.goodsNo, two.qty, record.remark, record.operatorName,
                   record.date});
    }

    // The issue takes out the goods split or the components, the entry brings in the results
    // or the new goods; the issued lines carry no discount.
    QList<Line> components;
    // The loop variable is a copy, so the caller's record keeps its discounts. The cleared lines
    // serve only an assembly's issue; a split enters its results with their discounts.
    for (Line line : record.lines) {
        line.discount = 0;
        line.discountedPrice = 0;
        components.append(line);
    }
    const bool split = record.kind == Kind::Split;
    // For a split the single header line is issued and the results are entered. For an assembly
    // the components are issued and the single header line is entered.
    writeDocument(db, stock::OtherIssue, split ? QList<Line>{header} : components, record, number,
                  storeName.toString());
    writeDocument(db, stock::OtherEntry, split ? record.lines : QList<Line>{header}, record, number,
                  storeName.toString());
    transaction.commit();
    return number;
}

} // namespace

QString save(const QSqlDatabase &db, const Record &record)
{
    // A deadlock the server broke is run again before anyone hears of it.
    return sql::retryAborted(db, [&] { return saveOnce(db, record); });
}

// Returns Audited without deleting anything if either document is audited, and Gone if neither a
// document header nor a record carries the number.
Removal remove(const QSqlDatabase &db, Kind kind, const QString &number)
{
    sql::Transaction transaction(db);
    // Holds both headers against an audit until the deletion ends.
    bool audited = false;
    bool found = false;
    const QList<const stock::OtherDocumentTables *> documents = {
        &stock::otherDocumentTables(QLatin1String(stock::OtherIssue)),
        &stock::otherDocumentTables(QLatin1String(stock::OtherEntry))};
    for (const stock::OtherDocumentTables *t : documents) {
        const QString check = sql::quoteName(t->check);
        // Setting the flag to itself changes no data, but it locks the header row, and RETURNING
        // reads the flag in the same statement. A plain SELECT would leave room for an audit
        // between the check and the delete.
        QSqlQuery flags =
            sql::exec(db,
                      QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3 = ? RETURNING %2")
                          .arg(sql::quoteName(t->header), check, sql::quoteName(t->number)),
                      {number});
        while (flags.next()) {
            found = true;
            // One audited document of the pair is enough to block both. A null flag reads as 0,
            // not audited.
            audited = audited || flags.value(0).toInt() != 0;
        }
        flags.finish();
    }
    if (audited) {
        return Removal::Audited;
    }
    // The stock of the goods moves back: they are held as every save holds the goods it moves.
    QStringList goods;
    // The goods numbers have to be collected before the lines are deleted, as they are read from
    // those lines.
    for (const stock::OtherDocumentTables *t : documents) {
        QSqlQuery lines =
            sql::exec(db,
                      QStringLiteral("SELECT Goods_No FROM %1 WHERE %2 = ?")
                          .arg(sql::quoteName(t->lines), sql::quoteName(t->lineNumber)),
                      {number});
        while (lines.next()) {
            goods.append(lines.value(0).toString());
        }
    }
    stock::lockGoods(db, goods);
    for (const stock::OtherDocumentTables *t : documents) {
        sql::exec(db,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(sql::quoteName(t->lines), sql::quoteName(t->lineNumber)),
                  {number});
        sql::exec(db,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(sql::quoteName(t->header), sql::quoteName(t->number)),
                  {number});
        // Called after this document's lines and header are gone. Placed before the deletes, it
        // would run with them still in the tables.
        stock::postDocument(db, t->noun, number);
    }
    const QString table = recordTable(kind);
    const QString noun =
        kind == Kind::Split ? QStringLiteral("GoodsSplit") : QStringLiteral("GoodsCompose");
    // Counted so that records whose documents are missing still give Removed: no header found but
    // three records deleted is a removal, not Gone.
    const int records =
        sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2_NO = ?").arg(table, noun), {number})
            .numRowsAffected();
    transaction.commit();
    return found || records > 0 ? Removal::Removed : Removal::Gone;
}

qint64 addPackingRule(const QSqlDatabase &db, const PackingRule &rule, const QString &operatorName)
{
    // The same form of test as for quantities: zero, negatives, NaN and infinity are refused
    // before a transaction is opened.
    if (!(rule.ratio > 0) || !std::isfinite(rule.ratio)) {
        throw Refused(packingRatioRefusal());
    }
    sql::Transaction transaction(db);
    // Drawn inside the transaction that inserts the row, so id and row belong to one unit of work.
    const qint64 id = nextId(db, QStringLiteral("T001_GoodsBOX"), QStringLiteral("GoodsBox_ID"));
    sql::exec(db,
              QStringLiteral("INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_Bstore, "
                             "GoodsBox_BgoodsID, GoodsBox_Sstore, GoodsBox_SgoodsID, "
                             "GoodsBox_SumQty, Upd_User, Upd_Date) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, rule.bigStore, rule.bigGoods.trimmed(), rule.smallStore,
               rule.smallGoods.trimmed(), rule.ratio, operatorName, QDateTime::currentDateTime()});
    transaction.commit();
    return id;
}

// Returns false when no rule has this id. That is not treated as an error, and the transaction is
// committed either way.
bool removePackingRule(const QSqlDatabase &db, qint64 id)
{
    sql::Transaction transaction(db);
    const bool removed =
        sql::exec(db, QStringLiteral("DELETE FROM T001_GoodsBOX WHERE GoodsBox_ID = ?"), {id})
            .numRowsAffected() > 0;
    transaction.commit();
    return removed;
}

} // namespace split
