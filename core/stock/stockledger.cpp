/*
 * Takes stored lines out of the stock ledger and posts them again as they now read. A take-out
 * returns the place the rows held, and the posting that follows needs it, so the take-out comes
 * first. postLine and postDocument run both steps in a sql::Transaction of their own, while the
 * other functions begin none themselves.
 */
#include "core/stock/stockledger.h"

#include "platform/sql/sql.h"

namespace stock {

std::optional<LedgerPlace> takeOutDocument(const QSqlDatabase &db, const QString &kind,
                                           const QString &number)
{
    return takeOut(db, QStringLiteral("Ledger_Kind = ? AND Ledger_No = ?"), {kind, number});
}

std::optional<LedgerPlace> takeOutLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    return takeOut(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID = ?"), {kind, lineId});
}

void postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId, const std::optional<LedgerPlace> &changed,
                  const QList<LedgerPlace> &taken, const Unposted &before)
{
    // The lines of `before` lead the list, ahead of this save's own.
    QList<WrittenLines> lines = before.lines;
    // A last id below the first, such as 5 to 4, means that no lines were written, and adds none.
    if (lastLineId >= firstLineId) {
        lines.append({kind, firstLineId, lastLineId});
    }
    QList<LedgerPlace> all = before.taken + taken;
    // With nothing to post, the places still have to be walked, and `changed` joins them at the
    // front.
    if (lines.isEmpty()) {
        if (changed) {
            all.prepend(*changed);
        }
        walkAfter(db, all);
        return;
    }
    postLines(db, lines, changed, all);
}

void postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    sql::Transaction transaction(db);
    const std::optional<LedgerPlace> place = takeOutLine(db, kind, lineId);
    post(db, kind, QStringLiteral("m.Move_Kind = ? AND m.Move_LineID = ?"), {kind, lineId}, place);
    transaction.commit();
}

void walkAfter(const QSqlDatabase &db, const QList<LedgerPlace> &taken)
{
    if (!taken.isEmpty()) {
        post(db, QString(), QString(), {}, std::nullopt, taken);
    }
}

void postDocument(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    sql::Transaction transaction(db);
    const std::optional<LedgerPlace> place = takeOutDocument(db, kind, number);
    post(db, kind, QStringLiteral("m.Move_Kind = ? AND m.Move_No = ?"), {kind, number}, place);
    transaction.commit();
}

std::optional<double> goodsSum(const QSqlDatabase &db, const QString &goodsNo)
{
    QSqlQuery row = sql::callProcedure(db, QStringLiteral("GoodsSum"), {goodsNo.trimmed()});
    // No row and a NULL figure both give none, which keeps goods that never moved apart from a
    // stock of 0.
    const QVariant sum = row.next() ? row.value(0) : QVariant();
    if (sum.isNull()) {
        return std::nullopt;
    }
    return sum.toDouble();
}

} // namespace stock
