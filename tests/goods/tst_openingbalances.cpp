#include "support/testmain.h"

#include "goodsfixture.h"

#include "goods/opening/openingbalanceswindow.h"
#include "goods/opening/openingwindows.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

using opening::OpeningBalancesWindow;
using testbook::value;
using testui::child;
using testui::click;

namespace {

// Every row of an opening table in id order: id, number, receivable, payable, date, user.
QStringList stored(const QString &table)
{
    const bool clients = table == QLatin1String("T001_ClientSF");
    const QString noun = clients ? QStringLiteral("ClientSF") : QStringLiteral("SupplierSF");
    QSqlQuery q = sql::exec(
        sql::mainConnection(),
        QStringLiteral(
            "SELECT %1_ID, %2, %1_Moneys, %1_Moneyf, %3, Upd_User FROM %4 ORDER BY %1_ID")
            .arg(noun, clients ? QStringLiteral("Client_NO") : QStringLiteral("Supplier_NO"),
                 clients ? QStringLiteral("ClientSF_Date") : QStringLiteral("SupplierSF_date"),
                 table));
    QStringList rows;
    while (q.next()) {
        rows.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(0).toString(), q.value(1).toString())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble())
                        .arg(testengine::storedText(q.value(4)), q.value(5).toString()));
    }
    return rows;
}

QStringList column(Grid *grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r) {
        texts.append(grid->textMatrix(r, col));
    }
    return texts;
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Enter as the keyboard delivers it: the press to the editor, the release to the grid.
void pressEnter()
{
    QTest::keyPress(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(focused(), Qt::Key_Return);
}

// A click on the cell (which opens its editor) and the text typed over what it held.
void typeInCell(Grid *grid, int row, int col, const QString &text)
{
    testui::clickCell(grid, row, col);
    QVERIFY(grid->isEditing());
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Delete);
    testui::typeText(focused(), text);
}

} // namespace

