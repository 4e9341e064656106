/*
 * Drives the sales order and sales bill windows through their widgets and compares what the cells
 * show, which messages appeared and what the tables hold afterwards. A test opens a list,
 * registers a lambda with onEditWindow and then presses a list button; the lambda works on the
 * edit window that this press opens, so it has to be registered first. Checks on saved rows follow
 * the press. New document numbers are predicted from today's date, which relies on each test
 * starting with a fresh fixture. Two tests also print a bill to PDF and read its text back.
 */
#include "support/testmain.h"

#include "salesfixture.h"

#include "core/company.h"
#include "core/documents/printedform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace salestest;
using testui::child;
using testui::click;

namespace {

// Joins the five columns of each stored line with bars, so that a whole bill compares against a
// list of strings. Quantity and amount come out as 4 and 40, without the decimals that the grid
// shows.
QStringList billLines(const QString &number)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            "SELECT SalesOrderB_ID, Goods_No, SalesBillB_Qty, SalesBillB_Amount, "
                            "SalesBillB_NOB FROM T003_SalesBillB WHERE SalesBillB_No = ? "
                            "ORDER BY SalesBillB_ID",
                            {number});
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 5; ++c) {
            row.append(q.value(c).toString());
        }
        rows.append(row.join(u'|'));
    }
    return rows;
}

// Uses the same order as billLines, so a position means the same line in both lists. The ids are
// read separately because a change replaces them while the texts of billLines stay equal.
QList<qint64> billLineIds(const QString &number)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            "SELECT SalesBillB_ID FROM T003_SalesBillB WHERE SalesBillB_No = ? "
                            "ORDER BY SalesBillB_ID",
                            {number});
    QList<qint64> ids;
    while (q.next()) {
        ids.append(q.value(0).toLongLong());
    }
    return ids;
}

