// What the purchasing tests share: the goods tests' book, host and operator holding every
// right, the windows the purchasing windows open by name (pickers, catalog, supplier and staff
// edit windows) and the purchasing windows, the discount columns in use, and goods and
// documents written as the saves write them.
#pragma once

#include "support/documentfixture.h"

#include "core/documents/documentstore.h"
#include "pickers/purchaseorderchooser.h"
#include "platform/messages.h"
#include "purchasing/purchasing.h"
#include "purchasing/purchasingkinds.h"
#include "support/documentui.h"
#include "support/goodsrows.h"

#include "core/documents/documenteditwindow.h"
#include "core/documents/documentlistwindow.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QToolButton>

namespace purchasingtest {

using namespace documentui;

class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(purchasing::registerWindows) {}
};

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

// A purchase return to the supplier out of store 1, set off against the account.
inline documents::DocumentDraft returnToSupplier(const QString &number, const QString &supplier,
                                                 const QList<documents::DocumentLine> &lines,
                                                 const QString &date)
{
    documents::DocumentDraft d;
    d.header = {{"PurchaseReturnA_No", number},
                {"PurchaseReturnA_Date", date},
                {"Supplier_NO", supplier},
                {"Store_ID", 1},
                {"PurchaseReturnA_Note", QStringLiteral("收据")},
                {"PurchaseReturnA_Type", QStringLiteral("冲抵往来")},
                {"PayType_ID", 0},
                {"Account_ID", 0},
                {"PurchaseReturnA_Discount", 100}};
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

inline double cost(const QString &goods)
{
    return value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = ?", {goods}).toDouble();
}

} // namespace purchasingtest
