/*
 * Reads and writes the one row kept per partner and goods. Reading goes through remembered, which
 * linePrice uses to price a new line; writing goes through upsert, whether for one line or a whole
 * document. Both sides trim the numbers, which keeps lookups and stored keys in step. The column
 * names mislead: Amount holds the net price and Price holds the discount.
 */
#include "core/pricememory.h"

#include "core/stock/goodsrules.h"
#include "platform/sql/sql.h"

#include <QDateTime>
#include <QHash>

namespace pricememory {
namespace {

// A NULL in the column counts the same as no row, so callers fall back to their default instead of
// taking 0 as a price.
std::optional<double> remembered(const QSqlDatabase &db, const QString &statement,
                                 const QString &partnerNo, const QString &goodsNo)
{
    const QVariant value = sql::scalar(db, statement, {partnerNo.trimmed(), goodsNo.trimmed()});
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toDouble();
}

} // namespace

std::optional<double> rememberedPrice(const QSqlDatabase &db, const QString &partnerNo,
                                      const QString &goodsNo)
{
    return remembered(db,
                      QStringLiteral("SELECT Amount FROM T003_SalesClientDanjia "
                                     "WHERE Client_ID = ? AND Products_ID = ?"),
                      partnerNo, goodsNo);
}

std::optional<double> rememberedDiscount(const QSqlDatabase &db, const QString &partnerNo,
                                         const QString &goodsNo)
{
    return remembered(db,
                      QStringLiteral("SELECT Price FROM T003_SalesClientDanjia "
                                     "WHERE Client_ID = ? AND Products_ID = ?"),
                      partnerNo, goodsNo);
}

// With base 10 and a current discount of 95, a remembered price of 8.5 gives 8.5 at 100 in the
// first mode. In the second mode a remembered discount of 90 gives 10 at 90, and without one 10 at
// 95.
LinePrice linePrice(const QSqlDatabase &db, const QString &partnerNo, const QString &goodsNo,
                    int priceMode, double base, int currentDiscount)
{
    if (priceMode == RememberedPrice) {
        return {rememberedPrice(db, partnerNo, goodsNo).value_or(base), 100};
    }
    if (priceMode == RememberedDiscount) {
        const std::optional<double> discount = rememberedDiscount(db, partnerNo, goodsNo);
        return {base, discount ? int(stock::wholeQuantity(*discount)) : currentDiscount};
    }
    return {base, 100};
}

namespace {

// The conflict target needs a unique key over these two columns. They are not in the SET list, so
// an existing row keeps its numbers as first written.
const char UpsertTail[] = " ON CONFLICT (Client_ID, Products_ID) DO UPDATE SET "
                          "Amount = excluded.Amount, Price = excluded.Price, "
                          "Update_Time = excluded.Update_Time";

// Drops the milliseconds: 10:15:30.750 becomes 10:15:30.
QDateTime nowToTheSecond()
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

// Each row must hold its values in the order of these columns; rememberLines relies on price and
// discount being at positions 2 and 3.
void upsert(const QSqlDatabase &db, const QList<QVariantList> &rows)
{
    sql::insertRows(db, QStringLiteral("T003_SalesClientDanjia"),
                    {QStringLiteral("Client_ID"), QStringLiteral("Products_ID"),
                     QStringLiteral("Amount"), QStringLiteral("Price"),
                     QStringLiteral("Update_Time")},
                    rows, QLatin1String(UpsertTail));
}

} // namespace

void remember(const QSqlDatabase &db, const QString &partnerNo, const QString &goodsNo,
              double netPrice, double discount)
{
    upsert(db, {{partnerNo.trimmed(), goodsNo.trimmed(), netPrice, discount, nowToTheSecond()}});
}

void rememberLines(const QSqlDatabase &db, const QString &partnerNo,
                   const QList<RememberedLine> &lines)
{
    const QString partner = partnerNo.trimmed();
    const QDateTime now = nowToTheSecond();
    // One statement may change a row only once: a goods met again changes the values its first
    // line put in (the row keeps the number as first written). The numbers compare without
    // case; where the engines' folding beyond ASCII might differ from ours, line by line.
    QList<QVariantList> rows;
    // Maps a folded goods number to its place in rows. Lines A1 at 5, B2 at 7 and a1 at 6 give two
    // rows, A1 at 6 and B2 at 7.
    QHash<QString, qsizetype> rowOfGoods;
    for (const RememberedLine &line : lines) {
        const QString goods = line.goodsNo.trimmed();
        const std::optional<QString> key = sql::caseBlindKey(goods);
        if (!key) {
            // Starts again from the first line, because the rows gathered so far have not been
            // written. Later lines overwrite earlier ones, so the last still wins, and the return
            // keeps the batch from being written as well.
            for (const RememberedLine &each : lines) {
                remember(db, partner, each.goodsNo, each.netPrice, each.discount);
            }
            return;
        }
        const auto found = rowOfGoods.constFind(*key);
        if (found == rowOfGoods.constEnd()) {
            rowOfGoods.insert(*key, rows.size());
            rows.append({partner, goods, line.netPrice, line.discount, now});
        } else {
            rows[*found][2] = line.netPrice;
            rows[*found][3] = line.discount;
        }
    }
    if (!rows.isEmpty()) {
        upsert(db, rows);
    }
}

} // namespace pricememory
