/*
 * Keeps, for each conversion number, what its issue took out and how its entry's lines divide that
 * value. The constructor loads both from the ledger and the entry documents, and addPosted adds
 * rows not stored yet. A walk takes its order from dependencies, reports each goods it has valued
 * through walked, and asks entryValue for the entry lines. Walked values override stored ones, so
 * an entry gets its new value only if its issue's goods were walked first. outOfStep compares the
 * rows as they were read with the shares that now result.
 */
#include "book/stock/conversions.h"

#include "book/stock/ledgerrows.h"
#include "platform/sql/sql.h"

#include <QSqlQuery>

#include <algorithm>

namespace stock {
namespace {

QString numberKey(const QString &number)
{
    // Numbers are folded by the same rule as goods, and every map by number here is filled and
    // searched through this key.
    return goodsKey(number);
}

bool isKind(const QString &kind, const char *noun)
{
    return kind.compare(QLatin1String(noun), Qt::CaseInsensitive) == 0;
}

bool hasConversionPrefix(const QString &number)
{
    const QString trimmed = number.trimmed();
    for (const char *prefix : {UnpackingPrefix, SplitPrefix, AssemblyPrefix}) {
        if (trimmed.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool isIssue(const Row &row)
{
    // An issue counts on either store side, an entry on side 0 alone; the queries in read() set
    // the same limits.
    return row.side < 2 && isKind(row.kind, OtherIssue) && hasConversionPrefix(row.number);
}

bool isEntry(const Row &row)
{
    return row.side == 0 && isKind(row.kind, OtherEntry) && hasConversionPrefix(row.number);
}

} // namespace

bool isConversion(const QString &kind, const QString &number)
{
    return (isKind(kind, OtherIssue) || isKind(kind, OtherEntry)) && hasConversionPrefix(number);
}

Conversions::Conversions(const QSqlDatabase &db, const QStringList &numbers)
{
    QVariantList ours;
    QSet<QString> met;
    for (const QString &number : numbers) {
        // Each number is kept once by its key. read() adds to the issue sums and appends entry
        // lines, so a number read in two parts would count twice.
        if (hasConversionPrefix(number) && !met.contains(numberKey(number))) {
            met.insert(numberKey(number));
            ours.append(number.trimmed());
            m_numbers.append(number.trimmed());
        }
    }
    for (const QVariantList &part : sql::statementParts(db, ours)) {
        read(db, QStringLiteral("IN (%1)").arg(sql::marks(part.size())), part);
    }
}

Conversions Conversions::all(const QSqlDatabase &db)
{
    QStringList numbers;
    QSqlQuery rows = sql::exec(
        db,
        QStringLiteral("SELECT DISTINCT Ledger_No FROM T005_StockLedger WHERE Ledger_Kind IN "
                       "(?, ?) AND (Ledger_No LIKE ? OR Ledger_No LIKE ? OR Ledger_No LIKE ?)"),
        {QLatin1String(OtherIssue), QLatin1String(OtherEntry),
         QLatin1String(UnpackingPrefix) + u'%', QLatin1String(SplitPrefix) + u'%',
         QLatin1String(AssemblyPrefix) + u'%'});
    while (rows.next()) {
        numbers.append(rows.value(0).toString());
    }
    rows.finish();
    return Conversions(db, numbers);
}

void Conversions::read(const QSqlDatabase &db, const QString &in, const QVariantList &numbers)
{
    QSqlQuery issues = sql::exec(db,
                                 QStringLiteral("SELECT Ledger_No, Goods_No, Ledger_Amount FROM "
                                                "T005_StockLedger WHERE Ledger_Kind = ? AND "
                                                "Ledger_Side < 2 AND Ledger_No %1")
                                     .arg(in),
                                 QVariantList{QLatin1String(OtherIssue)} + numbers);
    while (issues.next()) {
        // Amounts are summed per goods, since an issue may take the same goods out on several
        // lines. They keep the ledger's sign, negative for value taken out.
        m_issues[numberKey(issues.value(0).toString())][goodsKey(issues.value(1).toString())] +=
            toCents(issues.value(2).toDouble());
    }
    issues.finish();
    // The order by line id matters: shares() gives a leftover cent to the earlier line when
    // remainders tie.
    QSqlQuery lines = sql::exec(db,
                                QStringLiteral("SELECT StoreOEntryB_No, StoreOEntryB_ID, "
                                               "StoreOEntryB_Amount, StoreOEntryB_Qty FROM "
                                               "T004_StoreOEntryB WHERE StoreOEntryB_No %1 ORDER "
                                               "BY StoreOEntryB_ID")
                                    .arg(in),
                                numbers);
    while (lines.next()) {
        m_entries[numberKey(lines.value(0).toString())].append(
            {lines.value(1).toLongLong(), toCents(lines.value(2).toDouble()),
             toMicros(lines.value(3).toDouble())});
    }
    lines.finish();
    QSqlQuery entries =
        sql::exec(db,
                  QStringLiteral("SELECT l.Ledger_No, l.Ledger_LineID, l.Goods_No, "
                                 "l.Ledger_Amount, l.Ledger_AtCost, COALESCE(p.Place_Seq, 0) "
                                 "FROM %1 WHERE l.Ledger_Kind = ? AND l.Ledger_Side = 0 AND "
                                 "l.Ledger_No %2")
                      .arg(QLatin1String(PlacedRows), in),
                  QVariantList{QLatin1String(OtherEntry)} + numbers);
    while (entries.next()) {
        StoredEntryRow row;
        row.number = entries.value(0).toString();
        row.line = entries.value(1).toLongLong();
        row.goods = entries.value(2).toString();
        row.amount = toCents(entries.value(3).toDouble());
        row.atCost = entries.value(4).toInt();
        row.place = entries.value(5).toLongLong();
        // Goods are noted from the ledger rows, as the entry lines read above carry no goods.
        m_entryGoods[numberKey(row.number)].insert(goodsKey(row.goods));
        m_stored.append(row);
    }
}

void Conversions::addPosted(const Row &row)
{
    if (isIssue(row)) {
        // Adding 0 creates the goods' record without changing a stored value. The issue thereby
        // exists for dependencies() and issueValue() before the walk has valued it.
        m_issues[numberKey(row.number)][goodsKey(row.goods)] += 0;
    } else if (isEntry(row)) {
        m_entryGoods[numberKey(row.number)].insert(goodsKey(row.goods));
    }
}

QList<std::pair<QString, QString>> Conversions::dependencies() const
{
    QList<std::pair<QString, QString>> pairs;
    for (auto it = m_entryGoods.cbegin(); it != m_entryGoods.cend(); ++it) {
        const auto issue = m_issues.constFind(it.key());
        // An entry without an issue waits for no other goods.
        if (issue == m_issues.cend()) {
            continue;
        }
        for (auto goods = issue->cbegin(); goods != issue->cend(); ++goods) {
            for (const QString &entryGoods : *it) {
                // Goods found on both sides of a conversion would otherwise have to be walked
                // before themselves.
                if (entryGoods != goods.key()) {
                    pairs.append({goods.key(), entryGoods});
                }
            }
        }
    }
    return pairs;
}

std::optional<Cents> Conversions::issueValue(const QString &number) const
{
    const QString key = numberKey(number);
    const QHash<QString, Cents> stored = m_issues.value(key);
    const QHash<QString, Cents> walked = m_walked.value(key);
    if (stored.isEmpty() && walked.isEmpty()) {
        return std::nullopt;
    }
    Cents total = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // A walked value replaces the stored one of the same goods. With A stored at -500 and B at
        // -300, and A walked at -550, the total is -850 and the result 850.
        if (!walked.contains(it.key())) {
            total += *it;
        }
    }
    for (const Cents value : walked) {
        total += value;
    }
    // The sign turns from value leaving the store to value the entry brings in.
    return -total;
}

QHash<qint64, Cents> Conversions::shares(const QString &number) const
{
    QHash<qint64, Cents> out;
    const std::optional<Cents> value = issueValue(number);
    const QList<EntryLine> lines = m_entries.value(numberKey(number));
    if (!value || lines.isEmpty()) {
        return out;
    }
    // The weights: the lines' amounts, else their quantities, else each line alike.
    QList<__int128> weights;
    __int128 sum = 0;
    for (int by = 0; by < 3 && sum <= 0; ++by) {
        weights.clear();
        sum = 0;
        for (const EntryLine &line : lines) {
            const __int128 weight = by == 0 ? line.amount : by == 1 ? line.qty : 1;
            // A negative amount or quantity weighs nothing, so no line's share runs against the
            // whole.
            weights.append(std::max<__int128>(weight, 0));
            sum += weights.constLast();
        }
    }
    // The division works on the absolute value to keep the remainders non-negative; the sign is
    // put back at the end.
    const Cents whole = *value < 0 ? -*value : *value;
    QList<std::pair<__int128, qsizetype>> remainders;
    Cents given = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The product of value and weight can exceed 64 bits.
        const __int128 part = __int128(whole) * weights.at(i);
        out[lines.at(i).line] = Cents(part / sum);
        given += Cents(part / sum);
        remainders.append({part % sum, i});
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Rounding down leaves fewer cents than there are lines. For 100 cents over three equal
    // weights, each line gets 33 with remainder 1, and the one cent left goes to the first: 34,
    // 33, 33.
    for (qsizetype i = 0; given < whole; ++i, ++given) {
        out[lines.at(remainders.at(i % remainders.size()).second).line] += 1;
    }
    if (*value < 0) {
        for (Cents &share : out) {
            share = -share;
        }
    }
    return out;
}

std::optional<Cents> Conversions::entryValue(const Row &row) const
{
    if (!isEntry(row) || !issueValue(row.number)) {
        return std::nullopt;
    }
    // A line that is not among the entry's stored lines gets 0, not none: it still belongs to a
    // conversion.
    return shares(row.number).value(row.line, 0);
}

void Conversions::walked(const QString &goodsKey, const QList<Row> &rows,
                         const QList<WalkMove> &moves)
{
    // Values are summed per number first and then assigned, so walking the same goods again
    // replaces its earlier value. The caller passes moves matching rows index by index, and
    // goodsKey already folded.
    QHash<QString, Cents> values;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (isIssue(rows.at(i))) {
            values[numberKey(rows.at(i).number)] += moves.at(i).value;
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        m_walked[it.key()][goodsKey] = *it;
    }
}

QList<LedgerPlace> Conversions::outOfStep() const
{
    // The hash has no order of its own; the list beside it returns the entries in the order first
    // met.
    QHash<QString, LedgerPlace> again;
    QStringList order;
    QHash<QString, QHash<qint64, Cents>> shared;
    for (const StoredEntryRow &row : m_stored) {
        const QString key = numberKey(row.number);
        const bool paired = issueValue(row.number).has_value();
        if (paired && !shared.contains(key)) {
            shared.insert(key, shares(row.number));
        }
        // With an issue, the row must be marked as valued on its own and hold exactly its share;
        // without one, it must not carry that mark.
        const bool right = paired ? row.atCost == int(Valued::Own) &&
                                        row.amount == shared.value(key).value(row.line, 0)
                                  : row.atCost != int(Valued::Own);
        if (right) {
            continue;
        }
        if (!again.contains(key)) {
            order.append(key);
            // One place stands for the whole entry, taken from its first wrong row; later wrong
            // rows only add their goods.
            again.insert(key, LedgerPlace{row.place, {}, QLatin1String(OtherEntry), row.number, 0});
        }
        LedgerPlace &place = again[key];
        if (!place.goods.contains(row.goods, Qt::CaseInsensitive)) {
            place.goods.append(row.goods);
        }
    }
    QList<LedgerPlace> places;
    for (const QString &key : std::as_const(order)) {
        places.append(again.value(key));
    }
    return places;
}

} // namespace stock
