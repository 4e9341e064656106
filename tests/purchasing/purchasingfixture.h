// What the purchasing tests share: the goods tests' book, host and operator holding every
// right, the windows the purchasing windows open by name (pickers, catalog, supplier and staff
// edit windows) and the purchasing windows, the discount columns in use, and goods and
// documents written as the saves write them.
#pragma once

#include "goods/goodsfixture.h"

#include "catalogs/catalogs.h"
#include "core/documents/documentstore.h"
#include "goods/goods.h"
#include "goods/partners/partnerwindows.h"
#include "goods/staff/staffwindows.h"
#include "pickers/pickers.h"
#include "platform/messages.h"
#include "purchasing/purchasing.h"
#include "purchasing/purchasingkinds.h"
#include "support/goodsrows.h"

namespace purchasingtest {

class Fixture : public goodstest::Fixture
{
public:
    Fixture()
    {
        catalogs::registerWindows();
        goods::registerWindows();
        partners::registerWindows();
        staff::registerWindows();
        pickers::registerWindows();
        purchasing::registerWindows();
        session().isDiscount = 1;
        session().isBarCode = 1;
        session().isDPrice = 0;
        session().addRecordLei = 0;
        msg::seam::reset();
    }
};

inline documents::DocumentStore store(const documents::DocumentKind &kind)
{
    return documents::DocumentStore(kind, sql::mainConnection());
}

inline documents::DocumentLine line(const QString &goods, double qty, double price,
                                    double discount = 100, qint64 sourceLine = 0,
                                    const QString &sourceNo = {})
{
    documents::DocumentLine l;
    l.goodsNo = goods;
    l.qty = qty;
    l.price = price;
    l.discount = discount;
    l.dprice = price * discount / 100;
    l.amount = qty * l.dprice;
    l.sourceLine = sourceLine;
    l.sourceNo = sourceNo;
    return l;
}

// A receiving note from the supplier into the store, as its edit window hands it over.
inline documents::DocumentDraft receivingNote(const QString &number, const QString &supplier,
                                              int store,
                                              const QList<documents::DocumentLine> &lines,
                                              const QString &date = QStringLiteral("2024-05-06"))
{
    documents::DocumentDraft d;
    d.header = {{"ReceivingNoteA_No", number},    {"ReceivingNoteA_Date", date},
                {"Supplier_NO", supplier},        {"Store_ID", store},
                {"ReceivingNoteA_Discount", 100}, {"ReceivingNoteA_Note", QStringLiteral("收据")},
                {"ReceivingNoteA_PayDay", 30},    {"ReceivingNoteA_Executive", QString()}};
    d.lines = lines;
    return d;
}

inline documents::DocumentDraft purchaseOrder(const QString &number, const QString &supplier,
                                              const QList<documents::DocumentLine> &lines,
                                              const QString &date = QStringLiteral("2024-05-02"))
{
    documents::DocumentDraft d;
    d.header = {{"PurchaseOrderA_No", number},
                {"PurchaseOrderA_Date", date},
                {"Supplier_NO", supplier},
                {"PurchaseOrderA_Delivery", date},
                {"PurchaseOrderA_Addr", QStringLiteral("本厂")},
                {"PurchaseOrderA_Discount", 100}};
    d.lines = lines;
    return d;
}

inline QVariant value(const QString &statement, const QVariantList &params = {})
{
    return sql::scalar(sql::mainConnection(), statement, params);
}

inline double cost(const QString &goods)
{
    return value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = ?", {goods}).toDouble();
}

inline double stockOf(const QString &goods)
{
    return value("SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger WHERE Goods_No = ?",
                 {goods})
        .toDouble();
}

} // namespace purchasingtest
