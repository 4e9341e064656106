// The alert window: each page's rows by its rule and its columns by position, a page whose
// source fails beside pages that fill, and the switch written to system.ini.
#include "support/testmain.h"

#include "goods/goodsfixture.h"
#include "support/documentui.h"
#include "support/goodsrows.h"

#include "core/session.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/report/report.h"
#include "purchasing/purchasingkinds.h"
#include "reports/alertwindow.h"
#include "reports/reports.h"
#include "sales/saleskinds.h"

#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <QtTest>

namespace {

using documents::DocumentDraft;
using documentui::line;
using documentui::store;
using goodsrows::db;

const QDate Today = QDate::currentDate();

QString day(int fromToday)
{
    return Today.addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

DocumentDraft purchaseOrder(const QString &number, int deliveryFromToday)
{
    DocumentDraft d;
    d.header = {{"PurchaseOrderA_No", number},
                {"PurchaseOrderA_Date", day(-20)},
                {"Supplier_NO", "AS1"},
                {"PurchaseOrderA_Delivery", day(deliveryFromToday)},
                {"PurchaseOrderA_Addr", QStringLiteral("本厂")},
                {"PurchaseOrderA_Discount", 100}};
    d.lines = {line(QStringLiteral("AL9"), 4, 10)};
    return d;
}

DocumentDraft receivingNote(const QString &number, int dateFromToday, int payDays, double qty,
                            qint64 orderLine = 0)
{
    DocumentDraft d;
    d.header = {{"ReceivingNoteA_No", number},
                {"ReceivingNoteA_Date", day(dateFromToday)},
                {"Supplier_NO", "AS1"},
                {"Store_ID", 1},
                {"ReceivingNoteA_Discount", 100},
                {"ReceivingNoteA_Note", QStringLiteral("收据")},
                {"ReceivingNoteA_PayDay", payDays},
                {"ReceivingNoteA_Executive", QString()}};
    d.lines = {line(QStringLiteral("AL9"), qty, 10, 100, orderLine)};
    return d;
}

DocumentDraft payment(const QString &number, const QString &note, double total, double settled)
{
    documents::DocumentLine l;
    l.gridRow = 1;
    l.sourceNo = note;
    l.values = {{"PaymentB_Money", total},  {"PaymentB_Payed", 0},      {"PaymentB_unPay", total},
                {"PaymentB_APay", settled}, {"PaymentB_Discount", 100}, {"PaymentB_DPay", settled}};
    l = documentui::pickedNow(purchasing::payment(), l);
    DocumentDraft d;
    d.header = {{"PaymentA_No", number}, {"PaymentA_Date", day(-1)}, {"Supplier_NO", "AS1"},
                {"PayType_ID", 2},       {"Account_ID", 2},          {"PaymentA_APay", "0"},
                {"PaymentA_DPay", "0"}};
    d.lines = {l};
    return d;
}

// The grid's rows whose first column is one of these numbers, each as its cells' texts.
QList<QStringList> rowsOf(Grid *grid, const QStringList &numbers)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid->rows(); ++r) {
        if (!numbers.contains(grid->textMatrix(r, 0))) {
            continue;
        }
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c) {
            cells << grid->textMatrix(r, c);
        }
        rows << cells;
    }
    return rows;
}

} // namespace

class TestAlertWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    reports::AlertWindow *openAlerts()
    {
        return qobject_cast<reports::AlertWindow *>(windows::open(QStringLiteral("M005_Message")));
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        reports::registerWindows();
        session().messOff = 0;
        QFile::remove(iniPath());
        sql::exec(
            db(),
            QStringLiteral("INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, "
                           "Supplier_Name) VALUES (?, ?, ?)"),
            {nextId(db(), "T001_Supplier", "Supplier_ID"), "AS1", QStringLiteral("预警供应商")});
        goodsrows::addGoods(QStringLiteral("AL9"), 10, 12);
    }
    void cleanup() { f.reset(); }

    // Above the upper limit or below the lower one is listed; a limit of 0 is none.
    void stockOutsideItsLimits()
    {
        const QList<std::tuple<const char *, double, double, double>> goods{
            {"AL1", 10, 5, 0}, {"AL2", 1, 0, 3}, {"AL3", 100, 0, 0}, {"AL4", 10, 50, 1}};
        for (const auto &[no, stock, up, down] : goods) {
            goodsrows::addGoods(QLatin1String(no), 1, 2);
            goodsrows::addOpeningStock(QLatin1String(no), stock);
            sql::exec(db(),
                      "UPDATE T001_Goods SET Goods_UpQty = ?, Goods_DownQty = ? WHERE Goods_No = ?",
                      {up, down, QLatin1String(no)});
        }
        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        Grid *grid = w->grid(0);
        const QList<QStringList> rows = rowsOf(grid, {"AL1", "AL2", "AL3", "AL4"});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(0), QStringLiteral("AL1"));
        QCOMPARE((QList<double>{rows.at(0).at(4).toDouble(), rows.at(0).at(5).toDouble(),
                                rows.at(0).at(6).toDouble()}),
                 (QList<double>{10, 5, 0}));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("AL2"));
        QCOMPARE(grid->textMatrix(0, 2), QStringLiteral("规   格"));
        QCOMPARE(grid->textMatrix(0, 6), QStringLiteral("库存下限"));
    }

    // A page of more rows than a screen holds reads its first rows when the window opens and
    // the rest only as it is scrolled to its end, as a list does: 1,200 goods below their
    // lower limit.
    void aLongPageReadsOnDemand()
    {
        sql::exec(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 1200) INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, "
                        "Goods_DownQty) SELECT 5000 + i, 'LOW' || CAST(10000 + i AS TEXT), "
                        "'缺货' || CAST(i AS TEXT), 5 FROM n");
        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        Grid *grid = w->grid(0);
        QCOMPARE(grid->rows() - 1, report::Report::FirstBatch);
        QTest::qWait(300); // idle: nothing more is read
        QCOMPARE(grid->rows() - 1, report::Report::FirstBatch);
        QVERIFY(grid->model()->canFetchMore({}));
        while (grid->model()->canFetchMore({})) {
            grid->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QStringList low;
        for (int r = 1; r < grid->rows(); ++r) {
            if (grid->textMatrix(r, 0).startsWith(QLatin1String("LOW"))) {
                low.append(grid->textMatrix(r, 0));
            }
        }
        QCOMPARE(low.size(), 1200);
        QCOMPARE(low.first(), QStringLiteral("LOW10001"));
        QCOMPARE(low.last(), QStringLiteral("LOW11200"));
        QCOMPARE(grid->textMatrix(0, 4), QStringLiteral("库存数量"));
    }

    // Every page long at once, as a shop's book has them at sign-in: each page reads its first
    // rows only, the stock page too, though the pages are more than the lists kept reading
    // side by side before (the oldest of them was read to its end: 100,000 goods).
    void everyPageLongAtOnceReadsOnDemand()
    {
        const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                            "i + 1 FROM n WHERE i < 1100) ");
        sql::exec(db(), rows + "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, "
                               "Goods_DownQty) SELECT 5000 + i, 'LOW' || CAST(10000 + i AS TEXT), "
                               "'缺货' || CAST(i AS TEXT), 5 FROM n");
        sql::exec(db(), "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) VALUES "
                        "(901, 'AC1', '预警客户')");
        // An order of 1,100 lines due, of either kind.
        for (const auto &[stem, partner] : {std::pair{"T002_PurchaseOrder", "Supplier_NO, 'AS1'"},
                                            std::pair{"T003_SalesOrder", "Client_NO, 'AC1'"}}) {
            const QString noun = QLatin1String(stem).mid(5);
            const QStringList who = QString::fromLatin1(partner).split(QStringLiteral(", "));
            sql::exec(db(), QStringLiteral("INSERT INTO %1A (%2A_ID, %2A_No, %2A_Date, "
                                           "%2A_Delivery, %3) VALUES (901, 'L-1', '2024-01-01', "
                                           "'2024-01-15', %4)")
                                .arg(QLatin1String(stem), noun, who.at(0), who.at(1)));
            sql::exec(db(), rows + QStringLiteral("INSERT INTO %1B (%2B_ID, %2B_No, Goods_No, "
                                                  "%2B_Qty, %2B_dPrice, %2B_Amount) SELECT "
                                                  "9000 + i, 'L-1', 'AL9', 10, 5, 50 FROM n")
                                       .arg(QLatin1String(stem), noun));
        }
        sql::exec(db(), rows + "INSERT INTO T002_ReceivingNoteA (ReceivingNoteA_ID, "
                               "ReceivingNoteA_Date, ReceivingNoteA_No, Supplier_NO, "
                               "ReceivingNoteA_PayDay, ReceivingNoteA_Amount) SELECT 9000 + i, "
                               "'2024-01-01', 'RNL-' || CAST(i AS TEXT), 'AS1', 30, 150 FROM n");
        sql::exec(db(), rows + "INSERT INTO T003_SalesBillA (SalesBillA_ID, SalesBillA_Date, "
                               "SalesBillA_No, Client_NO, SalesBillA_Prompt, SalesBillA_Total) "
                               "SELECT 9000 + i, '2024-01-01', 'SBL-' || CAST(i AS TEXT), 'AC1', "
                               "30, 240 FROM n");
        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        for (int page = 0; page < 5; ++page) {
            QVERIFY2(w->pageFailure(page).isEmpty(), qPrintable(w->pageFailure(page)));
            QCOMPARE(w->grid(page)->rows() - 1, report::Report::FirstBatch);
            QVERIFY(w->grid(page)->model()->canFetchMore({}));
        }
    }

    // A note is overdue once its due date (date + payment days) lies before today and some
    // of it is still unpaid.
    void overduePayablesByTheirDueDate()
    {
        const auto &notes = purchasing::receivingNote();
        QVERIFY(store(notes).add(receivingNote("RO-1", -40, 30, 5)).saved()); // due 10 days ago
        QVERIFY(store(notes).add(receivingNote("RO-2", -40, 30, 5)).saved()); // paid in full
        QVERIFY(store(notes).add(receivingNote("RO-3", -10, 30, 5)).saved()); // not yet due
        QVERIFY(store(notes).add(receivingNote("RO-4", -30, 30, 5)).saved()); // due today
        QVERIFY(store(notes).add(receivingNote("RO-5", -31, 30, 5)).saved()); // part paid
        QVERIFY(store(purchasing::payment()).add(payment("PO-1", "RO-2", 50, 50)).saved());
        QVERIFY(store(purchasing::payment()).add(payment("PO-2", "RO-5", 50, 20)).saved());

        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        Grid *grid = w->grid(3);
        const QList<QStringList> rows = rowsOf(grid, {"RO-1", "RO-2", "RO-3", "RO-4", "RO-5"});
        QCOMPARE(rows.size(), 2);
        // By position: number, date, due date, supplier number (hidden) and name, total
        // (hidden), payable, paid, unpaid, remark.
        QCOMPARE(rows.at(0).mid(0, 5),
                 (QStringList{"RO-1", day(-40), day(-10), "AS1", QStringLiteral("预警供应商")}));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("RO-5"));
        QCOMPARE(rows.at(1).at(2), day(-1));
        QCOMPARE((QList<double>{rows.at(1).at(6).toDouble(), rows.at(1).at(7).toDouble(),
                                rows.at(1).at(8).toDouble()}),
                 (QList<double>{50, 20, 30}));
        QVERIFY(grid->isColHidden(3));
        QVERIFY(grid->isColHidden(5));
        QCOMPARE(grid->textMatrix(0, 8), QStringLiteral("未 付 款"));
        QCOMPARE(w->pageFailure(3), QString());
    }

    // A number is shown whole, whatever the font: its column is as wide as it needs.
    void theNumberColumnShowsTheWholeNumber()
    {
        const QString number = QStringLiteral("RN-202403059876");
        QVERIFY(store(purchasing::receivingNote()).add(receivingNote(number, -40, 30, 5)).saved());
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(16);
        QApplication::setFont(large);
        reports::AlertWindow *w = openAlerts();
        QApplication::setFont(before);
        QVERIFY(w);
        Grid *grid = w->grid(3);
        QCOMPARE(rowsOf(grid, {number}).size(), 1);
        QVERIFY2(QFontMetrics(grid->font()).horizontalAdvance(number) < grid->colWidthTwips(0) / 15,
                 qPrintable(QString::number(grid->colWidthTwips(0))));
        // Never narrower than the column's own width.
        QVERIFY(grid->colWidthTwips(9) >= 1500);
    }

    // A sales bill likewise by its prompt days, with what receipts settled of it.
    void overdueReceivablesByTheirDueDate()
    {
        sql::exec(db(),
                  "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) VALUES (?, ?, ?)",
                  {nextId(db(), "T001_Client", "Client_ID"), "AC1", QStringLiteral("预警客户")});
        goodsrows::addOpeningStock(QStringLiteral("AL9"), 10);
        for (const auto &[number, fromToday] : {std::pair{"SO-1", -40}, std::pair{"SO-2", -5}}) {
            DocumentDraft d;
            d.header = {{"SalesBillA_No", number},
                        {"SalesBillA_Date", day(fromToday)},
                        {"Client_NO", "AC1"},
                        {"Store_ID", 1},
                        {"SalesBillA_Discount", 100},
                        {"SalesBillA_Note", QStringLiteral("收据")},
                        {"SalesBillA_NoteNo", QString()},
                        {"SalesBillA_Prompt", 30}};
            d.lines = {line(QStringLiteral("AL9"), 1, 15)};
            QVERIFY(store(sales::salesBill()).add(d).saved());
        }
        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        const QList<QStringList> rows = rowsOf(w->grid(4), {"SO-1", "SO-2"});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).mid(0, 5),
                 (QStringList{"SO-1", day(-40), day(-10), "AC1", QStringLiteral("预警客户")}));
        QCOMPARE(rows.at(0).at(8).toDouble(), 15.0);
        QCOMPARE(w->grid(4)->textMatrix(0, 6), QStringLiteral("应 收 款"));
        QCOMPARE(w->pageFailure(4), QString());
    }

    // An order line is due from its delivery day's midnight while some of it is open.
    void dueOrderLines()
    {
        const auto &orders = purchasing::purchaseOrder();
        QVERIFY(store(orders).add(purchaseOrder("PD-1", -1)).saved());
        QVERIFY(store(orders).add(purchaseOrder("PD-2", 0)).saved());
        QVERIFY(store(orders).add(purchaseOrder("PD-3", 1)).saved());
        QVERIFY(store(orders).add(purchaseOrder("PD-4", -1)).saved());
        const qint64 line = sql::scalar(db(), "SELECT PurchaseOrderB_ID FROM T002_PurchaseOrderB "
                                              "WHERE PurchaseOrderB_No = 'PD-4'")
                                .toLongLong();
        QVERIFY(
            store(purchasing::receivingNote()).add(receivingNote("RD-4", 0, 30, 4, line)).saved());
        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        QList<QStringList> rows = rowsOf(w->grid(1), {"PD-1", "PD-2", "PD-3", "PD-4"});
        QStringList listed;
        for (const QStringList &row : rows) {
            listed << row.at(0);
        }
        QCOMPARE(listed, (QStringList{"PD-1", "PD-2"}));
        QCOMPARE(rows.at(0).at(2), day(-1));
        QCOMPARE(rows.at(0).at(4), QStringLiteral("预警供应商"));
        QVERIFY(w->grid(1)->isColHidden(3));
    }

    // A page whose source fails says why and stays empty; the others fill.
    void aFailingPageLeavesTheOthers()
    {
        const auto &notes = purchasing::receivingNote();
        QVERIFY(store(notes).add(receivingNote("RO-9", -40, 30, 5)).saved());
        for (const char *view : {"V005_Supplier_GoodsList", "V005_Client_GoodsList2"}) {
            sql::exec(db(), QStringLiteral("DROP VIEW %1").arg(QLatin1String(view)));
        }
        reports::AlertWindow *w = openAlerts();
        QVERIFY(w);
        for (int page : {1, 2}) {
            QVERIFY(!w->pageFailure(page).isEmpty());
            QCOMPARE(w->grid(page)->rows(), 1);
            QCOMPARE(w->grid(page)->textMatrix(0, 4),
                     page == 1 ? QStringLiteral("供 应 商") : QStringLiteral("客    户"));
        }
        QCOMPARE(rowsOf(w->grid(3), {"RO-9"}).size(), 1);
        QCOMPARE(w->pageFailure(0), QString());
        QCOMPARE(w->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->tabText(4),
                 QStringLiteral("超期应收款"));
    }

    // The box shows the switch as the settings hold it when the window opens; ticking or
    // clearing it writes Mess at once, and opening writes nothing: a choice made since the
    // start stays made when the window is opened again.
    void theSwitchIsWrittenAsTheBoxChanges()
    {
        const auto box = [this] {
            reports::AlertWindow *w = openAlerts();
            return w ? w->findChild<QCheckBox *>(QStringLiteral("Check_SHOW")) : nullptr;
        };
        const auto reopen = [&] {
            testui::click(windows::findOpen(QStringLiteral("F005_Message")),
                          QStringLiteral("CMD_CLOSE"));
            QTRY_VERIFY(!windows::findOpen(QStringLiteral("F005_Message")));
        };
        QCheckBox *off = box();
        QVERIFY(off);
        QVERIFY(!off->isChecked());
        QVERIFY(!QFile::exists(iniPath()));
        off->click();
        QCOMPARE(readIniValue("SYSTEM", "Mess", iniPath()), QStringLiteral("1"));
        QCOMPARE(session().messOff, 0);
        reopen();
        off = box();
        QVERIFY(off->isChecked());

        // Off at the start, cleared by the operator, opened again: cleared, and still "0".
        session().messOff = 1;
        off->click();
        QCOMPARE(readIniValue("SYSTEM", "Mess", iniPath()), QStringLiteral("0"));
        reopen();
        off = box();
        QVERIFY(!off->isChecked());
        QCOMPARE(readIniValue("SYSTEM", "Mess", iniPath()), QStringLiteral("0"));
    }

    // The shipped settings let the alert window come up at sign-in.
    void theShippedSwitchLetsItComeUp()
    {
        QCOMPARE(readIniValue("SYSTEM", "Mess", NORLO_PROGRAM_DIR "/system.ini"),
                 QStringLiteral("0"));
    }
};

NORLO_TEST(TestAlertWindow)
#include "tst_alertwindow.moc"
