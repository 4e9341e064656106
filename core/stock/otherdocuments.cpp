#include "core/stock/otherdocuments.h"

#include "core/numbering.h"
#include "core/stock/stockledger.h"
#include "platform/sql/sql.h"

namespace stock {
namespace {

// The numbers as one statement's values, filled up with the last to a power of two, so that
// the server keeps a few statements prepared rather than one per count.
QVariantList numberValues(const QStringList &numbers)
{
    QVariantList values;
    for (const QString &number : numbers) {
        values.append(number);
    }
    qsizetype size = 1;
    while (size < values.size()) {
        size *= 2;
    }
    while (!values.isEmpty() && values.size() < size) {
        values.append(values.constLast());
    }
    return values;
}

// The smallest and the largest of the numbers as the book orders them (without case); none
// when a number goes beyond ASCII, whose order only the engine knows.
QVariantList numberRange(const QStringList &numbers)
{
    QString lowest;
    QString highest;
    for (const QString &number : numbers) {
        const std::optional<QString> key = sql::caseBlindKey(number);
        if (!key) {
            return {};
        }
        if (lowest.isNull() || *key < *sql::caseBlindKey(lowest)) {
            lowest = number;
        }
        if (highest.isNull() || *key > *sql::caseBlindKey(highest)) {
            highest = number;
        }
    }
    if (lowest.isNull()) {
        return {};
    }
    return {lowest, highest};
}

QString marks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(u',');
}

// The documents of one kind (OtherIssue or OtherEntry), in their order.
void writeDocumentsOfKind(const QSqlDatabase &db, const QString &noun,
                          const QList<const OtherDocument *> &documents)
{
    const QString header = QStringLiteral("T004_") + noun + u'A';
    const QString lines = QStringLiteral("T004_") + noun + u'B';
    const auto column = [&noun](const char *name) { return noun + QLatin1String(name); };
    qint64 headerId = nextId(db, header, column("A_ID"));
    // A run of headers with the same columns (a store name or not) is one statement.
    QStringList runColumns;
    QList<QVariantList> run;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            sql::insertRows(db, header, runColumns, run);
            run.clear();
        }
    };
    QStringList numbers;
    for (const OtherDocument *document : documents) {
        QStringList columns = {column("A_ID"),
                               column("A_Date"),
                               column("A_No"),
                               column("A_CHECK"),
                               QStringLiteral("Store_ID"),
                               column("A_SumQty"),
                               column("A_Total"),
                               column("A_Remark"),
                               QStringLiteral("Upd_User"),
                               QStringLiteral("Upd_Date")};
        QVariantList values = {
            headerId++,        document->date,   document->number, 0,
            document->storeId, document->sumQty, document->total,  document->remark,
            document->user,    document->stamp};
        if (!document->storeName.isNull()) {
            columns.append(QStringLiteral("Store_Name"));
            values.append(document->storeName);
        }
        if (noun == QLatin1String(OtherIssue)) {
            columns.append(column("A_Executive"));
            values.append(QString());
        }
        if (columns != runColumns) {
            flush();
            runColumns = columns;
        }
        run.append(values);
        numbers.append(document->number);
    }
    flush();
    // Lines and movements left under the numbers by earlier documents are not these ones'.
    // Asked first within the range of the numbers, which an index reads and a scan of a few
    // rows rules out cheaply, before a row is held against every number.
    const QVariantList numbered = numberValues(numbers);
    const QVariantList range = numberRange(numbers);
    const auto within = [&range](const QString &column) {
        return range.isEmpty() ? QString() : QStringLiteral("%1 BETWEEN ? AND ? AND ").arg(column);
    };
    const QString numberColumn = sql::quoteName(column("B_No"));
    sql::exec(
        db,
        QStringLiteral("DELETE FROM %1 WHERE %2%3 IN (%4)")
            .arg(sql::quoteName(lines), within(numberColumn), numberColumn, marks(numbered.size())),
        range + numbered);
    sql::exec(db,
              QStringLiteral("DELETE FROM T005_StockLedger WHERE Ledger_Kind = ? AND %1Ledger_No "
                             "IN (%2)")
                  .arg(within(QStringLiteral("Ledger_No")), marks(numbered.size())),
              QVariantList{noun} + range + numbered);
    const qint64 firstLineId = nextId(db, lines, column("B_ID"));
    qint64 lineId = firstLineId;
    QList<QVariantList> lineRows;
    for (const OtherDocument *document : documents) {
        for (const OtherDocumentLine &line : document->lines) {
            lineRows.append({lineId++, document->number, line.goodsNo, line.qty, line.discount,
                             line.discountedPrice, line.price, line.amount, line.remark});
        }
    }
    sql::insertRows(db, lines,
                    {column("B_ID"), column("B_No"), QStringLiteral("Goods_No"), column("B_Qty"),
                     column("B_Discount"), column("B_DPrice"), column("B_Price"),
                     column("B_Amount"), column("B_Remark")},
                    lineRows);
    if (lineId > firstLineId) {
        postNewLines(db, noun, firstLineId, lineId - 1);
    }
}

} // namespace

void writeOtherDocument(const QSqlDatabase &db, const OtherDocument &document)
{
    writeOtherDocuments(db, {document});
}

void writeOtherDocuments(const QSqlDatabase &db, const QList<OtherDocument> &documents)
{
    for (const char *noun : {OtherIssue, OtherEntry}) {
        QList<const OtherDocument *> ofKind;
        for (const OtherDocument &document : documents) {
            if (document.kind == QLatin1String(noun)) {
                ofKind.append(&document);
            }
        }
        if (!ofKind.isEmpty()) {
            writeDocumentsOfKind(db, QLatin1String(noun), ofKind);
        }
    }
}

} // namespace stock
