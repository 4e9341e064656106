#include "goods/opening/openingstockstore.h"

#include "book/stock/ledgerpost.h"
#include "core/stock/goodsrules.h"
#include "platform/sql/sql.h"

namespace opening {

std::optional<StoredEntry> lockEntry(const QSqlDatabase &db, qint64 id)
{
    // Writing the row holds it: on the server a second save, delete or audit of the entry waits
    // here until this one ends, and then reads what this one stored.
    QSqlQuery row = sql::exec(db,
                              QStringLiteral("UPDATE T001_InitialStorage "
                                             "SET InitialStorage_CHECK = InitialStorage_CHECK "
                                             "WHERE InitialStorage_ID = ? RETURNING Goods_No, "
                                             "InitialStorage_Qty, InitialStorage_Cost, "
                                             "InitialStorage_CHECK"),
                              {id});
    if (!row.next()) {
        return std::nullopt;
    }
    StoredEntry entry{row.value(0).toString().trimmed(), row.value(1).toDouble(),
                      row.value(2).toDouble(), row.value(3).toInt() == 1};
    row.finish(); // the embedded engine ends the statement only now
    return entry;
}

void moveStock(const QSqlDatabase &db, qint64 id, const std::optional<StoredEntry> &before,
               const QString &goodsNo)
{
    // Both goods at once, in the order every save takes goods.
    stock::lockGoods(db, before ? QStringList{before->goodsNo, goodsNo} : QStringList{goodsNo});
    // The new quantity replaces the old one at the entry's place among the saves.
    stock::postLine(db, QLatin1String(stock::OpeningStock), id);
}

bool removeEntry(const QSqlDatabase &db, qint64 id)
{
    const std::optional<StoredEntry> entry = lockEntry(db, id);
    if (!entry) {
        return false;
    }
    stock::lockGoods(db, {entry->goodsNo});
    const std::optional<stock::LedgerPlace> place =
        stock::takeOutLine(db, QLatin1String(stock::OpeningStock), id);
    sql::exec(db, QStringLiteral("DELETE FROM T001_InitialStorage WHERE InitialStorage_ID = ?"),
              {id});
    if (place) {
        stock::walkAfter(db, {*place});
    }
    return true;
}

AuditResult setAudited(const QSqlDatabase &db, qint64 id, bool audited)
{
    const std::optional<StoredEntry> entry = lockEntry(db, id);
    if (!entry) {
        return AuditResult::Gone;
    }
    if (entry->audited == audited) {
        return AuditResult::Already;
    }
    sql::exec(db,
              QStringLiteral("UPDATE T001_InitialStorage SET InitialStorage_CHECK = ? "
                             "WHERE InitialStorage_ID = ?"),
              {audited ? 1 : 0, id});
    return AuditResult::Done;
}

} // namespace opening
