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

qint64 nextId(const QSqlDatabase &db, const QString &table, const QString &idColumn)
{
    sql::lockForAllocation(db, table);
    const QVariant largest =
        sql::scalar(db, QStringLiteral("SELECT MAX(%1) FROM %2")
                            .arg(sql::quoteName(idColumn), sql::quoteName(table)));
    if (largest.isNull()) {
        return 1;
    }
    return (isNumber(largest) ? largest.toLongLong() : leadingNumber(largest.toString())) + 1;
}

QString nextDocumentNo(const QString &table, const QString &numberColumn, const QString &prefix,
                       int digits)
{
    return nextDocumentNo(sql::mainConnection(), table, numberColumn, prefix, digits);
}

QString nextDocumentNo(const QSqlDatabase &db, const QString &table, const QString &numberColumn,
                       const QString &prefix, int digits)
{
    const QString column = sql::quoteName(numberColumn);
    sql::lockForAllocation(db, table);
    qint64 largest = 0;
    const QVariant top =
        prefix.isEmpty()
            ? sql::scalar(
                  db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, sql::quoteName(table)))
            : QVariant();
    if (isNumber(top)) {
        largest = top.toLongLong();
    } else if (!prefix.isEmpty() || !top.isNull()) {
        // The numeric maximum of the serials: as text, serial 10000 sorts below 9999.
        QSqlQuery numbers =
            sql::exec(db,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(column, sql::quoteName(table), sql::beginsWith(column)),
                      sql::prefixBounds(prefix));
        while (numbers.next()) {
            largest =
                std::max(largest, leadingNumber(numbers.value(0).toString().mid(prefix.size())));
        }
    }
    return prefix + QString::number(largest + 1).rightJustified(std::max(digits, 0), u'0');
}