// Leaves the header discount box with the text typed over.
void typeDocumentDiscount(DocumentEditWindow *w, const QString &box, const QString &discount)
{
    auto *edit = child<QLineEdit>(w, box);
    edit->setFocus();
    testui::replaceText(edit, discount);
    // The discount takes effect when the box is left, not while it is typed, so without the Tab no
    // line would be repriced.
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

// The sales order and sales bill windows driven as a user drives them: boxes and cells by
// their names, keys typed, message boxes answered through the seam.
class TestSalesWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        // T1 costs 6, sells at 10 and has 50 pieces in store 1. The prices, amounts and stock
        // figures expected of T1 below follow from these numbers.
        goodsrows::addGoods("T1", 6, 10);
        goodsrows::addOpeningStock("T1", 50, 1, 6);
    }
    void cleanup()
    {
        f.reset();
        // A dialog that the test didn't expect fails it here, even if its own checks all passed.
        // The question has to be asked before the seam is reset for the next test.
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // An order typed in, billed in part by copying its line into a bill, the bill changed
    // (new line ids, the order's line and number kept), audited, unaudited and deleted from
    // its list, with the messages each step shows.
    void anOrderBilledAuditedAndDeleted()
    {
        // The number is made of a prefix, today's date and a four-digit counter, and this is the
        // first order of the day in a fresh fixture.
        const QString orderNo = "SO-" + today() + "0001";
        const QString billNo = "SB-" + today() + "0001";
        DocumentListWindow *orders = openList("M003_SalesOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("销售订单录入"));
            auto *tabs = child<QTabWidget>(w, "STab");
            QCOMPARE(tabs->count(), 3);
            QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
                     QStringList({"销售订单管理", "速递单管理", "报表设置"}));
            QCOMPARE(child<QPushButton>(tabs->widget(2), "Cmd_ExitShow")->text(),
                     QString("退出系统(&E)"));
            QCOMPARE(child<QPushButton>(w, "Cmd_Add")->text(), QString("新  增(&A)"));
            // Until the new document is saved, it can be neither followed by another one nor
            // printed.
            QVERIFY(!child<QPushButton>(w, "Cmd_Add")->isEnabled());
            QVERIFY(!child<QPushButton>(w, "CMD_PRINT")->isEnabled());
            QCOMPARE(text(w, "T_SalesOrderA_No"), orderNo);
            // Part of the name is enough for the pick. Focus then moves on to the address box
            // here, and to the store box in the bill window below.
            pick(w, "T_Client_Name", "新世纪");
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_SalesOrderA_Addr"));
            typeLine(w, 1, "T1", "10", "急");
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("10.00"));
            // Column 11 of the order's grid holds the text typed after the quantity; in the bill's
            // grid the same index holds the number of the order the line came from.
            QCOMPARE(cell(w, 1, 11), QString("急"));
            QCOMPARE(text(w, "T_SalesOrderA_Total"), QString("100.00"));
            click(w, "Cmd_Save");
            // messages() gives what was shown since its last call, so each list has to name the
            // messages of its own step completely and in order.
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(orders, "M_ADD");
        // Fetched from the table because the copied bill line has to carry exactly this id, in the
        // grid and when stored.
        const qint64 orderLine =
            value("SELECT SalesOrderB_ID FROM T003_SalesOrderB WHERE SalesOrderB_No = ?", {orderNo})
                .toLongLong();
        QVERIFY(orderLine > 0);

        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_SalesBillA_No"), billNo);
            // Pressed before a client is chosen, the button answers with a message and opens no
            // picker.
            click(w, "CMD_Select");
            QCOMPARE(messages(), QStringList({"提示|提示：请先选择客户!"}));
            pick(w, "T_Client_Name", "新世纪");
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_Store_Name"));
            pick(w, "T_Store_Name", "成品");
            // Has to be set up before the click further down, which opens the picker.
            msg::seam::onNextDialog([&](QDialog *picker) {
                QCOMPARE(picker->objectName(), QString("F020_SalesOrder_List"));
                QCOMPARE(picker->windowTitle(), QString("销售订单选择"));
                Grid *heads = child<Grid>(picker, "VSFG");
                Grid *lines = child<Grid>(picker, "FG");
                // Two rows are the heading and one entry, here the order just saved and, in the
                // lower grid, its single line. Column 9 shows the full 10, as nothing has been
                // billed from the order yet.
                QCOMPARE(heads->rows(), 2);
                QCOMPARE(heads->textMatrix(1, 1), orderNo);
                QCOMPARE(lines->rows(), 2);
                QCOMPARE(lines->textMatrix(0, 8), QString("已发数量"));
                QCOMPARE(lines->textMatrix(1, 9), QString("10"));
                testui::clickCell(lines, 1, 0);
                click(picker, "CMD_OK");
            });
            click(w, "CMD_Select");
            w->activateWindow(); // as the picker closing leaves it
            QVERIFY(QTest::qWaitForWindowActive(w));
            // Column 0 links the bill's line to the order line, and column 11 names the order.
            // Both have to survive the new quantity and the later change.
            QCOMPARE(cell(w, 1, 0), QString::number(orderLine));
            QCOMPARE(cell(w, 1, 11), orderNo);
            // Billing 4 of the 10 gives 4 × 10.00 = 40.00, in the line and in the total.
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "4");
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("40.00"));
            QCOMPARE(text(w, "T_SalesBillA_Total"), QString("40.00"));
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(bills, "M_ADD");
        const QString copied = QString::number(orderLine) + "|T1|4|40|" + orderNo;
        QCOMPARE(billLines(billNo), QStringList({copied}));
        const QList<qint64> firstIds = billLineIds(billNo);
        // 50 − 4 = 46: the save books the stock without waiting for the audit.
        QCOMPARE(stockOf("T1"), 46.0);

        // Changed: the copied line keeps its order line and number, under a new line id.
        selectNumber(bills, billNo);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("销售开单修改"));
            QCOMPARE(cell(w, 1, 0), QString::number(orderLine));
            // Column 13 holds the line's id as it was loaded. The save writes the lines anew, so
            // the same content has a higher id afterwards, and an id remembered from before the
            // change no longer finds the line.
            QCOMPARE(cell(w, 1, 13), QString::number(firstIds.constFirst()));
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(bills, "M_EDIT");
        QCOMPARE(billLines(billNo), QStringList({copied}));
        QVERIFY(billLineIds(billNo).constFirst() > firstIds.constFirst());

        // Printed to PDF and read back: the bill, its client, the order its line came from.
        {
            QTemporaryDir dir;
            const QString pdf = dir.filePath("bill.pdf");
            // Declared before form, which is given a pointer to it, so that it is destroyed after
            // form.
            QWidget window;
            documents::PrintedForm form(sales::salesBill(), billNo, &window);
            QVERIFY(form.exportPdf(pdf));
            // Text read back from a PDF can be spaced differently from what was printed, so blanks
            // are removed. The expected strings must therefore contain none themselves.
            const QString printed = pdfText(pdf).remove(u' ');
            for (const QString &expected :
                 {billNo, orderNo, QString("新世纪百货"), QString("40.00")}) {
                QVERIFY2(printed.contains(expected), qPrintable(expected));
            }
        }

        // The order a bill copied from: refused on change and on delete.
        selectNumber(orders, orderNo);
        onEditWindow([&](DocumentEditWindow *w) {
            // Nothing was edited in the window; saving alone is refused, because a bill line names
            // this order.
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:该单在销售开单中已经被引用,"
                                              "如果你确认要修改该单,请先删除销售单中的引用."}));
        });
        press(orders, "M_EDIT");
        selectNumber(orders, orderNo);
        // The answer has to be in place before the press. The two messages show the sequence: the
        // user is asked first, and the reference to the order is reported after the Yes.
        msg::seam::setNextAnswer(msg::Yes);
        press(orders, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?",
                                          "提示|提示:该单在销售开单中已经被引用,如果你确认要"
                                          "删除该单,请先删除销售开单中的引用."}));

        // Audited: a second audit changes nothing and says so; neither changed nor deleted;
        // unaudited, deleted after the question, its stock back.
        selectNumber(bills, billNo);
        press(bills, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        selectNumber(bills, billNo);
        press(bills, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示：该记录已经审核，无需再审核。"}));
        selectNumber(bills, billNo);
        // No answer is prepared for the delete: an audited bill is refused before the question is
        // asked, unlike the order above, where the question came first.
        press(bills, "M_EDIT");
        press(bills, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|提示：该记录已经审核，不能修改.",
                                          "提示|提示：该记录已经审核，不能删除."}));
        press(bills, "M_UNCHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:反审成功"}));
        selectNumber(bills, billNo);
        msg::seam::setNextAnswer(msg::Yes);
        press(bills, "M_DEL");
        // A delete that succeeds shows nothing beyond the question. The 4 pieces are booked back,
        // from 46 to 50.
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?"}));
        QVERIFY(billLines(billNo).isEmpty());
        QCOMPARE(stockOf("T1"), 50.0);
    }

    // The header discount, once left, reprices every line: 90 on 10.00 × 3 gives 9.00 and
    // 27.00; a blank box shows 90 again and 0 is refused, neither changing a line. A quantity
    // that is no number is refused.
    void theDocumentDiscountAndAQuantityThatIsNoNumber()
    {
        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            pick(w, "T_Store_Name", "成品");
            typeLine(w, 1, "T1", "3");
            typeDocumentDiscount(w, "T_SalesBillA_Discount", "90");
            QCOMPARE(cell(w, 1, LineGrid::Discount), QString("90"));
            QCOMPARE(cell(w, 1, LineGrid::DPrice), QString("9.00"));
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("27.00"));
            QCOMPARE(text(w, "T_SalesBillA_Total"), QString("27.00"));
            typeDocumentDiscount(w, "T_SalesBillA_Discount", QString());
            QCOMPARE(text(w, "T_SalesBillA_Discount"), QString("90"));
            typeDocumentDiscount(w, "T_SalesBillA_Discount", "0");
            // Queued events run first, so that the focus has settled before it is checked: the
            // refusal leaves it in the discount box although Tab was pressed.
            QCoreApplication::processEvents();
            QCOMPARE(messages(), QStringList({"提示|提示:整单折扣必须大于0."}));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_SalesBillA_Discount"));
            QCOMPARE(cell(w, 1, LineGrid::DPrice), QString("9.00"));
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("27.00"));
            // Puts a valid discount back in place of the refused 0 before the grid is used again.
            typeDocumentDiscount(w, "T_SalesBillA_Discount", "90");
            // New lines take the document's discount.
            typeInCell(w->lineGrid(), 2, LineGrid::GoodsNo, "T1");
            QCOMPARE(cell(w, 2, LineGrid::Discount), QString("100"));
            // Typed into the quantity cell, where entering the goods number has put the cursor.
            // After the message that cell is still current and still being edited, so the user can
            // correct the text in place.
            typeHere("1.2.3");
            QCOMPARE(messages(), QStringList({"提示|提示：数量必须输入数值型数据!"}));
            QCOMPARE(w->lineGrid()->col(), int(LineGrid::Qty));
            QVERIFY(w->lineGrid()->isEditing());
        });
        press(bills, "M_ADD");
    }

    // With the discount columns not in use, a stored line is quantity × price at discount
    // 100, whatever the hidden cells held.
    void withoutDiscountsLinesAreQuantityTimesPrice()
    {
        // Set before the windows open, so that the edit window comes up with its discount column
        // hidden and its plain price heading.
        session().isDiscount = 0;
        const QString billNo = "SB-" + today() + "0001";
        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            QVERIFY(w->lineGrid()->isColHidden(LineGrid::Discount));
            QCOMPARE(w->lineGrid()->textMatrix(0, LineGrid::Price), QString("单 价"));
            pick(w, "T_Client_Name", "新世纪");
            pick(w, "T_Store_Name", "成品");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "T1");
            typeHere("3");
            // The header box still takes a discount. If it reached the line, 80 would give 8.00
            // and 24.00; what has to be stored is 100, 10.00 and 3 × 10.00 = 30.00.
            typeDocumentDiscount(w, "T_SalesBillA_Discount", "80");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(bills, "M_ADD");
        QCOMPARE(value("SELECT SalesBillB_Discount FROM T003_SalesBillB WHERE SalesBillB_No = ?",
                       {billNo})
                     .toDouble(),
                 100.0);
        QCOMPARE(
            value("SELECT SalesBillB_DPrice FROM T003_SalesBillB WHERE SalesBillB_No = ?", {billNo})
                .toDouble(),
            10.0);
        QCOMPARE(
            value("SELECT SalesBillB_Amount FROM T003_SalesBillB WHERE SalesBillB_No = ?", {billNo})
                .toDouble(),
            30.0);
    }

    void thePaymentTermAndTheInvoiceNumberAsStored_data()
    {
        // The second row's text doesn't begin with a number. Such a term isn't refused: the bill
        // is saved and the term becomes 0.
        QTest::addColumn<QString>("term");
        QTest::addColumn<int>("stored");
        QTest::newRow("a number") << "45" << 45;
        QTest::newRow("no number") << "月结" << 0;
    }

    // The payment term is stored as the number its text begins with (0 without one), the
    // invoice type and number trimmed.
    void thePaymentTermAndTheInvoiceNumberAsStored()
    {
        QFETCH(QString, term);
        QFETCH(int, stored);
        const QString billNo = "SB-" + today() + "0001";
        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            pick(w, "T_Store_Name", "成品");
            // The blanks around both texts are there to be trimmed. The query at the end joins the
            // two columns with a bar, so a blank left at either end of either text would break the
            // comparison.
            child<QComboBox>(w, "C_SalesBillA_Note")->setEditText(" 增值发票 ");
            testui::replaceText(child<QLineEdit>(w, "T_SalesBillA_NoteNo"), " No.7 ");
            child<QComboBox>(w, "C_SalesbillA_Prompt")->setEditText(term);
            typeLine(w, 1, "T1", "1");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(bills, "M_ADD");
        QCOMPARE(
            value("SELECT SalesBillA_Prompt FROM T003_SalesBillA WHERE SalesBillA_No = ?", {billNo})
                .toInt(),
            stored);
        QCOMPARE(value("SELECT SalesBillA_Note || '|' || SalesBillA_NoteNo FROM T003_SalesBillA "
                       "WHERE SalesBillA_No = ?",
                       {billNo})
                     .toString(),
                 QString("增值发票|No.7"));
    }

    void thePriceMemoryReadBackByTheNextDocument_data()
    {
        // Each row starts from the same charge, 10.00 at discount 90 = 9.00. Mode 1 brings 9.00
        // back as the price itself at discount 100, mode 2 brings back discount 90 on the goods'
        // 10.00, and the third row doesn't use the memory. The first two agree in the net price,
        // so only the discount and price columns tell them apart.
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("dprice");
        QTest::addColumn<QString>("price");
        QTest::newRow("mode 1: the remembered price") << "甲"
                                                      << "100"
                                                      << "9.00"
                                                      << "9.00";
        QTest::newRow("mode 2: the remembered discount") << "乙"
                                                         << "90"
                                                         << "9.00"
                                                         << "10.00";
        QTest::newRow("other: the goods' price") << "丙"
                                                 << "100"
                                                 << "10.00"
                                                 << "10.00";
    }

    // What a bill charged a client (T1 at 10.00, discount 90) is what the client's next
    // document proposes by the client's price mode.
    void thePriceMemoryReadBackByTheNextDocument()
    {
        QFETCH(QString, client);
        QFETCH(QString, discount);
        QFETCH(QString, dprice);
        QFETCH(QString, price);
        const QSqlDatabase db = sql::mainConnection();
        // Client_SelsID is the price mode: 1, 2 and 0 for the three clients. The new one-character
        // names are what the data rows pick them by.
        sql::exec(db, "UPDATE T001_Client SET Client_Name = '甲', Client_SelsID = 1 "
                      "WHERE Client_NO = 'C001'");
        sql::exec(db, "UPDATE T001_Client SET Client_Name = '乙', Client_SelsID = 2 "
                      "WHERE Client_NO = 'C002'");
        sql::exec(db, "UPDATE T001_Client SET Client_Name = '丙', Client_SelsID = 0 "
                      "WHERE Client_NO = 'C003'");
        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", client);
            pick(w, "T_Store_Name", "成品");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "T1");
            typeHere("2");
            // The cursor has gone on from the quantity to the discount, so this 90 is a discount,
            // as the net price of 9.00 confirms.
            typeHere("90");
            QCOMPARE(cell(w, 1, LineGrid::DPrice), QString("9.00"));
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(bills, "M_ADD");
        // Another kind of document reads what the bill wrote, so the memory goes by client and
        // goods and isn't tied to bills. The bill has to be saved before this window prices its
        // line.
        DocumentListWindow *orders = openList("M003_SalesOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", client);
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "T1");
            QCOMPARE(cell(w, 1, LineGrid::Discount), discount);
            QCOMPARE(cell(w, 1, LineGrid::DPrice), dprice);
            QCOMPARE(cell(w, 1, LineGrid::Price), price);
        });
        press(orders, "M_ADD");
    }

    // A client's name typed over the pick drops the pick and its price mode at once: the next
    // line is priced at the goods' own price; the save takes the client the name names. The
    // clear button drops them too. The pay type is kept by its box's text.
    void aNameTypedOverThePickedClient()
    {
        // A remembered price of 7 differs from the goods' own 10.00, so the price in a line shows
        // at once whether the memory was used.
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T003_SalesClientDanjia (Client_ID, Products_ID, Amount, Price) "
                  "VALUES ('C001', 'T1', 7, 100)");
        DocumentListWindow *orders = openList("M003_SalesOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            // The clear button drops the pick, its number and its price mode.
            pick(w, "T_Client_Name", "华强");
            QCOMPARE(w->priceMode(), 1);
            click(w, "CMD_Client");
            click(w, "CMD_Client_Clear");
            QCOMPARE(text(w, "T_Client_Name"), QString());
            QCOMPARE(w->partnerNo(), QString());
            QCOMPARE(w->priceMode(), 0);
            pick(w, "T_Client_Name", "华强");
            QCOMPARE(w->partnerNo(), QString("C001"));
            typeLine(w, 1, "T1", "1");
            QCOMPARE(cell(w, 1, LineGrid::Price), QString("7.00"));
            auto *box = child<QLineEdit>(w, "T_Client_Name");
            box->setFocus();
            // The full name of another client is typed, not picked. Its number stays empty in the
            // window, and with price mode 0 the next line no longer takes the 7.00 remembered for
            // C001.
            testui::replaceText(box, "新世纪百货");
            QCOMPARE(w->partnerNo(), QString());
            QCOMPARE(w->priceMode(), 0);
            typeInCell(w->lineGrid(), 2, LineGrid::GoodsNo, "T1");
            QCOMPARE(cell(w, 2, LineGrid::Price), QString("10.00"));
            typeHere("1");
            // The order keeps its pay type by the name its box shows, picked or typed.
            pick(w, "T_PayType_Name", "银行");
            QCOMPARE(text(w, "T_PayType_Name"), QString("银行转账"));
            // The typed text goes beyond the picked name, so finding it in the table shows that
            // the order stores what the box says and not the entry picked before.
            testui::replaceText(child<QLineEdit>(w, "T_PayType_Name"), "银行转账月结");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(orders, "M_ADD");
        // The window held no client number before the save, so C003 was found from the typed name.
        QCOMPARE(value("SELECT Client_NO FROM T003_SalesOrderA WHERE SalesOrderA_No = ?",
                       {"SO-" + today() + "0001"})
                     .toString(),
                 QString("C003"));
        QCOMPARE(value("SELECT SalesOrderA_PayType FROM T003_SalesOrderA WHERE SalesOrderA_No = ?",
                       {"SO-" + today() + "0001"})
                     .toString(),
                 QString("银行转账月结"));
        // Opened again, the order has to show the typed pay type and the client's name. The window
        // is left by its cancel button, without another save.
        selectNumber(orders, "SO-" + today() + "0001");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_PayType_Name"), QString("银行转账月结"));
            QCOMPARE(text(w, "T_Client_Name"), QString("新世纪百货"));
            click(w, "CMD_CANCEL");
        });
        press(orders, "M_EDIT");
    }

    // Boxes are opened only by a bill that saves: one refused for its missing store opens
    // none; saved with its store, it opens what it needs in the same save.
    void unpackingOnlyWithTheSave()
    {
        // L01: 350 loose in store 3; its box L02 holds 100, 40 of them in store 2.
        const double boxes = stockOf("L02");
        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            // 400 is 50 more than the loose 350, so a box is needed. With no store chosen the save
            // is refused, and the count of 0 shows that nothing was opened ahead of that check.
            typeLine(w, 1, "L01", "400");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:仓库不能为空."}));
            QCOMPARE(unpackings(), 0);
            // The window stays open after the refusal and keeps its line, so adding the store is
            // enough for the second save.
            pick(w, "T_Store_Name", "门市");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(bills, "M_ADD");
        // One opened box counts as 2 here, since L02 falls by just 1. What remains of L01 is 350 +
        // 100 − 400 = 50.
        QCOMPARE(unpackings(), 2);
        QCOMPARE(stockOf("L02"), boxes - 1);
        QCOMPARE(stockOf("L01"), 50.0);
    }

    // A line whose goods another computer deleted meanwhile is refused at the save with its
    // cell current; nothing is written.
    void aLineWithoutKnownGoodsIsRefused()
    {
        goodsrows::addGoods("T9", 1, 2);
        // The fixture brings bills of its own, so the count is compared with this starting value
        // and not with 0.
        const int bills = value("SELECT COUNT(*) FROM T003_SalesBillA").toInt();
        DocumentListWindow *list = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            pick(w, "T_Store_Name", "成品");
            typeLine(w, 1, "T1", "1");
            typeLine(w, 2, "T9", "1");
            // The goods were known when the line was typed and vanish behind the open window, so
            // the save has to look them up again and can't rely on the check made at entry.
            sql::exec(sql::mainConnection(), "DELETE FROM T001_Goods WHERE Goods_No = 'T9'");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:第2行的货品(T9)已经被删除,不能保存."}));
            QCOMPARE(w->lineGrid()->row(), 2);
            QCOMPARE(w->lineGrid()->col(), int(LineGrid::GoodsNo));
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesBillA").toInt(), bills);
        QCOMPARE(stockOf("T1"), 50.0);
    }

    // The printed bill carries its lines, its client and the company's fields.
    void thePrintedBillCarriesTheCompany()
    {
        // Has to run before the form is made, since the first of the expected texts comes from the
        // company's fields.
        loadCompanyInfo();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("bill.pdf");
        {
            QWidget window;
            // This bill comes with the fixture, so the expected texts depend on its stored data,
            // the number of its order among them. The inner block ends form and window before the
            // PDF is read.
            documents::PrintedForm form(sales::salesBill(), "SB-202403110001", &window);
            QVERIFY(form.exportPdf(pdf));
        }
        const QString printed = pdfText(pdf).remove(u' ');
        for (const QString &expected :
             {QString("诺洛演示贸易有限公司"), QString("SB-202403110001"), QString("无线路由器"),
              QString("华强电子"), QString("SO-202403080001"), QString("318.00")}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected));
        }
    }
};

// The meta-object code included below has to follow the class, which is defined in this .cpp and
// not in a header.
NORLO_TEST(TestSalesWindows)
#include "tst_saleswindows.moc"
