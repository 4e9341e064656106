// The price memory T003_SalesClientDanjia: the last net unit price and discount at which a
// goods went onto a saved document of a partner (clients and suppliers share it by their
// numbers). The goods picker and the line grids read it to price a new line by the partner's
// price mode; the saves of purchasing and sales documents write it after their lines.
#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;

namespace pricememory {

// Price modes of a partner (Client_SelsID, Supplier_SelsID).
inline constexpr int RememberedPrice = 1;
inline constexpr int RememberedDiscount = 2;

// The remembered price (Amount) or discount (Price) of the partner and goods, compared
// trimmed; none without a row.
std::optional<double> rememberedPrice(const QSqlDatabase &db, const QString &partnerNo,
                                      const QString &goodsNo);
std::optional<double> rememberedDiscount(const QSqlDatabase &db, const QString &partnerNo,
                                         const QString &goodsNo);

// The price and discount a new line of the goods takes from the partner's price mode, with
// the goods' own price as its base: remembered price (discount 100, the remembered price or the
// base), remembered discount (the remembered discount as a whole number, else the discount the
// window gives new lines now, and the base), any other mode (discount 100, the base).
struct LinePrice
{
    double price = 0;
    int discount = 100;
};
LinePrice linePrice(const QSqlDatabase &db, const QString &partnerNo, const QString &goodsNo,
                    int priceMode, double base, int currentDiscount);

// Remembers a saved line: the row of the partner and goods changed, or added.
void remember(const QSqlDatabase &db, const QString &partnerNo, const QString &goodsNo,
              double netPrice, double discount);

} // namespace pricememory
