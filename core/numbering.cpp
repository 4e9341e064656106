#include "core/numbering.h"

#include "platform/sql/sql.h"

#include <QVariant>

#include <algorithm>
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

struct IdRun
{
    QString table;
    QString idColumn;
    qint64 count = 1;
};

// Takes the runs' ids in one statement: each table's mark raised by the run's count past the
// larger of the mark and the table's largest id; the first id of each run, in their order.
// The mark's row, updated in place, is held until the transaction ends: a second taker waits
// for it and goes on past what the first took, even where its table was not locked.
QList<qint64> takeIds(const QSqlDatabase &db, const QList<IdRun> &runs)
{
    QStringList tables;
    QStringList rows;
    QVariantList params;
    for (const IdRun &run : runs) {
        tables.append(run.table);
        rows.append(QStringLiteral("(?, (SELECT COALESCE(MAX(%1), 0) FROM %2) + ?)")
                        .arg(sql::quoteName(run.idColumn), sql::quoteName(run.table)));
        params += {run.table, run.count};
    }
    sql::lockTablesForAllocation(db, tables);
    // The count of the run whose row is raised, told by the table the row proposed.
    QString count = QStringLiteral("CAST(? AS BIGINT)");
    QVariantList counts{runs.constLast().count};
    if (runs.size() > 1) {
        QString when;
        counts.clear();
        for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
            when += QStringLiteral(" WHEN excluded.Mark_Table = ? THEN CAST(? AS BIGINT)");
            counts += {runs.at(i).table, runs.at(i).count};
        }
        count = QStringLiteral("CASE%1 ELSE %2 END").arg(when, count);
        counts.append(runs.constLast().count);
    }
    params += counts;
    params += counts;
    QSqlQuery taken = sql::exec(
        db,
        QStringLiteral("INSERT INTO TId_Mark (Mark_Table, Mark_Id) VALUES %1 "
                       "ON CONFLICT (Mark_Table) DO UPDATE SET Mark_Id = CASE WHEN "
                       "excluded.Mark_Id > TId_Mark.Mark_Id + %2 THEN excluded.Mark_Id ELSE "
                       "TId_Mark.Mark_Id + %2 END RETURNING Mark_Table, Mark_Id")
            .arg(rows.join(QLatin1String(", ")), count),
        params);
    QList<qint64> first(runs.size(), 0);
    while (taken.next()) {
        const QString table = taken.value(0).toString();
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (runs.at(i).table.compare(table, Qt::CaseInsensitive) == 0) {
                first[i] = taken.value(1).toLongLong() - runs.at(i).count + 1;
            }
        }
    }
    if (first.contains(0)) {
        throw sql::Error(QStringLiteral("编号没有取到: %1").arg(QStringList(tables).join(u',')));
    }
    return first;
}

} // namespace

qint64 nextId(const QSqlDatabase &db, const QString &table, const QString &idColumn)
{
    return nextIds(db, table, idColumn, 1);
}

qint64 nextIds(const QSqlDatabase &db, const QString &table, const QString &idColumn, qint64 count)
{
    return takeIds(db, {{table, idColumn, count}}).constFirst();
}

NextIds nextIds(const QSqlDatabase &db, const QString &headerTable, const QString &headerId,
                const QString &lineTable, const QString &lineId, qint64 lineCount,
                qint64 headerCount)
{
    const QList<qint64> first =
        takeIds(db, {{headerTable, headerId, headerCount}, {lineTable, lineId, lineCount}});
    return {first.at(0), first.at(1)};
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
    return nextDocumentNumbers(db, table, numberColumn, prefix, digits, 1).constFirst();
}

QStringList nextDocumentNumbers(const QSqlDatabase &db, const QString &table,
                                const QString &numberColumn, const QString &prefix, int digits,
                                qint64 count)
{
    count = std::max<qint64>(count, 1);
    const QString column = sql::quoteName(numberColumn);
    const auto format = [&](qint64 serial) {
        return prefix + QString::number(serial).rightJustified(std::max(digits, 0), u'0');
    };
    // The count of numbers after the largest serial.
    const auto after = [&](qint64 largest) {
        QStringList numbers;
        for (qint64 serial = largest + 1; serial <= largest + count; ++serial) {
            numbers.append(format(serial));
        }
        return numbers;
    };
    sql::lockForAllocation(db, table);
    if (prefix.isEmpty()) {
        const QVariant top = sql::scalar(
            db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, sql::quoteName(table)));
        const qint64 largest = top.isNull()    ? 0
                               : isNumber(top) ? top.toLongLong()
                                               : largestSerial(db, table, column, prefix);
        return after(largest);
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
    if (sql::inTransaction(db) && format(largest + count).size() > prefix.size() + digits) {
        // Past the digits, where text order no longer tells the largest serial: the serial is
        // kept for the next save, or undone with this one.
        sql::exec(db,
                  QStringLiteral("INSERT INTO TNumber_Serial (Num_Table, Num_Prefix, Num_Last) "
                                 "VALUES (?, ?, ?) ON CONFLICT (Num_Table, Num_Prefix) "
                                 "DO UPDATE SET Num_Last = excluded.Num_Last"),
                  {table, prefix, largest + count});
    }
    return after(largest);
}
