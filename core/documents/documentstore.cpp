/*
 * Adds, changes, deletes and audits the documents of one kind, working from the table and column
 * names a DocumentKind supplies. A public change hands one attempt to sql::retryAborted; the
 * attempt opens a transaction, locks tables, reads the stored state, refuses or writes, and
 * commits last. Locks come before reads so that what the guards saw still holds at the commit, and
 * refusals return before it. A save replaces a document's lines as a whole, under new ids, and
 * then brings the stock ledger and the offset flags into line with them. An empty column or table
 * name in the kind means that the kind has no such part, and the step that needs it is skipped.
 */
#include "core/documents/documentstore.h"

#include "book/documentkinds.h"
#include "book/stock/ledgerpost.h"
#include "core/documents/nameddocuments.h"
#include "core/frames/editwindow.h"
#include "core/numbering.h"
#include "core/pricememory.h"
#include "core/references.h"
#include "core/session.h"
#include "core/stock/goodsrules.h"
#include "core/stock/otherdocuments.h"
#include "platform/dates.h"
#include "platform/decimalsum.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace documents {
namespace {

// Table and column names cannot be bound as parameters, so they are quoted and put into the SQL
// text, while values go through the ? marks.
QString name(const QString &identifier)
{
    return sql::quoteName(identifier);
}

bool isDateKind(FieldKind kind)
{
    return kind == FieldKind::DocumentDate || kind == FieldKind::Date;
}

// Text that gives no valid date becomes a null QVariant. The ValidDate rule in check() fails on
// that null; for a kind without the rule, headerValues passes the null on to be written.
QVariant dateValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate) {
        return value;
    }
    const QDate date = dateFromText(value.toString());
    return date.isValid() ? QVariant(date) : QVariant();
}

// The type decides: a numeric 0 is blank, but the text "0" is not, because text is blank only when
// nothing is left after trimming.
bool isBlank(const QVariant &value)
{
    if (value.isNull()) {
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() == 0;
    default:
        return value.toString().trimmed().isEmpty();
    }
}

} // namespace

// The kind is taken by value, so overriding its effects below leaves the caller's kind as it was.
DocumentStore::DocumentStore(DocumentKind kind, const QSqlDatabase &db)
    : m_kind(std::move(kind)), m_db(db)
{
    // The cost sign and the stock are said once, in the book's table of kinds; a kind the
    // table lacks keeps its own.
    if (const auto row = book::documentKindDirections(m_kind.noun)) {
        m_kind.effects.costSign = row->costSign;
        m_kind.effects.stockKind = row->stockKind();
    }
}

// DocumentListWindow compares refusals with this text to recognise a vanished record, so refusals
// for that case have to use it unaltered.
QString DocumentStore::recordGoneMessage()
{
    return frames::CatalogEditWindow::recordGoneMessage();
}

// The day becomes part of the prefix: a numberPrefix of "AB" on 5 March 2024 gives "AB20240305",
// and numberDigits is passed along for the rest. The number is a proposal; save() tests it again
// where the kind has a UniqueNumber check.
QString DocumentStore::proposeNumber(const QDate &day) const
{
    return nextDocumentNo(m_db, m_kind.headerTable, m_kind.header.number,
                          m_kind.numberPrefix + day.toString(QStringLiteral("yyyyMMdd")),
                          m_kind.numberDigits);
}

// Collects the tables a change writes or relies on and takes them in one call. guarded is true for
// changing, deleting and un-auditing, where rows of other tables may forbid the operation. A
// document being added has no stored lines that others could name, so it leaves the guard tables
// alone.
void DocumentStore::lockTables(bool guarded) const
{
    // Saves, deletes and audits of the kind take turns; readers go on.
    QStringList tables{m_kind.headerTable};
    if (!m_kind.lineTable.isEmpty()) {
        tables.append(m_kind.lineTable);
    }
    // markOffsets updates these tables near the end of the same transaction, so they are taken now
    // and not midway.
    for (const OffsetFlag &flag : std::as_const(m_kind.effects.offsetFlags)) {
        tables.append(flag.table);
    }
    if (m_kind.effects.unpacking) {
        tables += stock::otherDocumentTableNames();
    }
    if (guarded) {
        // No row can come to name the document between the guards' look and the end.
        for (const ReferenceGuard &guard : std::as_const(m_kind.guards)) {
            tables.append(guard.table);
        }
    }
    // Sorting gives operations that share tables the same sequence, so that two of them do not
    // each hold a table the other waits for. Case is ignored, so a table spelled differently in
    // two kinds still sorts to the same place.
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    sql::lockTablesForAllocation(m_db, tables);
}

