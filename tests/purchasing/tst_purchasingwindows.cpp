#include "support/testmain.h"

#include "support/pdftext.h"

#include "purchasingfixture.h"

#include "core/company.h"
#include "core/documents/documentstore.h"
#include "core/documents/linegrid.h"
#include "core/documents/printedform.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/sql/serverwait.h"
#include "support/privateserver.h"
#include "support/testengine.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace purchasingtest;
using documents::LineGrid;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

// Columns sized to the lines, typed or copied in, stay as wide as laid out (to the pixel the
// twips round to): the grid stays filled.
void columnsKeepTheirLaidOutWidths(DocumentEditWindow *w)
{
    for (int c = 0; c < w->kind().grid.columns.size(); ++c) {
        QVERIFY2(w->lineGrid()->isColHidden(c) || w->lineGrid()->colWidthTwips(c) >=
                                                      w->kind().grid.columns.at(c).widthTwips - 15,
                 qPrintable(QString::number(c)));
    }
}

QStringList linesOf(const QString &table, const QString &number)
{
    const QString b = table.mid(5); // T002_ReceivingNoteB: ReceivingNoteB
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            QStringLiteral("SELECT Goods_No, %1_Qty, %1_Amount FROM %2 "
                                           "WHERE %1_No = ? ORDER BY %1_ID")
                                .arg(b, table),
                            {number});
    QStringList rows;
    while (q.next()) {
        rows.append(q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble()) + u'|' +
                    QString::number(q.value(2).toDouble()));
    }
    return rows;
}

double openQty(const QString &orderNo, const QString &goods)
{
    return value("SELECT ReceivingNoteB_UnR_Qty FROM V020_PurchaseOrder_List v JOIN "
                 "T002_PurchaseOrderB b ON b.PurchaseOrderB_ID = v.PurchaseOrderB_ID "
                 "WHERE b.PurchaseOrderB_No = ? AND b.Goods_No = ?",
                 {orderNo, goods})
        .toDouble();
}

// The texts of the waiting panel's paints, wherever it shows.
class PanelTexts : public QObject
{
public:
    PanelTexts() { qApp->installEventFilter(this); }
    ~PanelTexts() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            watched->objectName() == QLatin1String(sql::WaitPanelName)) {
            painted.append(static_cast<QLabel *>(watched)->text());
        }
        return false;
    }
};

} // namespace

