#include "core/numbering.h"

#include "platform/sql/sql.h"

#include <QVariant>

#include <limits>

namespace {

// The number a text begins with (blanks before it skipped), 0 when it begins with none.
qint64 leadingNumber(const QString &text)
{
    qint64 value = 0;
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            throw sql::Error(QStringLiteral("编号超出范围: %1").arg(text));
        }
        value = value * 10 + digit;
    }
    return value;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 nextId(const QString &table, const QString &idColumn)
{
    return nextId(sql::mainConnection(), table, idColumn);
}

namespace {

qint64 after(const QVariant &largest)
{
    if (largest.isNull()) {
        return 1;
    }
    return (isNumber(largest) ? largest.toLongLong() : leadingNumber(largest.toString())) + 1;
}

QString largestOf(const QString &table, const QString &idColumn)
{
    return QStringLiteral("SELECT MAX(%1) FROM %2")
        .arg(sql::quoteName(idColumn), sql::quoteName(table));
}

} // namespace

qint64 nextId(const QSqlDatabase &db, const QString &table, const QString &idColumn)
{
    sql::lockForAllocation(db, table);
    return after(sql::scalar(db, largestOf(table, idColumn)));
}

NextIds nextIds(const QSqlDatabase &db, const QString &headerTable, const QString &headerId,
                const QString &lineTable, const QString &lineId)
{
    sql::lockTablesForAllocation(db, {headerTable, lineTable});
    QSqlQuery row =
        sql::exec(db, QStringLiteral("SELECT (%1), (%2)")
                          .arg(largestOf(headerTable, headerId), largestOf(lineTable, lineId)));
    row.next();
    return {after(row.value(0)), after(row.value(1))};
}

QString nextDocumentNo(const QString &table, const QString &numberColumn, const QString &prefix,
                       int digits)
{
    return nextDocumentNo(sql::mainConnection(), table, numberColumn, prefix, digits);
}

namespace {

// The numerically largest serial of the prefix, from every number that has it: as text, serial
// 10000 sorts below 9999.
qint64 largestSerial(const QSqlDatabase &db, const QString &table, const QString &column,
                     const QString &prefix)
{
    qint64 largest = 0;
    QSqlQuery numbers = sql::exec(db,
                                  QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                      .arg(column, sql::quoteName(table), sql::beginsWith(column)),
                                  sql::prefixBounds(prefix));
    while (numbers.next()) {
        largest = std::max(largest, leadingNumber(numbers.value(0).toString().mid(prefix.size())));
    }
    return largest;
}

} // namespace

QString nextDocumentNo(const QSqlDatabase &db, const QString &table, const QString &numberColumn,
                       const QString &prefix, int digits)
{
    const QString column = sql::quoteName(numberColumn);
    const auto format = [&](qint64 serial) {
        return prefix + QString::number(serial).rightJustified(std::max(digits, 0), u'0');
    };
    sql::lockForAllocation(db, table);
    if (prefix.isEmpty()) {
        const QVariant top = sql::scalar(
            db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, sql::quoteName(table)));
        if (top.isNull() || isNumber(top)) {
            return format(top.isNull() ? 1 : top.toLongLong() + 1);
        }
        return format(largestSerial(db, table, column, prefix) + 1);
    }
    // The serial the saves last took past the digits for this prefix, and the largest number as
    // text, each read from an index: the day's numbers are not read one by one.
    QVariantList params{table, prefix};
    params += sql::prefixBounds(prefix);
    QSqlQuery found = sql::exec(
        db,
        QStringLiteral("SELECT (SELECT Num_Last FROM TNumber_Serial WHERE Num_Table = ? AND "
                       "Num_Prefix = ?), (SELECT %1 FROM %2 WHERE %3 ORDER BY %1 DESC LIMIT 1)")
            .arg(column, sql::quoteName(table), sql::beginsWith(column)),
        params);
    found.next();
    const qint64 taken = found.value(0).toLongLong();
    const QString top = found.value(1).toString();
    found.finish();
    const qint64 textTop = top.isEmpty() ? 0 : leadingNumber(top.mid(prefix.size()));
    qint64 largest = std::max(taken, textTop);
    // The largest number as text is the largest serial while every serial has as many digits
    // as it: the next one sorts above it and is free. Otherwise (numbers past 9999, typed or
    // brought in) it is checked against the numbers themselves that the serial taken last is
    // there still (its document may be gone) and the next is free; failing that every number of
    // the prefix is read.
    const bool plain = taken <= textTop &&
                       (top.isEmpty() || top.compare(format(textTop), Qt::CaseInsensitive) == 0) &&
                       format(largest + 1).size() == format(largest).size();
    if (!plain) {
        QSqlQuery check = sql::exec(db,
                                    QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (?, ?)")
                                        .arg(column, sql::quoteName(table)),
                                    {format(largest), format(largest + 1)});
        bool largestThere = largest == 0;
        bool nextTaken = false;
        while (check.next()) {
            const QString no = check.value(0).toString();
            largestThere = largestThere || no.compare(format(largest), Qt::CaseInsensitive) == 0;
            nextTaken = nextTaken || no.compare(format(largest + 1), Qt::CaseInsensitive) == 0;
        }
        check.finish();
        if (!largestThere || nextTaken) {
            largest = largestSerial(db, table, column, prefix);
        }
    }
    if (sql::inTransaction(db) && format(largest + 1).size() > prefix.size() + digits) {
        // Past the digits, where text order no longer tells the largest serial: the serial is
        // kept for the next save, or undone with this one.
        sql::exec(db,
                  QStringLiteral("INSERT INTO TNumber_Serial (Num_Table, Num_Prefix, Num_Last) "
                                 "VALUES (?, ?, ?) ON CONFLICT (Num_Table, Num_Prefix) "
                                 "DO UPDATE SET Num_Last = excluded.Num_Last"),
                  {table, prefix, largest + 1});
    }
    return format(largest + 1);
}