// draft is null for a deletion and stored is empty for an adding save. A change passes both,
// because it gives back the goods of its old lines as well as taking those of the new ones.
void DocumentStore::lockGoods(const DocumentDraft *draft, const QList<StoredLine> &stored) const
{
    if (m_kind.line.goods.isEmpty()) {
        return;
    }
    // Every save that moves stock takes its goods, cost or not: a cost is then computed from
    // every movement committed before it (a return that commits while a receipt reads the
    // stock waits for the receipt to commit, and is counted by the next). Other goods lines
    // (an order, a quotation) hold their goods against a deletion only.
    const Effects &effects = m_kind.effects;
    const bool moves = effects.costSign != 0 || effects.unpacking || !effects.stockKind.isEmpty();
    QStringList goods;
    // The draft's goods have to come first: the unpacking branch below takes them back out by
    // count. With 3 draft lines and 2 stored ones, mid(0, 3) yields exactly the draft's.
    if (draft) {
        for (const DocumentLine &line : draft->lines) {
            goods.append(line.goodsNo.trimmed());
        }
    }
    for (const StoredLine &line : stored) {
        goods.append(line.goodsNo.trimmed());
    }
    if (effects.unpacking && draft && !draft->lines.isEmpty()) {
        // The big packages the unpacking may open.
        QVariantList small;
        for (const QString &number : goods.mid(0, draft->lines.size())) {
            small.append(number);
        }
        // The goods are asked for in parts because a database limits the parameters of one
        // statement; each part gets as many marks as it has values.
        for (const QVariantList &params : sql::statementParts(m_db, small)) {
            QSqlQuery rules =
                sql::exec(m_db,
                          QStringLiteral("SELECT DISTINCT GoodsBox_BgoodsID FROM T001_GoodsBOX "
                                         "WHERE GoodsBox_SgoodsID IN (%1)")
                              .arg(sql::marks(params.size())),
                          params);
            while (rules.next()) {
                // Packages found here join the goods to lock but are not looked up in turn, so the
                // search goes one level of boxes up.
                goods.append(rules.value(0).toString().trimmed());
            }
        }
    }
    stock::lockGoods(m_db, goods, moves ? stock::GoodsLock::Moving : stock::GoodsLock::Named);
}

// Reports the first row that no longer exists, looking at the header's references before the goods
// of the lines. It returns nothing when all of them are still there.
std::optional<Refusal> DocumentStore::vanishedRefusal(const DocumentDraft &draft) const
{
    // Every row the header names, asked in one statement and held on the server until the
    // save ends: a delete on another computer waits for it, or ended before and the row is
    // refused here.
    const QString hold = sql::isServer(m_db) ? QStringLiteral(" FOR KEY SHARE") : QString();
    QList<NamedCatalogRow> asked;
    QStringList parts;
    QVariantList params;
    for (const NamedCatalogRow &row : namedCatalogRows(m_kind)) {
        QVariant value = draft.value(row.column);
        // An empty reference names no row, so an optional box left blank is no reason to refuse.
        if (isBlank(value)) {
            continue;
        }
        if (value.typeId() == QMetaType::QString) {
            value = value.toString().trimmed();
        }
        // Each part returns its own position in asked if its row exists: with three rows asked and
        // 0 and 2 returned, row 1 is missing. PostgreSQL does not allow a row lock on the result
        // of a UNION, so each lock sits inside its own subselect.
        parts.append(
            QStringLiteral("SELECT %1 FROM (SELECT 1 AS found FROM %2 WHERE %3 = ? "
                           "LIMIT 1%4) r%1")
                .arg(QString::number(asked.size()), name(row.table), name(row.keyColumn), hold));
        params.append(value);
        asked.append(row);
    }
    if (!asked.isEmpty()) {
        QSet<int> found;
        QSqlQuery rows = sql::exec(m_db, parts.join(QLatin1String(" UNION ALL ")), params);
        while (rows.next()) {
            found.insert(rows.value(0).toInt());
        }
        for (int i = 0; i < asked.size(); ++i) {
            if (found.contains(i)) {
                continue;
            }
            const NamedCatalogRow &row = asked.at(i);
            // The message names the row by the first of these that is not empty: the text the
            // draft shows, the name column paired with the header field, and finally the key
            // itself.
            QString shown = draft.shownText(row.column);
            if (shown.isEmpty()) {
                const HeaderField *field = m_kind.fieldOfColumn(row.column);
                shown = field && !field->nameColumn.isEmpty()
                            ? draft.value(field->nameColumn).toString().trimmed()
                            : QString();
            }
            if (shown.isEmpty()) {
                // params and asked are appended to together, so index i is the key of the same
                // row.
                shown = params.at(i).toString();
            }
            return Refusal{
                QStringLiteral("提示:%1(%2)已经被删除,不能保存.").arg(row.caption, shown),
                row.column, true};
        }
    }
    if (m_kind.line.goods.isEmpty() || draft.lines.isEmpty()) {
        return std::nullopt;
    }
    QStringList goods;
    for (const DocumentLine &line : draft.lines) {
        goods.append(line.goodsNo);
    }
    const QStringList missing = references::missingGoods(m_db, goods);
    if (missing.isEmpty()) {
        return std::nullopt;
    }
    // missingGoods returns goods numbers without their lines, so the lines are searched for the
    // first one carrying the first missing number. Its gridRow goes into the refusal as well as
    // the message, so the caller knows which row is meant.
    for (const DocumentLine &line : draft.lines) {
        if (line.goodsNo.trimmed() == missing.constFirst()) {
            Refusal refusal{QStringLiteral("提示:第%1行的货品(%2)已经被删除,不能保存.")
                                .arg(line.gridRow)
                                .arg(missing.constFirst()),
                            m_kind.line.goods, true};
            refusal.gridRow = line.gridRow;
            return refusal;
        }
    }
    return std::nullopt;
}