// The purchase order and receiving note windows driven as a user drives them: boxes and cells
// by their names, keys typed, message boxes answered through the seam.
class TestPurchasingWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // 采购收货 opened while the server is down says so; opened again once the server is back it
    // reads its rights and rows, with no 刷新 needed. The server's sessions are ended and the
    // server stopped at once, so a session may be stopped while it ends (its error sent, its
    // connection not yet closed): the window must not wait for the rest of that answer for ever.
    void aListOpenedDuringAnOutageComesBackWithTheServer()
    {
        f.reset();
        PRIVATE_SERVER_OR_SKIP(server);
        f = std::make_unique<Fixture>();
        writeIniValue("Server", "AnswerSeconds", "3", iniPath());
        sql::readServerBounds();
        QVERIFY(store(purchasing::receivingNote())
                    .add(receivingNote("RN-1", "S001", 1, {line("S02", 1, 3)},
                                       QDate::currentDate().toString(Qt::ISODate)))
                    .saved());
        // The server goes: every session of this program is ended and nothing answers any more.
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "outage_admin");
            admin.setHostName("127.0.0.1");
            admin.setPort(server.port());
            admin.setUserName("postgres");
            admin.setDatabaseName("postgres");
            QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
            sql::exec(admin, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                             "pid <> pg_backend_pid() AND backend_type = 'client backend'");
            admin.close();
        }
        QSqlDatabase::removeDatabase("outage_admin");
        server.pause();

        QElapsedTimer waited;
        waited.start();
        auto *list = qobject_cast<DocumentListWindow *>(windows::open("M002_ReceivingNoteA"));
        QVERIFY(list);
        // Within the bound (3 s) and a connection's opening (5 s), with room for a busy machine.
        QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
        const QStringList said = messages();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith("提示|提示:资料读取失败。"), qPrintable(said.first()));
        QCOMPARE(list->report()->recordCount(), 0);
        QVERIFY(!list->button("M_ADD")->isEnabled());

        server.resume();
        QTest::qWait(10); // the user's next action comes through the event loop
        QCOMPARE(windows::open("M002_ReceivingNoteA"), list);
        QCOMPARE(messages(), QStringList());
        QCOMPARE(list->report()->recordCount(), 1);
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL", "M_PREVIEW", "M_CHECK"}) {
            QVERIFY2(list->button(key)->isEnabled(), key);
        }
        // Opened again with all it needs: nothing is read again.
        QCOMPARE(windows::open("M002_ReceivingNoteA"), list);
        QCOMPARE(messages(), QStringList());
        f.reset();
    }

    // On the embedded engine another program's write holds the book for a second and more: the
    // save waits for it under the waiting panel, as a wait for the server shows it, and saves.
    void aSaveWaitingForAnotherProgramsWriteSaysSo()
    {
        if (testengine::onServer()) {
            QSKIP("the server's waits are the outage tests'");
        }
        const QString number = "RN-" + today() + "0001";
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "杭州");
            pick(w, "T_Store_Name", "门市");
            typeLine(w, 1, "W01", "7");
            std::atomic<bool> holding{false};
            std::thread other([&holding] {
                sql::ScopedConnection elsewhere(session().currentDatabase);
                sql::Transaction writing(elsewhere.db());
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1800));
            });
            while (!holding) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            PanelTexts panel;
            click(w, "CMD_SAVE");
            other.join();
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            QVERIFY(!panel.painted.isEmpty());
            QCOMPARE(panel.painted.first(), QString("正在等待数据库服务器应答, 请稍候……"));
            QVERIFY(!w->findChild<QWidget *>(sql::WaitPanelName));
        });
        press(list, "M_ADD");
        QCOMPARE(
            value("SELECT COUNT(*) FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = ?", {number})
                .toInt(),
            1);
    }

    // An order typed in: the proposed number, the supplier picked from its drop-down, two
    // lines priced by the supplier's remembered price and by the cost, the totals; saved, then
    // changed from the list and saved again.
    void anOrderTypedInChangedAndDeleted()
    {
        DocumentListWindow *list = openList("M002_PurchaseOrder");
        const QString number = "PO-" + today() + "0001";
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_PurchaseOrderA_No"), number);
            pick(w, "T_Supplier_Name", "东莞");
            QCOMPARE(text(w, "T_Supplier_Name"), QString("东莞精工五金"));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_PurchaseOrderA_Addr"));
            testui::typeText(QApplication::focusWidget(), "本厂");
            typeLine(w, 1, "S02", "10", "急");
            // S02 at the supplier's remembered 3.20; E01 at its cost.
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("3.20"));
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("32.00"));
            QCOMPARE(cell(w, 1, 11), QString("急"));
            typeLine(w, 2, "E01", "2");
            QCOMPARE(cell(w, 2, LineGrid::Amount), QString("336.00"));
            columnsKeepTheirLaidOutWidths(w);
            QCOMPARE(text(w, "T_PurchaseOrderA_SumQty"), QString("12"));
            QCOMPARE(text(w, "T_PurchaseOrderA_Amount"), QString("368.00"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            QVERIFY(!child<QPushButton>(w, "CMD_SAVE")->isEnabled());
        });
        press(list, "M_ADD");
        QCOMPARE(linesOf("T002_PurchaseOrderB", number), QStringList({"S02|10|32", "E01|2|336"}));
        QCOMPARE(value("SELECT PurchaseOrderA_Addr FROM T002_PurchaseOrderA WHERE "
                       "PurchaseOrderA_No = ?",
                       {number})
                     .toString(),
                 QString("本厂"));
        QCOMPARE(value("SELECT PurchaseOrderA_Amount FROM T002_PurchaseOrderA WHERE "
                       "PurchaseOrderA_No = ?",
                       {number})
                     .toDouble(),
                 368.0);

        // Changed: the first line's quantity, the second line removed.
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(cell(w, 1, LineGrid::GoodsNo), QString("S02"));
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "15");
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("48.00"));
            testui::clickCell(w->lineGrid(), 2, LineGrid::GoodsName);
            click(w, "CMD_REMOVEROW");
            QCOMPARE(text(w, "T_PurchaseOrderA_Amount"), QString("48.00"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(list, "M_EDIT");
        QCOMPARE(linesOf("T002_PurchaseOrderB", number), QStringList({"S02|15|48"}));

        // Audited: neither changed nor deleted; unaudited, deleted after the question.
        selectNumber(list, number);
        press(list, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        selectNumber(list, number);
        QVERIFY(list->currentRow().audited);
        press(list, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示：该记录已经审核，无需再审核。"}));
        selectNumber(list, number);
        press(list, "M_EDIT");
        press(list, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|提示：该记录已经审核，不能修改.",
                                          "提示|提示：该记录已经审核，不能删除."}));
        press(list, "M_UNCHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:反审成功"}));
        selectNumber(list, number);
        msg::seam::setNextAnswer(msg::Yes);
        press(list, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?"}));
        QCOMPARE(
            value("SELECT COUNT(*) FROM T002_PurchaseOrderA WHERE PurchaseOrderA_No = ?", {number})
                .toInt(),
            0);
        QVERIFY(linesOf("T002_PurchaseOrderB", number).isEmpty());
    }

    // The fixture order of 10 copied into a note by the order-line picker, 4 received: 6 stay
    // open, the order is refused on change and delete, the cost rule follows the note through
    // its change and delete.
    void aNoteCopiedFromAnOrder()
    {
        const QString order = "PO-" + today() + "0001";
        QVERIFY(store(purchasing::purchaseOrder())
                    .add(purchaseOrder(order, "S001", {line("S01", 10, 6), line("L01", 100, 0.05)},
                                       QDate::currentDate().toString(Qt::ISODate)))
                    .saved());
        const double stockBefore = stockOf("S01");
        const double costBefore = cost("S01");
        const QString note = "RN-" + today() + "0001";

        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_ReceivingNoteA_No"), note);
            // Without a supplier the picker has nothing to list.
            click(w, "CMD_Select");
            QCOMPARE(messages(), QStringList({"提示|提示：请先选择供应商!"}));
            pick(w, "T_Supplier_Name", "东莞");
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_Store_Name"));
            pick(w, "T_Store_Name", "原料");
            QCOMPARE(text(w, "T_Store_Name"), QString("原料仓"));
            msg::seam::onNextDialog([&](QDialog *picker) {
                QCOMPARE(picker->objectName(), QString("F020_PurchaseOrder_List"));
                Grid *heads = child<Grid>(picker, "VSFG");
                Grid *lines = child<Grid>(picker, "FG");
                QCOMPARE(heads->rows(), 2);
                QCOMPARE(heads->textMatrix(1, 1), order);
                QCOMPARE(lines->rows(), 3);
                QCOMPARE(lines->textMatrix(0, 12), QString("单  价"));
                QCOMPARE(lines->colWidthTwips(2), 1800);
                QCOMPARE(lines->textMatrix(1, 3), QString("S01"));
                QCOMPARE(lines->textMatrix(1, 9), QString("10"));
                testui::clickCell(lines, 1, 0); // the wrenches only
                click(picker, "CMD_OK");
            });
            click(w, "CMD_Select");
            w->activateWindow(); // as the picker closing leaves it
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCOMPARE(cell(w, 1, LineGrid::GoodsNo), QString("S01"));
            QCOMPARE(cell(w, 1, LineGrid::Qty), QString("10"));
            QCOMPARE(cell(w, 1, 11), order);
            QVERIFY(cell(w, 2, LineGrid::GoodsNo).isEmpty());
            columnsKeepTheirLaidOutWidths(w);
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "4");
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("24.00"));
            QCOMPARE(text(w, "T_ReceivingNoteA_SumQty"), QString("4"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(linesOf("T002_ReceivingNoteB", note), QStringList({"S01|4|24"}));
        QCOMPARE(openQty(order, "S01"), 6.0);
        QCOMPARE(stockOf("S01"), stockBefore + 4);
        const double costAfter = cost("S01");
        QVERIFY(costAfter != costBefore);

        // The order with a received line: neither changed nor deleted.
        DocumentListWindow *orders = openList("M002_PurchaseOrder");
        selectNumber(orders, order);
        onEditWindow([&](DocumentEditWindow *w) {
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "12");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:该单在采购收货单中已经被引用,"
                                              "如果你确认要修改该单,请先删除采购收货单中的引用."}));
        });
        press(orders, "M_EDIT");
        selectNumber(orders, order);
        msg::seam::setNextAnswer(msg::Yes);
        press(orders, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?",
                                          "提示|提示:该单在采购收货单中已经被引用,如果你确认要"
                                          "删除该单,请先删除采购收货单中的引用."}));
        QCOMPARE(linesOf("T002_PurchaseOrderB", order), QStringList({"S01|10|60", "L01|100|5"}));

        // The note changed to 6: the order's line closed, the picker no longer lists it; the
        // cost undone and reapplied.
        selectNumber(list, note);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(cell(w, 1, 11), order);
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "10");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(list, "M_EDIT");
        QCOMPARE(openQty(order, "S01"), 0.0);
        QCOMPARE(stockOf("S01"), stockBefore + 10);
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            msg::seam::onNextDialog([&](QDialog *picker) {
                Grid *lines = child<Grid>(picker, "FG");
                QCOMPARE(lines->rows(), 2);
                QCOMPARE(lines->textMatrix(1, 3), QString("L01"));
            });
            click(w, "CMD_Select");
        });
        press(list, "M_ADD");
        QCOMPARE(messages(), QStringList());

        // Deleted: the stock and the cost as they were before the note.
        selectNumber(list, note);
        msg::seam::setNextAnswer(msg::Yes);
        press(list, "M_DEL");
        QCOMPARE(stockOf("S01"), stockBefore);
        QCOMPARE(cost("S01"), costBefore);
        QCOMPARE(openQty(order, "S01"), 10.0);
    }

    // Open lines beyond the picker's first screen follow in order; ticking an order ticks its
    // lines further down, 确定 copies them, and 全选 reaches every line, on both engines.
    void theOrderLinePickerReadsOnDemand()
    {
        const QString first = "PO-" + today() + "0001";
        const QString second = "PO-" + today() + "0002";
        const QString date = QDate::currentDate().toString(Qt::ISODate);
        QList<documents::DocumentLine> many;
        for (int i = 0; i < 250; ++i) {
            many.append(line("L01", 1 + i, 0.05));
        }
        QVERIFY(store(purchasing::purchaseOrder())
                    .add(purchaseOrder(first, "S001", many, date))
                    .saved());
        QVERIFY(
            store(purchasing::purchaseOrder())
                .add(purchaseOrder(second, "S001", {line("S01", 7, 6), line("S01", 8, 6)}, date))
                .saved());
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            pick(w, "T_Store_Name", "原料");
            msg::seam::onNextDialog([&](QDialog *picker) {
                Grid *heads = child<Grid>(picker, "VSFG");
                Grid *lines = child<Grid>(picker, "FG");
                QCOMPARE(heads->rows(), 3);
                QCOMPARE(lines->textMatrix(1, 9), QString("1"));
                testui::clickCell(heads, 2, 0); // the second order
                QCOMPARE(lines->rows() - 1, 252);
                QCOMPARE(lines->textMatrix(250, 9), QString("250"));
                QCOMPARE(lines->textMatrix(251, 14), second);
                QCOMPARE(lines->textMatrix(251, 0), QString("-1"));
                QCOMPARE(lines->textMatrix(252, 0), QString("-1"));
                QVERIFY(lines->textMatrix(250, 0).isEmpty());
                click(picker, "CMD_OK");
            });
            click(w, "CMD_Select");
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCOMPARE(cell(w, 1, LineGrid::Qty), QString("7"));
            QCOMPARE(cell(w, 2, LineGrid::Qty), QString("8"));
            QVERIFY(cell(w, 3, LineGrid::GoodsNo).isEmpty());

            msg::seam::onNextDialog([&](QDialog *picker) {
                Grid *lines = child<Grid>(picker, "FG");
                click(picker, "CMD_ALL_SELECT");
                QCOMPARE(lines->rows() - 1, 252);
                for (int r = 1; r <= 252; ++r) {
                    QCOMPARE(lines->textMatrix(r, 0), QString("-1"));
                }
                picker->reject();
            });
            click(w, "CMD_Select");
        });
        press(list, "M_ADD");
        QCOMPARE(messages(), QStringList());
    }

    // Goods come by the goods picker (the name cell's button) and by bar code in the bar-code
    // entry mode, priced for the supplier; the walk resumes at the quantity.
    void goodsByPickerAndByBarCode()
    {
        DocumentListWindow *list = openList("M002_PurchaseOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            Grid *fg = w->lineGrid();
            testui::clickCell(fg, 1, LineGrid::GoodsName);
            QVERIFY(fg->isEditing());
            msg::seam::onNextDialog([](QDialog *picker) {
                typeText(child<QLineEdit>(picker, "T_Goods_No"), "s01");
                QTest::keyClick(child<QLineEdit>(picker, "T_Goods_No"), Qt::Key_Return);
            });
            click(QApplication::focusWidget(), "cellButton");
            QCoreApplication::processEvents(); // the picker opens once the editor is gone
            w->activateWindow();               // as the picker closing leaves it
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCOMPARE(cell(w, 1, LineGrid::GoodsNo), QString("S01"));
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("6.50")); // remembered for S001
            QCOMPARE(fg->col(), int(LineGrid::Qty));
            typeHere("4");
            pressEnter();
            pressEnter();
            pressEnter();
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("26.00"));

            click(w, "CMD_InType(2)");
            typeInCell(fg, 2, LineGrid::BarCode, "6901234500110");
            QCOMPARE(cell(w, 2, LineGrid::GoodsNo), QString("N01"));
            QCOMPARE(cell(w, 2, LineGrid::Price), QString("85.00"));
            typeHere("1");
            pressEnter();
            pressEnter();
            // A row opens only below a line with an amount.
            typeInCell(fg, 3, LineGrid::BarCode, "000");
            QCOMPARE(messages(), QStringList({"提示|提示:查无此货品，请确认货品条码"}));
            QVERIFY(cell(w, 3, LineGrid::BarCode).isEmpty());
        });
        press(list, "M_ADD");
    }

    // Lines copied in after lines typed by hand go below them: a typed line has no source
    // line yet, but it is kept.
    void copiedLinesGoBelowTypedOnes()
    {
        const QString order = "PO-" + today() + "0001";
        QVERIFY(store(purchasing::purchaseOrder())
                    .add(purchaseOrder(order, "S001", {line("S01", 10, 6)},
                                       QDate::currentDate().toString(Qt::ISODate)))
                    .saved());
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            pick(w, "T_Store_Name", "原料");
            typeLine(w, 1, "S02", "3");
            msg::seam::onNextDialog([&](QDialog *picker) {
                testui::clickCell(child<Grid>(picker, "VSFG"), 1, 0); // the whole order
                click(picker, "CMD_OK");
            });
            click(w, "CMD_Select");
            QCOMPARE(cell(w, 1, LineGrid::GoodsNo), QString("S02"));
            QCOMPARE(cell(w, 1, LineGrid::Qty), QString("3"));
            QCOMPARE(cell(w, 2, LineGrid::GoodsNo), QString("S01"));
            QCOMPARE(cell(w, 2, 11), order);
            QCOMPARE(text(w, "T_ReceivingNoteA_SumQty"), QString("13"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(linesOf("T002_ReceivingNoteB", "RN-" + today() + "0001"),
                 QStringList({"S02|3|9.6", "S01|10|60"}));
        QCOMPARE(openQty(order, "S01"), 0.0);
    }

    // Checks in their order, with their texts and the box that takes the focus; the window
    // keeps what was typed.
    void checksOfTheNoteWindow()
    {
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            auto *number = child<QLineEdit>(w, "T_ReceivingNoteA_No");
            testui::replaceText(number, " ");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:采购单号不能为空!"}));
            QCOMPARE(QApplication::focusWidget(), number);
            testui::replaceText(number, "rn-202402260001");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:单号重复!"}));
            testui::replaceText(number, "RN-N1");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:供应商不能为空."}));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_Supplier_Name"));
            pick(w, "T_Supplier_Name", "杭州");
            typeLine(w, 1, "W01", "3");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:仓库不能为空."}));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_Store_Name"));
            QCOMPARE(cell(w, 1, LineGrid::GoodsNo), QString("W01"));
            // Quantities take digits only; a goods number not in the book is refused.
            typeInCell(w->lineGrid(), 2, LineGrid::GoodsNo, "NOPE");
            QCOMPARE(messages(), QStringList({"提示|提示:查无此货品，请确认货品编号"}));
            QVERIFY(cell(w, 2, LineGrid::GoodsNo).isEmpty());
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "-x5");
            QCOMPARE(cell(w, 1, LineGrid::Qty), QString("5"));
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT COUNT(*) FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = 'RN-N1'")
                     .toInt(),
                 0);
    }

    // Two operators with the same proposed number: the one who saves second is told, nothing
    // of theirs is written and the window keeps the lines; a failure the book reports
    // mid-save leaves nothing either.
    void aNumberTakenMeanwhileAndAFailedSave()
    {
        const QString number = "RN-" + today() + "0001";
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        const double stockBefore = stockOf("W01");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_ReceivingNoteA_No"), number);
            pick(w, "T_Supplier_Name", "杭州");
            pick(w, "T_Store_Name", "门市");
            typeLine(w, 1, "W01", "7");
            {
                // The other operator, on a connection of their own.
                sql::ScopedConnection other(session().currentDatabase);
                documents::DocumentStore s(purchasing::receivingNote(), other.db());
                QVERIFY(s.add(receivingNote(number, "S001", 1, {line("S02", 1, 3)})).saved());
            }
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:单号重复!"}));
            QCOMPARE(linesOf("T002_ReceivingNoteB", number), QStringList({"S02|1|3"}));
            QCOMPARE(cell(w, 1, LineGrid::Qty), QString("7"));

            testengine::refuse(sql::mainConnection(), "refuse_ledger", "INSERT", "T005_StockLedger",
                               "账本拒绝");
            testui::replaceText(child<QLineEdit>(w, "T_ReceivingNoteA_No"), "RN-N2");
            click(w, "CMD_SAVE");
            const QString failed = msg::seam::lastText();
            QVERIFY2(failed.startsWith("提示:保存失败,没有写入任何内容。"), qPrintable(failed));
            QVERIFY(failed.contains("账本拒绝"));
            msg::seam::takeShown();
            QCOMPARE(value("SELECT COUNT(*) FROM T002_ReceivingNoteA WHERE "
                           "ReceivingNoteA_No = 'RN-N2'")
                         .toInt(),
                     0);
            QVERIFY(linesOf("T002_ReceivingNoteB", "RN-N2").isEmpty());
            QCOMPARE(stockOf("W01"), stockBefore);
            testengine::dropRefusal(sql::mainConnection(), "refuse_ledger", "T005_StockLedger");
            // The same window saves once the book takes it.
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        // W01 at the paper supplier's remembered discount: its cost 1.18 at 95%.
        QCOMPARE(linesOf("T002_ReceivingNoteB", "RN-N2"), QStringList({"W01|7|7.84"}));
        QCOMPARE(stockOf("W01"), stockBefore + 7);
    }

    // What a note paid is what the supplier's next document proposes: the remembered price
    // (S001) or the remembered discount (S002).
    void thePriceMemoryReadBackByTheNextDocument()
    {
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            pick(w, "T_Store_Name", "成品");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "E02");
            typeHere("2");
            typeHere("90");
            QCOMPARE(cell(w, 1, LineGrid::DPrice), QString("108.00"));
            pressEnter();
            pressEnter();
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        DocumentListWindow *orders = openList("M002_PurchaseOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "E02");
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("108.00"));
            QCOMPARE(cell(w, 1, LineGrid::Discount), QString("100"));
        });
        press(orders, "M_ADD");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "杭州");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "P01");
            QCOMPARE(cell(w, 1, LineGrid::Discount), QString("95"));
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("17.27"));
            QCOMPARE(cell(w, 1, LineGrid::DPrice), QString("16.41"));
        });
        press(orders, "M_ADD");
    }

    // The drop-downs offer their quick add only to an operator holding the catalog's add
    // right; the whole-document discount, once left, reprices every line and the totals.
    void quickAddsByRightAndTheDocumentDiscount()
    {
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_Right SET right_str = '101111111' WHERE user_id = 21 "
                  "AND Menu_id IN ('M001_Supplier', 'M001_Employee')");
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            // The button beside the box opens the drop-down; Esc closes it again.
            const auto offered = [w](const QString &button, const QString &add) {
                QTest::mouseClick(child<QAbstractButton>(w, button), Qt::LeftButton);
                const bool enabled = child<QPushButton>(w, add)->isEnabled();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return enabled;
            };
            QVERIFY(!offered("CMD_Supplier", "CMD_Supplier_ADD"));
            QVERIFY(offered("CMD_Store", "CMD_Store_ADD"));
            QVERIFY(!offered("CMD_ReceivingNoteA_Executive", "CMD_Employee_Add"));

            pick(w, "T_Supplier_Name", "东莞");
            pick(w, "T_Store_Name", "成品");
            typeLine(w, 1, "E01", "2");
            typeLine(w, 2, "S01", "10");
            QCOMPARE(text(w, "T_ReceivingNoteA_Amount"), QString("401.00"));
            auto *discount = child<QLineEdit>(w, "T_ReceivingNoteA_Discount");
            discount->setFocus();
            testui::replaceText(discount, "90");
            QTest::keyClick(discount, Qt::Key_Tab);
            QCOMPARE(cell(w, 1, LineGrid::Discount), QString("90"));
            QCOMPARE(cell(w, 1, LineGrid::DPrice), QString("151.20"));
            QCOMPARE(cell(w, 2, LineGrid::Amount), QString("58.50"));
            QCOMPARE(text(w, "T_ReceivingNoteA_Amount"), QString("360.90"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(linesOf("T002_ReceivingNoteB", "RN-" + today() + "0001"),
                 QStringList({"E01|2|302.4", "S01|10|58.5"}));
        QCOMPARE(value("SELECT ReceivingNoteA_Discount FROM T002_ReceivingNoteA WHERE "
                       "ReceivingNoteA_No = ?",
                       {"RN-" + today() + "0001"})
                     .toDouble(),
                 90.0);
    }

    // 重打 previews the selected row's form, and asks for a row when none is selected.
    void reprintNeedsASelectedRow()
    {
        // No note today: nothing listed, nothing selected.
        DocumentListWindow *list = openList("M002_ReceivingNoteA", QDate::currentDate());
        press(list, "M_PRINTTWO");
        QCOMPARE(messages(), QStringList({"操作提示|提示：请选择相应的订单再进行重打"}));
        list->startDate()->setDate(QDate(2024, 1, 1));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        selectNumber(list, "RN-202403050001");
        int records = -1;
        msg::seam::onNextDialog([&](QDialog *) {
            auto *form = list->findChild<documents::PrintedForm *>();
            QVERIFY(form);
            records = form->report()->recordCount();
        });
        press(list, "M_PRINTTWO");
        QCOMPARE(records, 2);
        QVERIFY(messages().isEmpty());
    }

    // The printed note carries its lines and the company's fields as the book holds them.
    void thePrintedFormCarriesTheCompany()
    {
        loadCompanyInfo();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("note.pdf");
        {
            QWidget window;
            documents::PrintedForm form(purchasing::receivingNote(), "RN-202402260001", &window);
            QVERIFY(form.exportPdf(pdf));
        }
        const QString printed = pdfText(pdf).remove(u' ');
        for (const QString &expected :
             {QString("诺洛演示贸易有限公司"), QString("020-85550101"),
              QString("广州市天河区示范路88号"), QString("RN-202402260001"), QString("开口扳手"),
              QString("东莞精工五金")}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected));
        }
    }

    // The purchase-order chooser narrows by the beginning of the number and of the supplier.
    void theOrderChooserFiltersByPrefix()
    {
        msg::seam::onNextDialog([](QDialog *chooser) {
            child<QDateEdit>(chooser, "D_Start")->setDate(QDate(2024, 1, 1));
            Grid *fg = child<Grid>(chooser, "FG");
            QCOMPARE(fg->rows(), 3);
            testui::typeText(child<QLineEdit>(chooser, "T_PurchaseOrder_No"), "po-20240221");
            QCOMPARE(fg->rows(), 2);
            QCOMPARE(fg->textMatrix(1, 1), QString("PO-202402210001"));
            QCOMPARE(fg->textMatrix(1, 2), QString("杭州丝绸纺织"));
            testui::typeText(child<QLineEdit>(chooser, "T_PurchaseOrder_No"), "%");
            QCOMPARE(fg->rows(), 1);
        });
        windows::choosePurchaseOrderNumber("F002_PurchaseOrder_Auto");
    }
};

NORLO_TEST(TestPurchasingWindows)
#include "tst_purchasingwindows.moc"
