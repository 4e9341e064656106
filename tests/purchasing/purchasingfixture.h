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

#include "core/documents/documenteditwindow.h"
#include "core/documents/documentlistwindow.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QToolButton>

namespace purchasingtest {

using documents::DocumentEditWindow;
using documents::DocumentListWindow;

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

// Enter as the keyboard delivers it: the press to the focused box or open editor, which
// commits once events run, the release to what has the focus then.
inline void pressEnter()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A click on a line grid's cell (which opens its editor), the text typed, then Enter.
inline void typeInCell(Grid *grid, int row, int col, const QString &text)
{
    testui::clickCell(grid, row, col);
    QVERIFY2(grid->isEditing(), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(col)));
    testui::typeText(QApplication::focusWidget(), text);
    pressEnter();
}

// Types into the focused cell's open editor, then Enter.
inline void typeHere(const QString &text)
{
    testui::typeText(QApplication::focusWidget(), text);
    pressEnter();
}

// Picks from a header drop-down as a user does: part of the name typed, Enter for the first
// row listed.
inline void pick(QWidget *window, const QString &box, const QString &part)
{
    auto *line = testui::child<QLineEdit>(window, box);
    line->setFocus();
    line->clear();
    testui::typeText(line, part);
    QTest::keyClick(line, Qt::Key_Return);
}

inline QString cell(DocumentEditWindow *w, int row, int col)
{
    return w->lineGrid()->textMatrix(row, col);
}

inline QString text(QWidget *window, const QString &box)
{
    return testui::child<QLineEdit>(window, box)->text();
}

// The list window of the menu key, showing the documents from `from` to today.
inline DocumentListWindow *openList(const QString &menuKey, const QDate &from = QDate(2024, 1, 1))
{
    auto *list = qobject_cast<DocumentListWindow *>(windows::open(menuKey));
    if (!list) {
        qFatal("no list window");
    }
    list->startDate()->setDate(from);
    QTest::mouseClick(testui::child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
    return list;
}

inline void press(DocumentListWindow *list, const char *key)
{
    list->button(QLatin1String(key))->trigger();
}

// A click on the viewer's row of the document with that number.
inline void selectNumber(DocumentListWindow *list, const QString &number)
{
    auto *viewer = testui::child<report::ReportViewer>(list, "GR");
    report::Report *r = list->report();
    for (int i = 0; i < r->recordCount(); ++i) {
        if (r->value(i, r->fieldIndex(list->kind().header.number)).toString() == number) {
            QTableView *view = viewer->view();
            const QModelIndex index = view->model()->index(viewer->rowOfRecord(i), 1);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(index).center());
            return;
        }
    }
    QFAIL(qPrintable("not listed: " + number));
}

// The next edit window the list opens, handed to act once it is shown and active.
inline void onEditWindow(const std::function<void(DocumentEditWindow *)> &act)
{
    msg::seam::onNextDialog([act](QDialog *d) {
        auto *window = qobject_cast<DocumentEditWindow *>(d);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        act(window);
    });
}

// The texts of the message boxes shown since the last call, title and text.
inline QStringList messages()
{
    QStringList texts;
    for (const msg::seam::Shown &shown : msg::seam::takeShown()) {
        texts.append(shown.title + u'|' + shown.text);
    }
    return texts;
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