// Runs after the document's old lines are gone and before the new ones are written. What
// autoUnpackBoxes leaves in unposted is handed to the ledger by writeLines.
void DocumentStore::unpack(const DocumentDraft &draft, stock::Unposted &unposted) const
{
    if (!m_kind.effects.unpacking) {
        return;
    }
    // Each goods once, with all its lines' quantity: two lines of a goods short together
    // open the boxes both need.
    QStringList order;
    QHash<QString, double> quantity;
    for (const DocumentLine &line : draft.lines) {
        const QString goods = line.goodsNo.trimmed();
        // The key ignores case, so lines for "a1" with 2 and "A1" with 3 make one entry of 5.
        // Goods for which caseBlindKey gives no value are keyed by their own text.
        const QString key = sql::caseBlindKey(goods).value_or(goods);
        if (!quantity.contains(key)) {
            // order keeps the first spelling and the sequence of the lines, since a QHash has no
            // order of its own.
            order.append(goods);
        }
        quantity[key] += line.qty;
    }
    QList<stock::SoldGoods> sold;
    for (const QString &goods : std::as_const(order)) {
        sold.append({goods, quantity.value(sql::caseBlindKey(goods).value_or(goods))});
    }
    stock::autoUnpackBoxes(m_db, sold, QDate::currentDate(), &unposted);
}

// No value means that the row is gone. The callers ask after taking the table locks, so the
// audited flag read here can be relied on until they commit. A NULL flag reads as 0, hence not
// audited.
std::optional<DocumentStore::StoredHeader> DocumentStore::storedHeader(qint64 id) const
{
    QSqlQuery row = sql::exec(m_db,
                              QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                  .arg(name(m_kind.header.number), name(m_kind.header.check),
                                       name(m_kind.headerTable), name(m_kind.header.id)),
                              {id});
    if (!row.next()) {
        return std::nullopt;
    }
    return StoredHeader{row.value(0).toString(), row.value(1).toInt() != 0};
}

// Sorted by line id, which is also the draft's order, because writeLines numbers the lines in that
// order.
QList<DocumentStore::StoredLine> DocumentStore::storedLines(const QString &number) const
{
    const LineColumns &l = m_kind.line;
    if (m_kind.lineTable.isEmpty()) {
        return {};
    }
    // A settlement line has no goods, quantity or price: NULL stands in for them.
    const auto column = [](const QString &c) {
        // Selecting NULL for a missing column keeps the four result positions fixed; it reads back
        // as empty text or 0.
        return c.isEmpty() ? QStringLiteral("NULL") : name(c);
    };
    QSqlQuery rows =
        sql::exec(m_db,
                  QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %1")
                      .arg(name(l.id), column(l.goods), column(l.qty), column(l.dprice),
                           name(m_kind.lineTable), name(l.number)),
                  {number});
    QList<StoredLine> lines;
    while (rows.next()) {
        lines.append({rows.value(0).toLongLong(), rows.value(1).toString(),
                      rows.value(2).toDouble(), rows.value(3).toDouble()});
    }
    return lines;
}

