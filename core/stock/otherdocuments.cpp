#include "core/stock/otherdocuments.h"

#include "core/numbering.h"
#include "core/stock/stockledger.h"
#include "platform/sql/sql.h"

namespace stock {

void writeOtherDocument(const QSqlDatabase &db, const OtherDocument &document)
{
    const QString &noun = document.kind;
    const QString header = QStringLiteral("T004_") + noun + u'A';
    const QString lines = QStringLiteral("T004_") + noun + u'B';
    const auto column = [&noun](const char *name) {
        return sql::quoteName(noun + QLatin1String(name));
    };
    QStringList columns = {column("A_ID"),
                           column("A_Date"),
                           column("A_No"),
                           column("A_CHECK"),
                           QStringLiteral("Store_ID"),
                           column("A_SumQty"),
                           column("A_Total"),
                           column("A_Remark"),
                           QStringLiteral("Upd_User"),
                           QStringLiteral("Upd_Date")};
    QVariantList values = {nextId(db, header, noun + QStringLiteral("A_ID")),
                           document.date,
                           document.number,
                           0,
                           document.storeId,
                           document.sumQty,
                           document.total,
                           document.remark,
                           document.user,
                           document.stamp};
    if (!document.storeName.isNull()) {
        columns.append(QStringLiteral("Store_Name"));
        values.append(document.storeName);
    }
    if (noun == QLatin1String(OtherIssue)) {
        columns.append(column("A_Executive"));
        values.append(QString());
    }
    const QString marks = QStringLiteral("?,").repeated(columns.size()).chopped(1);
    sql::exec(db,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(sql::quoteName(header), columns.join(u','), marks),
              values);
    // Lines left under the number by an earlier document are not this one's.
    sql::exec(
        db,
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sql::quoteName(lines), column("B_No")),
        {document.number});
    const QString insertLine =
        QStringLiteral("INSERT INTO %1 (%2, %3, Goods_No, %4, %5, %6, %7, %8, %9) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(sql::quoteName(lines), column("B_ID"), column("B_No"), column("B_Qty"),
                 column("B_Discount"), column("B_DPrice"), column("B_Price"), column("B_Amount"),
                 column("B_Remark"));
    for (const OtherDocumentLine &line : document.lines) {
        sql::exec(db, insertLine,
                  {nextId(db, lines, noun + QStringLiteral("B_ID")), document.number, line.goodsNo,
                   line.qty, line.discount, line.discountedPrice, line.price, line.amount,
                   line.remark});
    }
    postDocument(db, noun, document.number);
}

} // namespace stock
