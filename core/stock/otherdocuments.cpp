#include "core/stock/otherdocuments.h"

#include "book/stock/ledgerpost.h"
#include "core/numbering.h"
#include "platform/sql/sql.h"

namespace stock {
namespace {

OtherDocumentTables describe(const char *kind, bool executive)
{
    const QString noun = QLatin1String(kind);
    const QString a = noun + u'A';
    const QString b = noun + u'B';
    OtherDocumentTables t;
    t.noun = noun;
    t.header = QStringLiteral("T004_") + a;
    t.lines = QStringLiteral("T004_") + b;
    t.id = a + QStringLiteral("_ID");
    t.number = a + QStringLiteral("_No");
    t.date = a + QStringLiteral("_Date");
    t.check = a + QStringLiteral("_CHECK");
    t.sumQty = a + QStringLiteral("_SumQty");
    t.total = a + QStringLiteral("_Total");
    t.remark = a + QStringLiteral("_Remark");
    if (executive) {
        t.executive = a + QStringLiteral("_Executive");
    }
    t.lineId = b + QStringLiteral("_ID");
    t.lineNumber = b + QStringLiteral("_No");
    t.qty = b + QStringLiteral("_Qty");
    t.discount = b + QStringLiteral("_Discount");
    t.discountedPrice = b + QStringLiteral("_DPrice");
    t.price = b + QStringLiteral("_Price");
    t.amount = b + QStringLiteral("_Amount");
    t.lineRemark = b + QStringLiteral("_Remark");
    return t;
}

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

// The documents of one kind (OtherIssue or OtherEntry), in their order.
void writeDocumentsOfKind(const QSqlDatabase &db, const OtherDocumentTables &t,
                          const QList<const OtherDocument *> &documents, Unposted &unposted)
{
    // The lines' first id is taken with the headers', before lines left under the numbers go.
    qsizetype lines = 0;
    for (const OtherDocument *document : documents) {
        lines += document->lines.size();
    }
    const NextIds next = nextIds(db, t.header, t.id, t.lines, t.lineId, lines, documents.size());
    qint64 headerId = next.header;
    // A run of headers with the same columns (a store name or not) is one statement.
    QStringList runColumns;
    QList<QVariantList> run;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            sql::insertRows(db, t.header, runColumns, run);
            run.clear();
        }
    };
    QStringList numbers;
    for (const OtherDocument *document : documents) {
        QStringList columns = {t.id,
                               t.date,
                               t.number,
                               t.check,
                               QStringLiteral("Store_ID"),
                               t.sumQty,
                               t.total,
                               t.remark,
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
        if (!t.executive.isEmpty()) {
            columns.append(t.executive);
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
    const QString numberColumn = sql::quoteName(t.lineNumber);
    sql::exec(db,
              QStringLiteral("DELETE FROM %1 WHERE %2%3 IN (%4)")
                  .arg(sql::quoteName(t.lines), within(numberColumn), numberColumn,
                       sql::marks(numbered.size())),
              range + numbered);
    const std::optional<LedgerPlace> left =
        takeOut(db,
                QStringLiteral("Ledger_Kind = ? AND %1Ledger_No IN (%2)")
                    .arg(within(QStringLiteral("Ledger_No")), sql::marks(numbered.size())),
                QVariantList{t.noun} + range + numbered);
    const qint64 firstLineId = next.line;
    qint64 lineId = firstLineId;
    QList<QVariantList> lineRows;
    for (const OtherDocument *document : documents) {
        for (const OtherDocumentLine &line : document->lines) {
            lineRows.append({lineId++, document->number, line.goodsNo, line.qty, line.discount,
                             line.discountedPrice, line.price, line.amount, line.remark});
        }
    }
    sql::insertRows(db, t.lines,
                    {t.lineId, t.lineNumber, QStringLiteral("Goods_No"), t.qty, t.discount,
                     t.discountedPrice, t.price, t.amount, t.lineRemark},
                    lineRows);
    if (lineId > firstLineId) {
        unposted.lines.append({t.noun, firstLineId, lineId - 1});
    }
    if (left) {
        unposted.taken.append(*left);
    }
}

} // namespace

const OtherDocumentTables &otherDocumentTables(const QString &kind)
{
    static const OtherDocumentTables issue = describe(OtherIssue, true);
    static const OtherDocumentTables entry = describe(OtherEntry, false);
    return kind == QLatin1String(OtherEntry) ? entry : issue;
}

QStringList otherDocumentTableNames()
{
    const OtherDocumentTables &issue = otherDocumentTables(QLatin1String(OtherIssue));
    const OtherDocumentTables &entry = otherDocumentTables(QLatin1String(OtherEntry));
    return {issue.header, issue.lines, entry.header, entry.lines};
}

void writeOtherDocument(const QSqlDatabase &db, const OtherDocument &document)
{
    writeOtherDocuments(db, {document});
}

void writeOtherDocuments(const QSqlDatabase &db, const QList<OtherDocument> &documents,
                         Unposted *unposted)
{
    Unposted written;
    for (const char *noun : {OtherIssue, OtherEntry}) {
        QList<const OtherDocument *> ofKind;
        for (const OtherDocument &document : documents) {
            if (document.kind == QLatin1String(noun)) {
                ofKind.append(&document);
            }
        }
        if (!ofKind.isEmpty()) {
            writeDocumentsOfKind(db, otherDocumentTables(QLatin1String(noun)), ofKind, written);
        }
    }
    if (unposted) {
        unposted->lines += written.lines;
        unposted->taken += written.taken;
    } else if (!written.lines.isEmpty() || !written.taken.isEmpty()) {
        postNewLines(db, QString(), 0, -1, std::nullopt, {}, written);
    }
}

} // namespace stock