// Asks whether rows elsewhere still refer to the document and returns the message of the first
// guard that finds one, so the order of the kind's guards decides what the operator reads. A
// LineIds guard looks for any of the document's line ids; the others look for its number.
std::optional<QString> DocumentStore::guardRefusal(const QString &number,
                                                   const QList<StoredLine> &lines, bool deleting,
                                                   bool unauditing) const
{
    for (const ReferenceGuard &guard : std::as_const(m_kind.guards)) {
        // A document without stored lines is held only by guards marked evenWithoutLines, and
        // un-auditing only by those with refusesUnaudit.
        if ((unauditing && !guard.refusesUnaudit) || (lines.isEmpty() && !guard.evenWithoutLines)) {
            continue;
        }
        QVariant found;
        if (guard.by == ReferenceGuard::LineIds) {
            found =
                sql::scalar(m_db,
                            QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN "
                                           "(SELECT %3 FROM %4 WHERE %5 = ?) LIMIT 1")
                                .arg(name(guard.table), name(guard.column), name(m_kind.line.id),
                                     name(m_kind.lineTable), name(m_kind.line.number)),
                            {number});
        } else {
            found = sql::scalar(m_db,
                                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                    .arg(name(guard.table), name(guard.column)),
                                {number});
        }
        if (!found.isNull()) {
            // Un-auditing passes deleting as false and so shares the message for a change.
            return deleting ? guard.deleteMessage : guard.changeMessage;
        }
    }
    return std::nullopt;
}

// Stops at the first rule that fails, so the order of the kind's checks is the order in which the
// operator meets them. ownId matters to the UniqueNumber rule alone.
std::optional<Refusal> DocumentStore::check(const DocumentDraft &draft, bool adding,
                                            qint64 ownId) const
{
    for (const HeaderCheck &c : std::as_const(m_kind.checks)) {
        if (c.addingOnly && !adding) {
            continue;
        }
        const QVariant value = draft.value(c.column);
        bool fails = false;
        switch (c.rule) {
        case HeaderCheck::Required:
            fails = value.toString().trimmed().isEmpty();
            break;
        case HeaderCheck::UniqueNumber: {
            const QString number = value.toString().trimmed();
            // The document's own row is excluded, so a change that keeps its number passes; an
            // adding save excludes id 0 instead. An empty number passes here and is left to a
            // Required check.
            fails = !number.isEmpty() &&
                    !sql::scalar(
                         m_db,
                         QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 <> ?")
                             .arg(name(m_kind.headerTable), name(c.column), name(m_kind.header.id)),
                         {number, adding ? qint64(0) : ownId})
                         .isNull();
            break;
        }
        case HeaderCheck::Numeric: {
            // A blank box is no number typed: it writes 0, unless a Required check refuses it.
            fails = value.typeId() != QMetaType::Double && !isBlank(value) &&
                    !isNumberText(value.toString());
            break;
        }
        case HeaderCheck::ValidDate:
            fails = dateValue(value).isNull();
            break;
        // Stricter than Required for numbers: a numeric 0 has the text "0" and satisfies Required,
        // but it is blank and fails here.
        case HeaderCheck::Picked:
            fails = isBlank(value);
            break;
        }
        if (fails) {
            return Refusal{c.message, c.column, false, 0, c.title};
        }
    }
    // An empty message switches this check off. Otherwise the first line without a source number
    // is refused, with its grid row in the message.
    if (!m_kind.lineWithoutNumberMessage.isEmpty()) {
        for (const DocumentLine &line : draft.lines) {
            if (line.sourceNo.trimmed().isEmpty()) {
                return Refusal{m_kind.lineWithoutNumberMessage.arg(line.gridRow), {}, false};
            }
        }
    }
    return std::nullopt;
}

// Lines are deleted by document number, so whatever is stored under that number goes, whichever
// save wrote it.
void DocumentStore::removeLines(const QString &number) const
{
    if (!m_kind.lineTable.isEmpty()) {
        sql::exec(m_db,
                  QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(name(m_kind.lineTable), name(m_kind.line.number)),
                  {number});
    }
}

