// What the sales tests share: the goods tests' book, host and operator holding every right,
// the windows the sales windows open by name (pickers, catalog, client and staff edit windows)
// and the sales windows, the discount columns in use, documents written as the saves write
// them.
#pragma once

#include "support/documentfixture.h"

#include "core/documents/documentstore.h"
#include "sales/sales.h"
#include "sales/saleskinds.h"
#include "support/documentui.h"
#include "support/goodsrows.h"
#include "support/pdftext.h"

#include <QDate>

namespace salestest {

using namespace documentui;

class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(sales::registerWindows) {}
};

// A sales bill to the client from the store, as its edit window hands it over.
inline documents::DocumentDraft bill(const QString &number, const QString &client, int store,
                                     const QList<documents::DocumentLine> &lines,
                                     const QString &date = QStringLiteral("2024-05-06"))
{
    documents::DocumentDraft d;
    d.header = {{"SalesBillA_No", number},
                {"SalesBillA_Date", date},
                {"Client_NO", client},
                {"Store_ID", store},
                {"SalesBillA_Discount", 100},
                {"SalesBillA_Note", QStringLiteral("收据")},
                {"SalesBillA_NoteNo", QString()},
                {"SalesBillA_Prompt", 30}};
    d.lines = lines;
    return d;
}

inline documents::DocumentDraft order(const QString &number, const QString &client,
                                      const QList<documents::DocumentLine> &lines,
                                      const QString &date = QStringLiteral("2024-05-02"))
{
    documents::DocumentDraft d;
    d.header = {{"SalesOrderA_No", number},
                {"SalesOrderA_Date", date},
                {"Client_NO", client},
                {"SalesOrderA_Delivery", date},
                {"SalesOrderA_Addr", QStringLiteral("门市")},
                {"SalesOrderA_PayType", QStringLiteral("现金")},
                {"SalesOrderA_Discount", 100}};
    d.lines = lines;
    return d;
}

// The unpacking documents written so far: the other issues and entries numbered BOX-.
inline int unpackings()
{
    return value("SELECT COUNT(*) FROM T004_StoreEOutA WHERE StoreEOutA_No LIKE 'BOX-%'").toInt() +
           value("SELECT COUNT(*) FROM T004_StoreOEntryA WHERE StoreOEntryA_No LIKE 'BOX-%'")
               .toInt();
}

} // namespace salestest
