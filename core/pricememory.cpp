#include "core/pricememory.h"

#include "core/stock/goodsrules.h"
#include "platform/sql/sql.h"

#include <QDateTime>

namespace pricememory {
namespace {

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

void remember(const QSqlDatabase &db, const QString &partnerNo, const QString &goodsNo,
              double netPrice, double discount)
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    sql::exec(db,
              QStringLiteral("INSERT INTO T003_SalesClientDanjia (Client_ID, Products_ID, Amount, "
                             "Price, Update_Time) VALUES (?, ?, ?, ?, ?) "
                             "ON CONFLICT (Client_ID, Products_ID) DO UPDATE SET "
                             "Amount = excluded.Amount, Price = excluded.Price, "
                             "Update_Time = excluded.Update_Time"),
              {partnerNo.trimmed(), goodsNo.trimmed(), netPrice, discount, now});
}

} // namespace pricememory