// Builds the column list for the insert or update. Columns of the draft that the store decides
// itself are dropped, then the totals, the audit flag of a new document and the stamps are
// appended.
frames::ColumnValues DocumentStore::headerValues(const DocumentDraft &draft, bool adding) const
{
    const HeaderColumns &h = m_kind.header;
    const SettlementSpec &settlement = m_kind.settlement;
    // Each pair names a header column and the line column summed into it. The pairs refer to
    // strings inside m_kind, which outlives the call.
    const std::pair<const QString &, const QString &> lineSums[] = {
        {settlement.headerSettledColumn, settlement.settledColumn},
        {settlement.headerActualColumn, settlement.actualColumn}};
    const auto isLineSum = [&lineSums](const QString &column) {
        return std::any_of(std::begin(lineSums), std::end(lineSums), [&column](const auto &sum) {
            // Without the test for an empty name, a settlement column the kind lacks would match
            // any column that has an empty name.
            return !sum.first.isEmpty() && sum.first.compare(column, Qt::CaseInsensitive) == 0;
        });
    };
    frames::ColumnValues values;
    for (const auto &[column, value] : draft.header) {
        const HeaderField *field = m_kind.fieldOfColumn(column);
        if (column.compare(h.number, Qt::CaseInsensitive) == 0) {
            // A change leaves the stored number alone unless the kind allows rewriting it. save()
            // applies the same condition when it picks the number for the new lines, so header and
            // lines stay together.
            if (!adding && m_kind.numberRewritten) {
                values.append({column, value.toString().trimmed()});
            }
            continue; // an adding save writes it first
        }
        // Letting these through would write a column twice, once as the form showed it and once as
        // computed below, or let the draft alter the id or the audit flag.
        if (column.compare(h.id, Qt::CaseInsensitive) == 0 ||
            column.compare(h.check, Qt::CaseInsensitive) == 0 ||
            column.compare(h.sumQty, Qt::CaseInsensitive) == 0 ||
            column.compare(h.amount, Qt::CaseInsensitive) == 0 || isLineSum(column)) {
            continue; // the store's own
        }
        if (field && isDateKind(field->kind)) {
            values.append({column, dateValue(value)});
        } else if (field && field->kind == FieldKind::Money) {
            values.append({column, numericValue(value.toString())});
        } else if (column.compare(h.partner, Qt::CaseInsensitive) == 0) {
            values.append({column, value.toString().trimmed()});
        } else {
            values.append({column, value});
        }
    }
    // The totals are those of the lines stored with the header, whatever the boxes showed.
    DecimalSum qty;
    // Sums go through DecimalSum and not through double addition, where adding 0.1 ten times gives
    // 0.9999999999999999.
    DecimalSum amount;
    for (const DocumentLine &line : draft.lines) {
        qty.add(line.qty);
        amount.add(line.amount);
    }
    if (!h.sumQty.isEmpty()) {
        values.append({h.sumQty, qty.value()});
    }
    if (!h.amount.isEmpty()) {
        values.append({h.amount, amount.value()});
    }
    for (const auto &[header, line] : lineSums) {
        if (header.isEmpty()) {
            continue;
        }
        DecimalSum sum;
        for (const DocumentLine &l : draft.lines) {
            // The summed column is searched for among the line's extra values, and a line without
            // it adds nothing. Lines with 30 and 12.5 put 42.5 into the header.
            for (const auto &[column, value] : l.values) {
                if (column.compare(line, Qt::CaseInsensitive) == 0) {
                    sum.add(value.toDouble());
                }
            }
        }
        values.append({header, sum.value()});
    }
    // A new document starts unaudited. A change does not write the flag at all; auditOnce does
    // that.
    if (adding) {
        values.append({h.check, 0});
    }
    QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds, so 14:05:09.731 is stamped as 14:05:09.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    values.append({QStringLiteral("Upd_User"), m_kind.stampUser == frames::StampUser::CurrentUserNo
                                                   ? session().currentUserNo
                                                   : session().currentUserName});
    values.append({QStringLiteral("Upd_Date"), m_kind.stampDate == frames::StampDate::DateOnly
                                                   ? QVariant(now.date())
                                                   : QVariant(now)});
    return values;
}