// The opening receivables and payables F001_Soi, driven as a user drives it: every client and
// supplier with its values, cells checked by Enter and again, all of them, by 确定, which
// writes both tables in one transaction or nothing.
class TestOpeningBalances : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    OpeningBalancesWindow *openWindow()
    {
        auto *w = qobject_cast<OpeningBalancesWindow *>(windows::open(QStringLiteral("M001_Soi")));
        if (!w) {
            qFatal("no opening-balances window");
        }
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) {
            qFatal("the opening-balances window is not active");
        }
        return w;
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        opening::registerWindows();
        msg::seam::reset();
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // Every partner shows, by number, with what it has or 0, 0 and 1900-01-01; Enter writes an
    // amount with two decimals and goes on, a date as yyyy-MM-dd or refused; 确定 writes
    // every line with ids 1, 2, 3 ... and closes the window without a message.
    void defaultsFormatsAndTheWrite()
    {
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) "
                  "VALUES (5, 'C005', '新客户')");
        QPointer<OpeningBalancesWindow> w = openWindow();
        QVERIFY(w->isWindow());
        QCOMPARE(f->host.findChildWindow(QStringLiteral("F001_Soi")), nullptr); // its own
        QCOMPARE(openWindow(), w.data());                                       // once
        QCOMPARE(w->windowTitle(), QStringLiteral("期初应收应付"));
        auto *tabs = child<QTabWidget>(w, "SSTab1");
        QCOMPARE(tabs->tabText(0), QStringLiteral("客户期初应收应付"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("供应商期初应收应付"));

        Grid *fgc = child<Grid>(w, "FGC");
        QCOMPARE(column(fgc, 0), QStringList({"C001", "C002", "C003", "C004", "C005"}));
        QCOMPARE(fgc->textMatrix(0, 2), QStringLiteral("期初应收款"));
        QCOMPARE(fgc->textMatrix(1, 2).toDouble(), 12500.5);
        const QStringList newClient = {"C005", "新客户", "0", "0", "1900-01-01"};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(fgc->textMatrix(5, c), newClient.at(c));
        }
        QCOMPARE(column(child<Grid>(w, "FGS"), 0), QStringList({"C003", "S001", "S002"}));

        // The number and the name are not edited.
        testui::clickCell(fgc, 2, 0);
        QVERIFY(!fgc->isEditing());
        testui::clickCell(fgc, 2, 1);
        QVERIFY(!fgc->isEditing());

        typeInCell(fgc, 4, 2, "12.5");
        pressEnter();
        QCOMPARE(fgc->textMatrix(4, 2), QStringLiteral("12.50"));
        QCOMPARE(fgc->col(), 3);
        QVERIFY(fgc->isEditing());
        pressEnter();
        QCOMPARE(fgc->textMatrix(4, 3), QStringLiteral("0.00"));
        QCOMPARE(fgc->col(), 4);
        QVERIFY(fgc->isEditing());
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        testui::typeText(focused(), "2009-13-5");
        pressEnter();
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示：日期错误!"));
        QVERIFY(fgc->isEditing()); // the same cell, to be mended
        QCOMPARE(fgc->col(), 4);
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        testui::typeText(focused(), "2009-3-5");
        pressEnter();
        QCOMPARE(fgc->textMatrix(4, 4), QStringLiteral("2009-03-05"));
        QVERIFY(!fgc->isEditing());

        // An amount that is no number is not turned into one by Enter.
        typeInCell(fgc, 3, 3, "abc");
        pressEnter();
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示：金额错误!"));
        QVERIFY(fgc->isEditing());
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        testui::typeText(focused(), "7");
        pressEnter();
        QCOMPARE(fgc->textMatrix(3, 3), QStringLiteral("7.00"));

        const int shown = int(msg::seam::shown().size());
        click(w, "CMD_OK");
        QCOMPARE(msg::seam::shown().size(), shown); // no message
        QTRY_VERIFY(!w);                            // closed
        QCOMPARE(
            value("SELECT COUNT(*) FROM T001_ClientSF WHERE Upd_Date = ?", {QDate::currentDate()})
                .toInt(),
            5);
        QCOMPARE(stored("T001_ClientSF"),
                 QStringList({"1 C001 12500.5 0 2024-01-01 陈会计",
                              "2 C002 3000 200 2024-01-01 陈会计", "3 C003 0 7 1900-01-01 陈会计",
                              "4 C004 12.5 0 2009-03-05 陈会计", "5 C005 0 0 1900-01-01 陈会计"}));
        QCOMPARE(stored("T001_SupplierSF"),
                 QStringList({"1 C003 0 0 1900-01-01 陈会计", "2 S001 0 8600 2024-01-01 陈会计",
                              "3 S002 0 1520.75 2024-01-01 陈会计"}));
    }

    // A cell left by the mouse with what is no amount or no date: 确定 names it, shows it for
    // mending and writes nothing; 取消 afterwards writes nothing either.
    void aBadCellIsNamedAndNothingWritten_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("payable") << "FGS" << 3 << 3 << "1520,75"
                                 << "提示：供应商期初应收应付第 3 行（S002 杭州丝绸纺织）的"
                                    "期初应付款“1520,75”不是有效的金额，请改正后再确定。";
        QTest::newRow("date") << "FGC" << 2 << 4 << "2024-02-30"
                              << "提示：客户期初应收应付第 2 行（C002 华强电子）的"
                                 "期初日期“2024-02-30”不是有效的日期，请改正后再确定。";
        QTest::newRow("empty date") << "FGC" << 1 << 4 << ""
                                    << "提示：客户期初应收应付第 1 行（C001 华强电子）的"
                                       "期初日期“”不是有效的日期，请改正后再确定。";
    }

    void aBadCellIsNamedAndNothingWritten()
    {
        QFETCH(QString, grid);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QStringList clients = stored("T001_ClientSF");
        const QStringList suppliers = stored("T001_SupplierSF");
        QPointer<OpeningBalancesWindow> w = openWindow();
        Grid *g = child<Grid>(w, grid);
        child<QTabWidget>(w, "SSTab1")->setCurrentWidget(g);
        // A good change first, which must not be written either.
        typeInCell(child<Grid>(w, "FGC"), 3, 2, "99");
        child<QTabWidget>(w, "SSTab1")->setCurrentWidget(g);
        typeInCell(g, row, col, text);
        testui::clickCell(g, row, 1); // left by the mouse: kept as typed
        QCOMPARE(g->textMatrix(row, col), text);
        child<QTabWidget>(w, "SSTab1")->setCurrentIndex(grid == "FGC" ? 1 : 0);

        click(w, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), message);
        QVERIFY(w && w->isVisible());
        QCOMPARE(child<QTabWidget>(w, "SSTab1")->currentWidget(), g);
        QCOMPARE(g->row(), row);
        QCOMPARE(g->col(), col);
        QCOMPARE(stored("T001_ClientSF"), clients);
        QCOMPARE(stored("T001_SupplierSF"), suppliers);

        click(w, "CMD_CANCEL");
        QTRY_VERIFY(!w);
        QCOMPARE(stored("T001_ClientSF"), clients);
        QCOMPARE(stored("T001_SupplierSF"), suppliers);
    }

    // The book refusing a step of the write, the clients' rows already replaced or not: the
    // stored balances stay as they were, the refusal is told and the window keeps the edits.
    void aRefusedWriteKeepsTheBalances_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("clients' rows") << "INSERT"
                                       << "T001_ClientSF";
        QTest::newRow("suppliers' delete") << "DELETE"
                                           << "T001_SupplierSF";
        QTest::newRow("suppliers' rows") << "INSERT"
                                         << "T001_SupplierSF";
    }

    void aRefusedWriteKeepsTheBalances()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        const QStringList clients = stored("T001_ClientSF");
        const QStringList suppliers = stored("T001_SupplierSF");
        QPointer<OpeningBalancesWindow> w = openWindow();
        Grid *fgc = child<Grid>(w, "FGC");
        typeInCell(fgc, 1, 2, "1");
        pressEnter();
        testengine::refuse(sql::mainConnection(), "No_Balance", event, table, "期初已锁定");
        click(w, "CMD_OK");
        const QString text = msg::seam::lastText();
        QVERIFY2(text.startsWith(QStringLiteral("提示")) && text.contains("期初已锁定"),
                 qPrintable(text));
        QVERIFY(w && w->isVisible());
        QCOMPARE(fgc->textMatrix(1, 2), QStringLiteral("1.00"));
        testengine::dropRefusal(sql::mainConnection(), "No_Balance", table);
        QCOMPARE(stored("T001_ClientSF"), clients);
        QCOMPARE(stored("T001_SupplierSF"), suppliers);
        w->close();
    }

    // A client another operator adds while the window is open, with its opening balance, is
    // not in the grid: 确定 replaces the lines it shows and keeps that client's balance.
    void aPartnerAddedMeanwhileKeepsItsBalance()
    {
        QPointer<OpeningBalancesWindow> w = openWindow();
        {
            sql::ScopedConnection other(session().currentDatabase);
            sql::Transaction save(other.db());
            sql::exec(other.db(), "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name) "
                                  "VALUES (9, 'C009', '后来的客户')");
            sql::exec(other.db(),
                      "INSERT INTO T001_ClientSF (ClientSF_ID, Client_NO, ClientSF_Moneys, "
                      "ClientSF_Moneyf, ClientSF_Date, Upd_User) "
                      "VALUES (5, 'c009', 500, 20, '2024-02-01', '王强')");
            // The same operator changed a client the grid shows: the grid's value wins.
            sql::exec(other.db(), "UPDATE T001_ClientSF SET ClientSF_Moneys = 1 "
                                  "WHERE Client_NO = 'C002'");
            save.commit();
        }
        typeInCell(child<Grid>(w, "FGC"), 1, 2, "100");
        pressEnter();
        click(w, "CMD_OK");
        QTRY_VERIFY(!w);
        const QStringList rows = stored("T001_ClientSF");
        QCOMPARE(rows.size(), 5);
        QVERIFY2(rows.at(0).startsWith("1 C001 100 0 "), qPrintable(rows.at(0)));
        QVERIFY2(rows.at(1).startsWith("2 C002 3000 200 "), qPrintable(rows.at(1)));
        QCOMPARE(rows.at(4), QStringLiteral("5 c009 500 20 2024-02-01 王强"));
    }
};

NORLO_TEST(TestOpeningBalances)
#include "tst_openingbalances.moc"