// The caller has reserved one id for each draft line, starting at firstLineId, and has cleared the
// number of older lines. The rows are inserted first, then posted to the ledger, then used for the
// price memory.
void DocumentStore::writeLines(const QString &number, qint64 firstLineId,
                               const DocumentDraft &draft,
                               const std::optional<stock::RewrittenDocument> &rewritten,
                               const stock::Unposted &unposted) const
{
    const LineColumns &l = m_kind.line;
    const Effects &effects = m_kind.effects;
    if (m_kind.lineTable.isEmpty()) {
        return;
    }
    QList<frames::ColumnValues> rows;
    rows.reserve(draft.lines.size());
    qint64 lineId = firstLineId;
    for (const DocumentLine &line : draft.lines) {
        frames::ColumnValues values{{l.id, lineId++}, {l.number, number}};
        // Skips columns the kind leaves unnamed, so settlement lines without goods or quantity
        // take the same path as goods lines.
        const auto add = [&values](const QString &column, const QVariant &value) {
            if (!column.isEmpty()) {
                values.append({column, value});
            }
        };
        add(l.goods, line.goodsNo.trimmed());
        add(l.sourceLine, line.sourceLine);
        add(l.qty, line.qty);
        add(l.discount, line.discount);
        add(l.dprice, line.dprice);
        add(l.price, line.price);
        add(l.amount, line.amount);
        add(l.sourceNo, line.sourceNo.trimmed());
        add(l.remark, line.remark);
        values += line.values;
        rows.append(values);
    }
    // The ledger step below is given line ids and not the lines themselves, so the rows have to be
    // stored before it.
    frames::RecordStore(m_kind.lineTable, l.id).insertMany(m_db, rows);
    // The rule takes the lines one by one as they reach the ledger, each against the stock with
    // the earlier lines, at the document's place among the saves.
    if (rewritten) {
        // lineId has moved one past the last line: starting at 501, three lines use 501 to 503 and
        // leave 504. With no lines the range is 501 to 500, which is empty.
        rewritten->post(firstLineId, lineId - 1, unposted);
    }
    if (effects.priceMemory) {
        const QString partner = draft.value(m_kind.header.partner).toString().trimmed();
        QList<pricememory::RememberedLine> remembered;
        for (const DocumentLine &line : draft.lines) {
            remembered.append({line.goodsNo, line.dprice, line.discount});
        }
        // Written over the same connection, so the remembered prices are committed or dropped
        // together with the document.
        pricememory::rememberLines(m_db, partner, remembered);
    }
}

namespace {

SaveResult refused(Refusal refusal)
{
    SaveResult result;
    result.refusal = std::move(refusal);
    return result;
}

} // namespace

// One attempt at a save; no id means adding. The id is a by-value copy and the draft is const, so
// an attempt that is repeated starts from the same input even after this one has assigned an id.
SaveResult DocumentStore::save(std::optional<qint64> id, const DocumentDraft &draft)
{
    const bool adding = !id;
    const HeaderColumns &h = m_kind.header;
    try {
        sql::Transaction transaction(m_db);
        // Comes before any read, since the audited flag, the guards and the uniqueness of the
        // number must still hold when the rows are written.
        lockTables(!adding);
        QString number;
        QString oldNumber;
        QList<QStringList> offsets;
        QList<StoredLine> lines;
        if (!adding) {
            const std::optional<StoredHeader> stored = storedHeader(*id);
            if (!stored) {
                return refused(Refusal{recordGoneMessage(), {}, true});
            }
            if (stored->audited) {
                return refused(Refusal{m_kind.auditedNoEdit, {}, true});
            }
            number = stored->number;
            lines = storedLines(number);
            if (const auto guard = guardRefusal(number, lines, false, false)) {
                return refused(Refusal{*guard, {}, true});
            }
        }
        // The stored state is judged before the draft, so an operator editing a vanished or
        // audited document hears that first and not about a wrong box.
        if (const auto refusal = check(draft, adding, adding ? 0 : *id)) {
            return refused(*refusal);
        }
        // The goods are locked before vanishedRefusal looks for them, so goods found there cannot
        // be deleted before the commit.
        lockGoods(&draft, lines);
        if (const auto refusal = vanishedRefusal(draft)) {
            return refused(*refusal);
        }
        // A change passes the number it is stored under, even when the draft carries a new one.
        if (const auto refusal = namedDocumentRefusal(
                m_db, m_kind, draft,
                adding ? draft.value(h.number).toString().trimmed() : number)) {
            return refused(*refusal);
        }
        qint64 firstLineId = 0;
        if (!adding) {
            frames::RecordStore(m_kind.headerTable, h.id)
                .update(m_db, *id, headerValues(draft, false));
            // Has to be read while the old lines are still stored. A document that only the old
            // lines named would otherwise be missed and keep its flag.
            offsets = offsetNames(number);
            oldNumber = number;
            // From here on number is the one to be written and oldNumber the one being replaced.
            if (m_kind.numberRewritten) {
                number = draft.value(h.number).toString().trimmed();
            }
            // Taken before the old lines go: a changed document's lines get ids none of its
            // old lines had, so nothing that named an old line can take a new one for it.
            if (!m_kind.lineTable.isEmpty()) {
                firstLineId = nextIds(m_db, m_kind.lineTable, m_kind.line.id, draft.lines.size());
            }
        } else {
            number = draft.value(h.number).toString().trimmed();
            if (m_kind.lineTable.isEmpty()) {
                id = nextId(m_db, m_kind.headerTable, h.id);
            } else {
                const NextIds next = nextIds(m_db, m_kind.headerTable, h.id, m_kind.lineTable,
                                             m_kind.line.id, draft.lines.size());
                id = next.header;
                firstLineId = next.line;
            }
            // headerValues leaves out the id and, when adding, the number, so neither column
            // appears twice.
            frames::ColumnValues values{{h.id, *id}, {h.number, number}};
            values += headerValues(draft, true);
            frames::RecordStore(m_kind.headerTable, h.id).insert(m_db, values);
        }
        if (!oldNumber.isEmpty()) {
            removeLines(oldNumber);
        }
        // Clears lines left under the number about to be used, either by an adding save, where
        // oldNumber is empty, or by a change to another number. With the number unchanged, the
        // deletion above has already done it.
        if (oldNumber != number) {
            removeLines(number);
        }
        // A changed document keeps its place among the saves.
        std::optional<stock::RewrittenDocument> rewritten;
        if (!m_kind.effects.stockKind.isEmpty()) {
            // Created before the new lines are stored and given both numbers; writeLines posts
            // through it afterwards. It stays empty for kinds that move no stock, and posting is
            // then skipped.
            rewritten.emplace(m_db, m_kind.effects.stockKind, oldNumber, number);
        }
        // With the stored lines gone from the stock, what they took counts as there.
        stock::Unposted unposted;
        unpack(draft, unposted);
        writeLines(number, firstLineId, draft, rewritten, unposted);
        const QList<QStringList> named = offsetNames(number);
        // Position i stands for the same offset flag in both lists, so old and new names are
        // joined flag by flag. Old names A and B with new names B and C give A, B, B, C, and
        // markOffsets passes over the repeat.
        for (int i = 0; i < named.size(); ++i) {
            if (i < offsets.size()) {
                offsets[i] += named.at(i);
            } else {
                offsets.append(named.at(i));
            }
        }
        // Comes after the new lines are stored, because the flags are worked out from the lines
        // then in the table.
        markOffsets(offsets);
        transaction.commit();
        return {std::nullopt, *id, number};
    } catch (const sql::Error &e) {
        // Another operator stored the number between the check and the write.
        if (adding && e.kind() == sql::Error::Kind::Duplicate) {
            // The duplicate is answered with the message the UniqueNumber check would have given,
            // so the operator can pick another number.
            for (const HeaderCheck &c : std::as_const(m_kind.checks)) {
                if (c.rule == HeaderCheck::UniqueNumber) {
                    return refused(Refusal{c.message, c.column, false});
                }
            }
        }
        // Other errors, and duplicates in kinds without that check, go on to the caller;
        // retryAborted has to see them to decide on another attempt.
        throw;
    }
}

// Returns one list for each offset flag, in the order of the kind's flags, even when it is empty;
// markOffsets relies on that position. Only lines whose sign column is negative count as
// offsetting the document they name.
QList<QStringList> DocumentStore::offsetNames(const QString &number) const
{
    QList<QStringList> names;
    for (const OffsetFlag &flag : std::as_const(m_kind.effects.offsetFlags)) {
        QSqlQuery rows = sql::exec(m_db,
                                   QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = ? "
                                                  "AND %4 < 0")
                                       .arg(name(flag.lineNoColumn), name(m_kind.lineTable),
                                            name(m_kind.line.number), name(flag.lineSignColumn)),
                                   {number});
        QStringList found;
        while (rows.next()) {
            const QString named = rows.value(0).toString().trimmed();
            if (!named.isEmpty()) {
                found.append(named);
            }
        }
        names.append(found);
    }
    return names;
}

// Works out each flag anew from the stored lines, so one statement both sets and clears it. If two
// documents offset A and one is deleted, the other's line keeps A at 1; when that goes too, A
// returns to 0. Callers therefore finish with the lines first.
void DocumentStore::markOffsets(const QList<QStringList> &names) const
{
    for (int i = 0; i < names.size() && i < m_kind.effects.offsetFlags.size(); ++i) {
        const OffsetFlag &flag = m_kind.effects.offsetFlags.at(i);
        QStringList done;
        for (const QString &named : names.at(i)) {
            // The list starts empty for each flag, because the next flag may stand in another
            // table or column for the same name.
            if (done.contains(named, Qt::CaseInsensitive)) {
                continue;
            }
            done.append(named);
            // Set while any stored line (of any document of this kind) names it.
            sql::exec(m_db,
                      QStringLiteral("UPDATE %1 SET %2 = CASE WHEN EXISTS (SELECT 1 FROM %3 "
                                     "WHERE %4 = ? AND %5 < 0) THEN 1 ELSE 0 END WHERE %6 = ?")
                          .arg(name(flag.table), name(flag.flagColumn), name(m_kind.lineTable),
                               name(flag.lineNoColumn), name(flag.lineSignColumn),
                               name(flag.numberColumn)),
                      {named, named});
        }
    }
}

// save opens its own transaction, so a repeated attempt takes its locks and reads the stored state
// afresh.
SaveResult DocumentStore::add(const DocumentDraft &draft)
{
    return sql::retryAborted(m_db, [&] { return save(std::nullopt, draft); });
}

SaveResult DocumentStore::change(qint64 id, const DocumentDraft &draft)
{
    return sql::retryAborted(m_db, [&] { return save(id, draft); });
}

std::optional<Refusal> DocumentStore::remove(qint64 id)
{
    return sql::retryAborted(m_db, [&] { return removeOnce(id); });
}

// Follows the same course as a change: lock, read, refuse, write, commit. Header, lines, ledger
// entries and flags go in one transaction, so a deletion that fails midway leaves no part of it
// committed.
std::optional<Refusal> DocumentStore::removeOnce(qint64 id)
{
    sql::Transaction transaction(m_db);
    lockTables(true);
    const std::optional<StoredHeader> stored = storedHeader(id);
    if (!stored) {
        return Refusal{recordGoneMessage(), {}, true};
    }
    if (stored->audited) {
        return Refusal{m_kind.auditedNoDelete, {}, true};
    }
    const QList<StoredLine> lines = storedLines(stored->number);
    if (const auto guard = guardRefusal(stored->number, lines, true, false)) {
        return Refusal{*guard, {}, true};
    }
    // There is no draft here; the goods of the stored lines are locked because their stock is
    // about to change.
    lockGoods(nullptr, lines);
    // Collected before the lines go, and used after they are gone to clear the flags that nothing
    // else keeps set.
    const QList<QStringList> offsets = offsetNames(stored->number);
    frames::RecordStore(m_kind.headerTable, m_kind.header.id).remove(m_db, id);
    removeLines(stored->number);
    if (!m_kind.effects.stockKind.isEmpty()) {
        stock::removeDocument(m_db, m_kind.effects.stockKind, stored->number);
    }
    markOffsets(offsets);
    transaction.commit();
    return std::nullopt;
}

// refusal may be null. It is filled when the result is Refused and otherwise left untouched.
AuditResult DocumentStore::setAudited(qint64 id, bool audited, std::optional<Refusal> *refusal)
{
    return sql::retryAborted(m_db, [&] { return auditOnce(id, audited, refusal); });
}

AuditResult DocumentStore::auditOnce(qint64 id, bool audited, std::optional<Refusal> *refusal)
{
    sql::Transaction transaction(m_db);
    // Auditing consults no guards, so the header table is enough. Un-auditing reads the lines and
    // the guard tables and needs them to stay unchanged until it commits.
    if (audited) {
        sql::lockForAllocation(m_db, m_kind.headerTable);
    } else {
        lockTables(true);
    }
    const std::optional<StoredHeader> stored = storedHeader(id);
    if (!stored) {
        return AuditResult::Gone;
    }
    // Tested before the guards, so un-auditing a document that is not audited reports AlreadyDone
    // and not a refusal.
    if (stored->audited == audited) {
        return AuditResult::AlreadyDone;
    }
    if (!audited) {
        if (const auto guard =
                guardRefusal(stored->number, storedLines(stored->number), false, true)) {
            if (refusal) {
                *refusal = Refusal{*guard, {}, true};
            }
            return AuditResult::Refused;
        }
    }
    // The WHERE repeats the expected old flag: auditing id 7 binds 1, 7 and 0, and so touches the
    // row only while its flag is 0. The row count then tells whether this call made the change.
    const int changed = sql::exec(m_db,
                                  QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?")
                                      .arg(name(m_kind.headerTable), name(m_kind.header.check),
                                           name(m_kind.header.id)),
                                  {audited ? 1 : 0, id, audited ? 0 : 1})
                            .numRowsAffected();
    transaction.commit();
    return changed > 0 ? AuditResult::Done : AuditResult::AlreadyDone;
}

} // namespace documents
