/*
 * Runs Qt tests that drive the sales return, receipt, cash sale and prepayment windows through
 * their buttons, cells and keys, then checks the messages shown and the rows stored in the
 * database. Each test starts from a new fixture holding the article T1 with 50 in stock. A handler
 * for a picker or an edit window is installed first, and the click or toolbar press that opens the
 * window then runs it. Reading messages() also empties it, so each comparison lists what was shown
 * since the previous one. Some tests store documents directly to reach a starting state, or
 * through a second connection that plays another computer.
 */
#include "support/testmain.h"

#include "salesfixture.h"

#include "core/company.h"
#include "core/documents/printedform.h"
#include "core/documents/settlementgrid.h"
#include "platform/dates.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace salestest;
using documents::SettlementGrid;
using testui::child;
using testui::click;

namespace {

// Types text into a settlement cell and releases Enter after the edit is committed, as the
// grid sees a user's Enter.
void enter(Grid *grid, int row, int col, const QString &text)
{
    // Ends an edit still open from an earlier step, so that its text cannot be written over the
    // value set below.
    grid->commitEditing();
    grid->setCurrentCell(row, col);
    grid->setTextMatrix(row, col, text);
    // Sends the release without a press: the value was put into the cell directly, and the release
    // is the event whose recalculation the callers check.
    QTest::keyRelease(grid, Qt::Key_Return);
}

// A new receipt of 新世纪 by 银行 into 工商, every document open for it picked.
std::unique_ptr<DocumentEditWindow> receiptOfAllOpen()
{
    // The window comes back filled in but not saved, and the caller owns it. The client has to be
    // picked before CMD_Select, which otherwise answers with a message instead of opening the
    // picker.
    auto w = openEditWindow(sales::salesReceive());
    pick(w.get(), "T_Client_Name", "新世纪");
    pick(w.get(), "T_PayType_Name", "银行");
    pick(w.get(), "T_Account_Name", "工商");
    // Installed before the click because it runs while CMD_Select is being handled. Callers read
    // the grid rows as soon as this function returns.
    msg::seam::onNextDialog([](QDialog *picker) {
        click(picker, "CMD_ALL_SELECT");
        click(picker, "CMD_OK");
    });
    click(w.get(), "CMD_Select");
    return w;
}

// Gives the return's settled mark: 0 while the return is open, 1 once a receipt has taken it in,
// and 0 again after that receipt is deleted.
int offFlag(const QString &number)
{
    return value("SELECT SalesReturnA_Off FROM T003_SalesReturnA WHERE SalesReturnA_No = ?",
                 {number})
        .toInt();
}

} // namespace

// The cash sale, sales return, receipt and prepayment windows driven as a user drives them.
class TestSettlementWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    // Qt Test calls this before every test function and every data row, so no test sees another's
    // documents. The figures are used later: 10 is the price a typed cash sale line takes, and 50
    // is the opening stock, so a bill of 5 with 2 returned leaves 47.
    void init()
    {
        f = std::make_unique<Fixture>();
        goodsrows::addGoods("T1", 6, 10);
        goodsrows::addOpeningStock("T1", 50, 1, 6);
    }
    void cleanup()
    {
        // The fixture is taken down before the check, so a dialog raised while it closes counts as
        // unhandled too. It is also gone before init builds the next one.
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // A bill's line returned through the bill-line picker, the return settled with the bill
    // by a receipt through the settlement picker, the receipt printed and deleted.
    void aReturnAndAReceiptSettlingIt()
    {
        const QString today = dateText(QDate::currentDate());
        // Five of T1 at 10 make a bill of 50.00. With two returned for 20.00, 30.00 remains to be
        // received, and the receipt further down builds on these amounts.
        QVERIFY(store(sales::salesBill())
                    .add(bill("SB-W1", "C003", 1, {line("T1", 5, 10)}, today))
                    .saved());
        // Kept because the return has to point at this very bill line: the id must turn up in the
        // grid's column 0 and later in the stored return row.
        const qint64 billLine =
            value("SELECT SalesBillB_ID FROM T003_SalesBillB WHERE SalesBillB_No = 'SB-W1'")
                .toLongLong();
        // The first number of the day, which holds because the fixture has no return dated today.
        // The function needs its namespace here, since the local variable today, a formatted date,
        // hides it.
        const QString returnNo = "SRT-" + salestest::today() + "0001";
        const QString receiptNo = "SRE-" + salestest::today() + "0001";

        DocumentListWindow *returns = openList("M003_SalesReturn");
        // Runs inside the M_ADD press further down. A failing QCOMPARE returns from this lambda
        // alone; the test is marked as failed, but the function around it goes on.
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("销售退货单录入"));
            auto *tabs = child<QTabWidget>(w, "STab");
            QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
                     QStringList({"销售退货管理", "快递单管理", "报表设置"}));
            QCOMPARE(text(w, "T_SalesReturnA_NO"), returnNo);
            auto *type = child<QComboBox>(w, "C_SalesReturnA_Type");
            QCOMPARE(type->count(), 2);
            QCOMPARE(type->itemText(1), QString("退还现款"));
            // No refund type is chosen at the start, which is what lets the third save below be
            // refused for lacking one.
            QCOMPARE(type->currentText(), QString());
            pick(w, "T_Client_Name", "新世纪");
            pick(w, "T_Store_Name", "成品");
            msg::seam::onNextDialog([&](QDialog *picker) {
                QCOMPARE(picker->objectName(), QString("F020_SalesBill_List"));
                QCOMPARE(picker->windowTitle(), QString("销售单据选择"));
                Grid *heads = child<Grid>(picker, "VSFG");
                Grid *lines = child<Grid>(picker, "FG");
                // Row 0 is the heading, so two rows mean one bill. The same holds for the grid of
                // lines.
                QCOMPARE(heads->rows(), 2);
                QCOMPARE(heads->textMatrix(1, 1), QString("SB-W1"));
                QCOMPARE(lines->rows(), 2);
                QCOMPARE(lines->textMatrix(0, 9), QString("可退数量"));
                QCOMPARE(lines->textMatrix(0, 12), QString("单  价"));
                QCOMPARE(lines->colWidthTwips(2), 1200);
                // All 5 can still be returned, as no return names this bill line yet.
                QCOMPARE(lines->textMatrix(1, 9), QString("5"));
                testui::clickCell(lines, 1, 0);
                click(picker, "CMD_OK");
            });
            // The bill-line picker leaves the return's columns as wide as they were.
            QList<int> widths;
            // The widths are noted before the picker opens and compared column by column after it
            // closes.
            for (int c = 0; c < w->lineGrid()->cols(); ++c) {
                widths.append(w->lineGrid()->columnWidth(c));
            }
            QCOMPARE(child<QPushButton>(w, "CMD_Select")->text(), QString("选择订单"));
            click(w, "CMD_Select");
            // Closing the picker can leave no window active, and QApplication::focusWidget() is
            // null without one. The focus checks below therefore need this window active again.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            // A picked line carries its origin in two cells: the bill line's id in column 0 and
            // the bill's number in column 11.
            QCOMPARE(cell(w, 1, 0), QString::number(billLine));
            QCOMPARE(cell(w, 1, 11), QString("SB-W1"));
            for (int c = 0; c < w->lineGrid()->cols(); ++c) {
                QCOMPARE(w->lineGrid()->columnWidth(c), widths.at(c));
            }
            // Lowers the quantity from the 5 offered to 2, which at 10 each gives the total of
            // 20.00.
            retypeCell(w->lineGrid(), 1, LineGrid::Qty, "2");
            QCOMPARE(text(w, "T_SalesReturnA_Total"), QString("20.00"));
            // Each save stops at the first thing missing. Filling one field between the saves
            // shows the order of the checks: account, then refund method, then refund type.
            click(w, "Cmd_Save");
            pick(w, "T_Account_Name", "工商");
            click(w, "Cmd_Save");
            pick(w, "T_PayType_Name", "银行");
            click(w, "Cmd_Save");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:账号不能为空.", "提示|提示:退款方式不能为空.",
                                  "提示|提示:退款类型不能为空!"}));
            QCOMPARE(QApplication::focusWidget(), type);
            // Choosing the refund type goes on to the refund method.
            QTest::keyClick(type, Qt::Key_Down);
            // With nothing selected, Down lands on the first entry. This is index 0, the value
            // other tests set directly with setCurrentIndex(0).
            QCOMPARE(type->currentText(), QString("冲抵往来"));
            QCOMPARE(QApplication::focusWidget(), w->findChild<QWidget *>("T_PayType_Name"));
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(returns, "M_ADD");
        // 50 at the start, less 5 billed, plus 2 returned.
        QCOMPARE(stockOf("T1"), 47.0);
        QCOMPARE(value("SELECT SalesBillB_ID FROM T003_SalesReturnB WHERE SalesReturnB_No = ?",
                       {returnNo})
                     .toLongLong(),
                 billLine);
        // A saved return stays open until a receipt settles it, even though its type sets it off
        // against the client's account.
        QCOMPARE(offFlag(returnNo), 0);

        DocumentListWindow *receipts = openList("M003_SalesReceive");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("销售收款单录入"));
            QCOMPARE(text(w, "T_SalesReceiveA_No"), receiptNo);
            Grid *fg = w->settlement()->grid();
            QCOMPARE(fg->textMatrix(0, SettlementGrid::DocumentNo), QString("销售单号"));
            QCOMPARE(fg->textMatrix(0, SettlementGrid::Actual), QString("实际收款"));
            // Without a client the button gives a message and opens no picker, so no dialog
            // handler is installed for this click.
            click(w, "CMD_Select");
            QCOMPARE(messages(), QStringList({"提示|提示：请先选择客户!"}));
            pick(w, "T_Client_Name", "新世纪");
            msg::seam::onNextDialog([&](QDialog *picker) {
                QCOMPARE(picker->objectName(), QString("F020_SalesBill_Count"));
                QCOMPARE(picker->windowTitle(), QString("选择销售开单"));
                Grid *vsfg = child<Grid>(picker, "VSFG");
                QCOMPARE(vsfg->textMatrix(0, 4), QString("已收款"));
                // The heading, the bill and the return. The return's open amount is negative, so
                // it lowers what the client has to pay.
                QCOMPARE(vsfg->rows(), 3);
                QCOMPARE(vsfg->textMatrix(1, 2), QString("SB-W1"));
                QCOMPARE(vsfg->textMatrix(2, 2), returnNo);
                QCOMPARE(vsfg->textMatrix(2, 5), QString("-20.00"));
                click(picker, "CMD_ALL_SELECT");
                click(picker, "CMD_OK");
            });
            click(w, "CMD_Select");
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCOMPARE(fg->textMatrix(1, SettlementGrid::Actual), QString("50.00"));
            QCOMPARE(fg->textMatrix(2, SettlementGrid::Settled), QString("-20.00"));
            // 50.00 for the bill less 20.00 for the return. Until a discount is entered, the
            // settled and the received totals are the same.
            QCOMPARE(text(w, "T_SalesReceiveA_Gether"), QString("30.00"));
            QCOMPARE(text(w, "T_SalesReceiveA_ActualS"), QString("30.00"));
            // 40 of the bill settled at 90: 36 received.
            enter(fg, 1, SettlementGrid::Settled, "40");
            enter(fg, 1, SettlementGrid::Discount, "90");
            QCOMPARE(fg->textMatrix(1, SettlementGrid::Actual), QString("36.00"));
            // The received total takes the discount into account: 36.00 for the bill less 20.00
            // for the return. The settled total does not: 40 less 20 is the 20.0 read back from
            // the stored receipt below.
            QCOMPARE(text(w, "T_SalesReceiveA_Actual"), QString("16.00"));
            // Closes the cell being edited before focus moves to the header fields, so the grid
            // holds its final values when it is saved.
            fg->commitEditing();
            pick(w, "T_PayType_Name", "银行");
            pick(w, "T_Account_Name", "工商");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(receipts, "M_ADD");
        // The return is taken in whole and so marked as settled, although 10 of the bill is still
        // open.
        QCOMPARE(offFlag(returnNo), 1);
        QCOMPARE(value("SELECT SalesReceiveA_Gether FROM T003_SalesReceiveA WHERE "
                       "SalesReceiveA_No = ?",
                       {receiptNo})
                     .toDouble(),
                 20.0);

        // The receipt names the company from its row as it is when printed, in four fields:
        // name, telephone, fax and address.
        loadCompanyInfo();
        const QString signedInName = session().companyCnName;
        // An empty name would spoil the check for absent texts below, since every string contains
        // the empty one.
        QVERIFY(!signedInName.isEmpty());
        // Changes the row but not the session, which still holds the name read at sign-in. A form
        // printed from the session would show the old name and fail. The English name and the
        // contact get texts of their own so that their absence can be checked as well.
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_Company SET Company_CN_Name = ' 收款测试公司 ', Company_Tel = "
                  "'0750-1234', Company_Fax = '0750-5678', Company_Address = '江门路8号', "
                  "Company_EN_Name = 'ReceiptTestLtd', Company_CallUser = '王联系'");
        QTemporaryDir dir;
        // Exports the receipt and returns the text of the PDF without spaces, because text
        // extraction may put gaps between glyphs. Expected texts must therefore contain no spaces
        // either. A failed export gives an empty string, in which no expected text is found.
        const auto printReceipt = [&] {
            const QString pdf = dir.filePath("receipt.pdf");
            QWidget window;
            documents::PrintedForm form(sales::salesReceive(), receiptNo, &window);
            return form.exportPdf(pdf) ? pdfText(pdf).remove(u' ') : QString();
        };
        const QString printed = printReceipt();
        for (const QString &expected :
             {QString("销售收款单"), receiptNo, QString("SB-W1"), returnNo, QString("36.00"),
              QString("-20.00"), QString("收款测试公司"), QString("0750-1234"),
              QString("0750-5678"), QString("江门路8号")}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected + "\n" + printed));
        }
        // An empty text would pass this loop, so it relies on the loop above having found the
        // receipt's content first.
        for (const QString &absent : {signedInName, QString("ReceiptTestLtd"), QString("王联系")}) {
            QVERIFY2(!printed.contains(absent), qPrintable(absent));
        }
        // Without a company row the receipt still prints, its company fields empty.
        sql::exec(sql::mainConnection(), "DELETE FROM T001_Company");
        const QString bare = printReceipt();
        // Proves that the form was exported at all; the check that the company name is missing
        // would also pass on an empty text.
        QVERIFY(bare.contains(receiptNo));
        QVERIFY(!bare.contains("收款测试公司"));
        QCOMPARE(messages(), QStringList());

        // Deleted from its list: the return is open again.
        selectNumber(receipts, receiptNo);
        // The answer has to be in place before the press, because the question is asked and
        // answered while M_DEL is being handled.
        msg::seam::setNextAnswer(msg::Yes);
        press(receipts, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?"}));
        // Deleting the receipt undoes its settlement, so the mark goes back to 0 and the return
        // can be picked again.
        QCOMPARE(offFlag(returnNo), 0);
    }

    // A bill settled by its discount alone (settled 50 at discount 0, nothing received): its
    // row is saved with 实际收款 0, so the bill is no longer open; a change saved as it stands
    // keeps the row.
    void aBillSettledByItsDiscountAlone()
    {
        QVERIFY(
            store(sales::salesBill())
                .add(bill("SB-Z1", "C003", 1, {line("T1", 5, 10)}, dateText(QDate::currentDate())))
                .saved());
        const QString receiptNo = "SRE-" + salestest::today() + "0001";
        // Counts rows that match in all four values. The same answer of 1 after the first save and
        // after the later change shows that saving again neither drops the row nor doubles it.
        const auto settledRows = [&] {
            return value("SELECT COUNT(*) FROM T003_SalesReceiveB WHERE SalesReceiveB_No = ? AND "
                         "SalesBillB_No = 'SB-Z1' AND SalesReceiveB_Gether = 50 AND "
                         "SalesReceiveB_Actual = 0",
                         {receiptNo})
                .toInt();
        };
        // The client's open documents the settlement picker lists.
        const auto openDocuments = [](DocumentEditWindow *w) -> int {
            // Starts at -1, which is returned if the picker never opened; -2 means the window did
            // not become active again. Numbers are used because the QCOMPARE and QVERIFY macros
            // return without a value on failure, which a lambda returning int does not allow.
            int open = -1;
            msg::seam::onNextDialog([&](QDialog *picker) {
                open = child<Grid>(picker, "VSFG")->rows() - 1;
                // With nothing to choose the picker is cancelled, so it closes in either case and
                // the click that opened it can return.
                if (open > 0) {
                    click(picker, "CMD_ALL_SELECT");
                    click(picker, "CMD_OK");
                } else {
                    click(picker, "CMD_CANCEL");
                }
            });
            click(w, "CMD_Select");
            w->activateWindow();
            return QTest::qWaitForWindowActive(w) ? open : -2;
        };
        DocumentListWindow *receipts = openList("M003_SalesReceive");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            QCOMPARE(openDocuments(w), 1);
            Grid *fg = w->settlement()->grid();
            QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("SB-Z1"));
            enter(fg, 1, SettlementGrid::Settled, "50");
            enter(fg, 1, SettlementGrid::Discount, "0");
            // 50 settled at a discount of 0 is 50 × 0 / 100, so nothing is received although the
            // whole bill is settled.
            QCOMPARE(fg->textMatrix(1, SettlementGrid::Actual), QString("0.00"));
            fg->commitEditing();
            pick(w, "T_PayType_Name", "银行");
            pick(w, "T_Account_Name", "工商");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(receipts, "M_ADD");
        QCOMPARE(settledRows(), 1);
        // A second new receipt for the same client serves as a probe: the picker must have nothing
        // to offer. The window is then rejected, so the receipt stored before stays the only one
        // from this test.
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            QCOMPARE(openDocuments(w), 0);
            w->reject();
        });
        press(receipts, "M_ADD");

        selectNumber(receipts, receiptNo);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(w->settlement()->grid()->textMatrix(1, SettlementGrid::Actual),
                     QString("0.00"));
            // Saves without touching the grid. A save that took a received amount of 0 for an
            // empty row would lose the line here.
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(receipts, "M_EDIT");
        QCOMPARE(settledRows(), 1);
    }

    // 修改 a receipt, 删行 its line, 选择单据: the bill is offered as open before this receipt
    // (its own 200 not counted as received), and saved again the bill is settled in full.
    void aChangedReceiptPicksWhatWasOpenBeforeIt()
    {
        const QString today = dateText(QDate::currentDate());
        // Two at 118.7 make 237.40. The fraction also shows that the amounts still match after
        // being stored and read back.
        QVERIFY(store(sales::salesBill())
                    .add(bill("SB-W5", "C003", 1, {line("T1", 2, 118.7)}, today))
                    .saved());
        // The first receipt goes straight to the store, as only changing it is under test. It
        // settles 200 of 237.4 and leaves 37.4 open.
        documents::DocumentDraft receipt;
        receipt.header = {{"SalesReceiveA_No", "SRE-W5"},
                          {"SalesReceiveA_Date", today},
                          {"Client_NO", "C003"},
                          {"PayType_ID", 2},
                          {"Account_ID", 2}};
        documents::DocumentLine settled;
        settled.gridRow = 1;
        settled.sourceNo = "SB-W5";
        // The values have to agree as they would in the grid: 200 settled at a discount of 100 is
        // 200 received, and nothing had been received before, so the open amount is the full
        // 237.4.
        settled.values = {{"SalesReceiveB_Total", 237.4},      {"SalesReceiveB_Receipt", 0},
                          {"SalesReceiveB_Unreceived", 237.4}, {"SalesReceiveB_Gether", 200},
                          {"SalesReceiveB_Discount", 100},     {"SalesReceiveB_Actual", 200}};
        receipt.lines = {pickedNow(sales::salesReceive(), settled)};
        const documents::SaveResult received = store(sales::salesReceive()).add(receipt);
        QVERIFY(received.saved());

        auto w = openEditWindow(sales::salesReceive(), received.id);
        Grid *fg = w->settlement()->grid();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Settled), QString("200.00"));
        // CMD_REMOVEROW works on the current row, so the cell has to be set first.
        fg->setCurrentCell(1, SettlementGrid::Settled);
        click(w.get(), "CMD_REMOVEROW");
        // The line is gone from the window but not from the database, where the 200 is still
        // stored while the picker works out what is open.
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString());
        msg::seam::onNextDialog([](QDialog *picker) {
            Grid *vsfg = child<Grid>(picker, "VSFG");
            QCOMPARE(vsfg->rows(), 2);
            QCOMPARE(vsfg->textMatrix(1, 2), QString("SB-W5"));
            // If the receipt's own 200 were counted, these two cells would read 200.00 and 37.40.
            QCOMPARE(vsfg->textMatrix(1, 4), QString("0.00"));
            QCOMPARE(vsfg->textMatrix(1, 5), QString("237.40"));
            click(picker, "CMD_ALL_SELECT");
            click(picker, "CMD_OK");
        });
        click(w.get(), "CMD_Select");
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Settled), QString("237.40"));
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        // The sum shows that the new line replaced the old one; had both stayed, it would be
        // 437.4.
        QCOMPARE(value("SELECT SUM(SalesReceiveB_Gether) FROM T003_SalesReceiveB WHERE "
                       "SalesBillB_No = 'SB-W5'")
                     .toDouble(),
                 237.4);
        // Nothing of the bill is open any more.
        QSqlQuery open = sql::callProcedure(
            sql::mainConnection(), "P020_SR_List",
            {QDate::currentDate().addDays(-1), QDate::currentDate(), "C003", ""});
        // No rows at all is a pass too, since the list then has nothing open for this client in
        // the two days asked for.
        while (open.next()) {
            QVERIFY(open.value("SR_NO").toString() != QLatin1String("SB-W5"));
        }
    }

    // A bill line of 120 returned: 200 is refused with the quantity's cell current, 100 is
    // saved; the return changed, its line removed and picked again, offers the 120 it had
    // before it and takes them back.
    void aReturnTakesBackNoMoreThanTheBillLineHasLeft()
    {
        const QString today = dateText(QDate::currentDate());
        // The bill sells 120 with 50 in stock, and the store still saves it. The test is about the
        // limit for returns, not about stock.
        QVERIFY(store(sales::salesBill())
                    .add(bill("SB-W6", "C003", 1, {line("T1", 120, 3)}, today))
                    .saved());
        // The bill-line picker's one line of SB-W6, ticked and copied: taken so far, what is
        // left.
        const auto pickTheLine = [](DocumentEditWindow *w, const QString &taken,
                                    const QString &left) {
            // The handler may capture the arguments by reference because it runs before the click
            // below returns. Columns 7, 8 and 9 hold the quantity billed, already returned and
            // left to return, so 120 with 0 taken leaves 120.
            msg::seam::onNextDialog([&](QDialog *picker) {
                Grid *lines = child<Grid>(picker, "FG");
                QCOMPARE(lines->rows(), 2);
                QCOMPARE(lines->textMatrix(1, 14), QString("SB-W6"));
                QCOMPARE(lines->textMatrix(1, 7), QString("120"));
                QCOMPARE(lines->textMatrix(1, 8), taken);
                QCOMPARE(lines->textMatrix(1, 9), left);
                testui::clickCell(lines, 1, 0);
                click(picker, "CMD_OK");
            });
            click(w, "CMD_Select");
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        };
        auto w = openEditWindow(sales::salesReturn());
        pick(w.get(), "T_Client_Name", "新世纪");
        pick(w.get(), "T_Store_Name", "成品");
        pickTheLine(w.get(), "0", "120");
        Grid *fg = w->lineGrid();
        QCOMPARE(cell(w.get(), 1, LineGrid::Qty), QString("120"));
        // Well above the 120 left. The other fields are filled in properly below, so the quantity
        // is the one thing the save can refuse.
        retypeCell(fg, 1, LineGrid::Qty, "200");
        pick(w.get(), "T_Account_Name", "工商");
        pick(w.get(), "T_PayType_Name", "银行");
        child<QComboBox>(w.get(), "C_SalesReturnA_Type")->setCurrentIndex(0);
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:第1行退货数量不能大于可退数量120."}));
        // The refused save leaves the user on the cell to correct, here the quantity of row 1.
        QCOMPARE(fg->row(), 1);
        QCOMPARE(fg->col(), int(LineGrid::Qty));
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesReturnB WHERE SalesReturnB_NOB = 'SB-W6'")
                     .toInt(),
                 0);
        // Within the limit, so the same window saves after the correction. The bill line now has
        // 20 left for other returns.
        retypeCell(fg, 1, LineGrid::Qty, "100");
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        // The id is read while the window still exists; the reset that follows destroys it, and
        // the return is opened again from its stored rows.
        const qint64 id = w->recordId();
        w.reset();

        w = openEditWindow(sales::salesReturn(), id);
        fg = w->lineGrid();
        fg->setCurrentCell(1, LineGrid::Qty);
        click(w.get(), "CMD_REMOVEROW");
        QCOMPARE(cell(w.get(), 1, LineGrid::GoodsNo), QString());
        // Expects 0 taken and 120 left, not 100 and 20: the quantity stored by the return being
        // changed does not count against itself.
        pickTheLine(w.get(), "0", "120");
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        // 120 and not 220, so the changed return replaced its earlier 100 instead of adding to it.
        QCOMPARE(value("SELECT SUM(SalesReturnB_Qty) FROM T003_SalesReturnB WHERE "
                       "SalesReturnB_NOB = 'SB-W6'")
                     .toDouble(),
                 120.0);
    }

    // Each row runs the test once on a new fixture. The first column selects what happens to the
    // bill between pick and save, the second is the message the save must then give.
    void aReturnOfABillChangedOrDeletedSinceThePick_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed") << "changed"
                                 << "提示:第1行的单据SB-W9在选择之后已经被修改,不能保存."
                                    "请删除该行后重新选择.";
        QTest::newRow("deleted") << "deleted"
                                 << "提示:第1行的单据SB-W9已经被删除,不能保存.";
        // The new bill has the same number, client and line as the deleted one, so comparing
        // contents would find no difference. The save must still report the picked bill as
        // deleted.
        QTest::newRow("deleted, its number taken by a new bill")
            << "retaken"
            << "提示:第1行的单据SB-W9已经被删除,不能保存.";
    }

    // A return picks a line of a bill that another computer then changes (修改: the same
    // number and client, its lines written anew), or deletes (and saves another bill under
    // its number): the save is refused, each saying what became of the bill, nothing stored.
    void aReturnOfABillChangedOrDeletedSinceThePick()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        const QString day = dateText(QDate::currentDate());
        const documents::SaveResult billed =
            store(sales::salesBill()).add(bill("SB-W9", "C003", 1, {line("T1", 4, 10)}, day));
        QVERIFY(billed.saved());
        auto w = openEditWindow(sales::salesReturn());
        pick(w.get(), "T_Client_Name", "新世纪");
        pick(w.get(), "T_Store_Name", "成品");
        msg::seam::onNextDialog([](QDialog *picker) {
            click(picker, "CMD_ALL_SELECT");
            click(picker, "CMD_OK");
        });
        click(w.get(), "CMD_Select");
        QCOMPARE(cell(w.get(), 1, 11), QString("SB-W9"));
        pick(w.get(), "T_Account_Name", "工商");
        pick(w.get(), "T_PayType_Name", "银行");
        // All required fields are filled before the bill is touched, so what happened to the bill
        // is the one reason left for refusing the save.
        child<QComboBox>(w.get(), "C_SalesReturnA_Type")->setCurrentIndex(0);
        {
            // A second connection to the same database plays the other computer. It lives in this
            // block and is closed before the window saves.
            sql::ScopedConnection other(session().currentDatabase);
            documents::DocumentStore bills(sales::salesBill(), other.db());
            if (meanwhile == QLatin1String("changed")) {
                // The quantity goes from 4 to 5 under the same id, so the bill still exists but is
                // no longer as it was when picked.
                QVERIFY(bills.change(billed.id, bill("SB-W9", "C003", 1, {line("T1", 5, 10)}, day))
                            .saved());
            } else {
                // A result that tests false means the bill was removed, hence the negation. The
                // retaken case passes through here as well, because the number must be free before
                // the next bill can use it.
                QVERIFY(!bills.remove(billed.id));
            }
            if (meanwhile == QLatin1String("retaken")) {
                QVERIFY(bills.add(bill("SB-W9", "C003", 1, {line("T1", 4, 10)}, day)).saved());
            }
        }
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|" + message}));
        QCOMPARE(w->lineGrid()->row(), 1);
        // The refusal must leave no return line behind, whichever of the three cases ran.
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesReturnB WHERE SalesReturnB_NOB = 'SB-W9'")
                     .toInt(),
                 0);
    }

    // The first row leaves the number free. The others give it to a bill of another client and of
    // the same client, so neither the number nor the client can pass for the picked bill.
    void aBillDeletedAfterThePickIsRefused_data()
    {
        QTest::addColumn<QString>("retakenBy"); // the client of a bill taking the number after
        QTest::newRow("deleted") << QString();
        QTest::newRow("its number taken by another client's bill") << "C001";
        QTest::newRow("its number taken by a new bill of the same client") << "C003";
    }

    // A bill picked into a receipt and deleted on another computer before the save, and a bill
    // saved there under its number: the save is refused with the bill's row current, nothing
    // stored, the bill under the number settled by nothing.
    void aBillDeletedAfterThePickIsRefused()
    {
        QFETCH(QString, retakenBy);
        const QString day = dateText(QDate::currentDate());
        const documents::SaveResult billed =
            store(sales::salesBill()).add(bill("SB-W7", "C003", 1, {line("T1", 1, 10)}, day));
        QVERIFY(billed.saved());
        auto w = receiptOfAllOpen();
        Grid *fg = w->settlement()->grid();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("SB-W7"));
        {
            sql::ScopedConnection other(session().currentDatabase);
            documents::DocumentStore bills(sales::salesBill(), other.db());
            // The bill was picked into the window before this block, so the receipt still lists a
            // document that the database no longer has.
            QVERIFY(!bills.remove(billed.id));
            if (!retakenBy.isEmpty()) {
                QVERIFY(bills.add(bill("SB-W7", retakenBy, 1, {line("T1", 1, 10)}, day)).saved());
            }
        }
        // Moves the current cell away to row 5, so finding it on row 1 afterwards shows that the
        // refused save put it there.
        fg->setCurrentCell(5, SettlementGrid::Settled);
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:第1行的单据SB-W7已经被删除,不能保存."}));
        QCOMPARE(fg->row(), 1);
        QCOMPARE(fg->col(), int(SettlementGrid::DocumentNo));
        // Header and lines are checked separately: a refused receipt may leave neither a header
        // without lines nor a line that settles the bill now using the number.
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesReceiveA WHERE SalesReceiveA_No = ?",
                       {w->documentNumber()})
                     .toInt(),
                 0);
        QCOMPARE(
            value("SELECT COUNT(*) FROM T003_SalesReceiveB WHERE SalesBillB_No = 'SB-W7'").toInt(),
            0);
    }

    // A stored receipt opened to change names the bills its stored lines name, as the picks
    // that stored them did: saved as it stands, it saves.
    void aStoredReceiptSavesAsItStands()
    {
        const QString day = dateText(QDate::currentDate());
        QVERIFY(store(sales::salesBill())
                    .add(bill("SB-W8", "C003", 1, {line("T1", 2, 10)}, day))
                    .saved());
        auto w = receiptOfAllOpen();
        // Settles 15 of the bill's 20, so the amount read back at the end can be told apart from a
        // line filled in anew with the full open amount.
        enter(w->settlement()->grid(), 1, SettlementGrid::Settled, "15");
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        const qint64 id = w->recordId();
        w.reset();

        w = openEditWindow(sales::salesReceive(), id);
        QCOMPARE(w->settlement()->grid()->textMatrix(1, SettlementGrid::DocumentNo),
                 QString("SB-W8"));
        // Nothing was picked in this window. The save has to accept the bill from what the stored
        // line says about it.
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        QCOMPARE(value("SELECT SalesReceiveB_Gether FROM T003_SalesReceiveB WHERE "
                       "SalesBillB_No = 'SB-W8'")
                     .toDouble(),
                 15.0);
    }

    // The demonstration receipt opened with 修改: its bill and its return, and 备 注 empty on
    // both, though the bill and the return carry remarks of their own; saved as it stands, it
    // opens so again.
    void aStoredReceiptShowsNoRemark()
    {
        DocumentListWindow *receipts = openList("M003_SalesReceive");
        const auto shown = [](DocumentEditWindow *w) {
            Grid *fg = w->settlement()->grid();
            QStringList rows;
            // Reads one row more than the receipt has. The empty third row shows that no further
            // line was loaded.
            for (int r = 1; r <= 3; ++r) {
                rows.append(fg->textMatrix(r, SettlementGrid::DocumentNo) + u'|' +
                            fg->textMatrix(r, SettlementGrid::Remark));
            }
            return rows;
        };
        // Each entry is a document number, a bar and the remark, so nothing after the bar means an
        // empty remark.
        const QStringList stored = {"SB-202403110001|", "SRT-202403130001|", "|"};
        selectNumber(receipts, "SRE-202403180001");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(w->settlement()->grid()->textMatrix(0, SettlementGrid::Remark),
                     QString("备 注"));
            QCOMPARE(shown(w), stored);
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(receipts, "M_EDIT");
        // The second opening reads the rows written by the save just made, so a remark stored by
        // that save would show up here.
        selectNumber(receipts, "SRE-202403180001");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(shown(w), stored);
            w->reject();
        });
        press(receipts, "M_EDIT");
    }

    // A row typed without a document is refused, its save saying to delete it: 删行 takes it
    // away, and the receipt saves.
    void aRowTypedWithoutADocumentIsRemoved()
    {
        auto w = openEditWindow(sales::salesReceive());
        pick(w.get(), "T_Client_Name", "新世纪");
        pick(w.get(), "T_PayType_Name", "银行");
        pick(w.get(), "T_Account_Name", "工商");
        Grid *fg = w->settlement()->grid();
        // Puts an amount into a row that has no document number, as a user can by typing straight
        // into the grid.
        enter(fg, 1, SettlementGrid::Settled, "50");
        fg->commitEditing();
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:第1行没有销售单号,不能保存.请删除该行,或用"
                                          "\"选择单据\"选择单据."}));
        fg->setCurrentCell(1, SettlementGrid::Settled);
        click(w.get(), "CMD_REMOVEROW");
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Settled), QString());
        // With its row removed the grid is empty, and the receipt is saved with its header alone.
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
    }

    // The receipt grid's rules, row by row: the actual amount from the settled amount and
    // the discount on Enter, a blank or 0 discount, a settled 0 keeping the discount, and the
    // last row staying the current one.
    void settlementRules_data()
    {
        // An empty discount or typed amount means that the cell is left alone. The row expected
        // afterwards depends on the last cell entered: Enter on the settled amount or the discount
        // stays in the row, while Enter on the actual amount goes to the next one.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("settled");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("typedActual");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("discountAfter");
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("full discount") << 1 << "80"
                                       << "100"
                                       << ""
                                       << "80.00"
                                       << "100" << 1;
        // 200 × 95 / 100 is 190.00. The actual amount follows from the settled amount, not from
        // the document's total.
        QTest::newRow("at 95") << 1 << "200"
                               << "95"
                               << ""
                               << "190.00"
                               << "95" << 1;
        // A discount left blank counts as 0 in the calculation, but the cell itself stays blank.
        QTest::newRow("blank discount") << 1 << "80"
                                        << ""
                                        << ""
                                        << "0.00"
                                        << "" << 1;
        QTest::newRow("0 discount") << 1 << "80"
                                    << "0"
                                    << ""
                                    << "0.00"
                                    << "0" << 1;
        // Editing the row below brings this row's actual amount in line with its discount.
        QTest::newRow("actual sets the discount") << 1 << "200"
                                                  << ""
                                                  << "150"
                                                  << "150.00"
                                                  << "75" << 2;
        // With 0 settled no discount can be worked out from the typed 50, since that would divide
        // by zero. The 90 stays and the actual amount goes back to 0.00.
        QTest::newRow("settled 0 keeps the discount") << 1 << "0"
                                                      << "90"
                                                      << "50"
                                                      << "0.00"
                                                      << "90" << 2;
        // Row 999 has no row below to move to, so the typed 10 keeps its form without decimals.
        // The discount is still worked out: 10 of 10 is 100.
        QTest::newRow("the last row stays") << 999 << "10"
                                            << ""
                                            << "10"
                                            << "10"
                                            << "100" << 999;
    }

    void settlementRules()
    {
        QFETCH(int, row);
        QFETCH(QString, settled);
        QFETCH(QString, discount);
        QFETCH(QString, typedActual);
        QFETCH(QString, actual);
        QFETCH(QString, discountAfter);
        QFETCH(int, rowAfter);
        documents::DocumentEditWindow w(sales::salesReceive());
        // The command is set before load, so the window loads as a new receipt. It is shown and
        // activated afterwards because the grid is driven with key events.
        w.setCmd(QStringLiteral("ADD"));
        QVERIFY(w.load());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Grid *fg = w.settlement()->grid();
        // The document and its total are written straight into the cells. No such bill needs to
        // exist, since this test does not save.
        fg->setTextMatrix(row, SettlementGrid::DocumentNo, "SB-X");
        fg->setTextMatrix(row, SettlementGrid::Total, "200.00");
        enter(fg, row, SettlementGrid::Settled, settled);
        // Skipping the step keeps the cell as it was; entering an empty text would send an Enter
        // that the case does not mean to test.
        if (!discount.isEmpty()) {
            enter(fg, row, SettlementGrid::Discount, discount);
        }
        if (!typedActual.isEmpty()) {
            // The same steps as in enter(), written out for the actual amount: commit, move, set
            // the text, release Enter.
            fg->commitEditing();
            fg->setCurrentCell(row, SettlementGrid::Actual);
            fg->setTextMatrix(row, SettlementGrid::Actual, typedActual);
            QTest::keyRelease(fg, Qt::Key_Return);
        }
        QCOMPARE(fg->textMatrix(row, SettlementGrid::Actual), actual);
        QCOMPARE(fg->textMatrix(row, SettlementGrid::Discount), discountAfter);
        QCOMPARE(fg->row(), rowAfter);
        // The heading and 999 rows to fill. Enter on the last row must not add another.
        QCOMPARE(fg->rows(), 1000);
        QVERIFY(messages().isEmpty());
    }

    // A cash sale typed in, then named by a return: neither changed nor deleted from its list,
    // also once its lines are gone.
    void aCashSaleRefusedWhileAReturnNamesIt()
    {
        const QString number = "SC-" + today() + "0001";
        DocumentListWindow *sales = openList("M003_SalesCash");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("现金销售单录入"));
            QCOMPARE(w->windowTitle(), QString("现金销售"));
            QCOMPARE(w->lineGrid()->cols(), 13);
            pick(w, "T_Client_Name", "新世纪");
            pick(w, "T_Store_Name", "成品");
            typeLine(w, 1, "T1", "3");
            pick(w, "T_Account_Name", "工商");
            // Everything but the payment type is filled in, so the message shows that a cash sale
            // cannot be saved without one.
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:收款类型不能为空."}));
            pick(w, "T_PayType_Name", "现金");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        // Account 2 is the one picked in the window as 工商, which the rise in its balance confirms.
        const auto balance = [] {
            return value("SELECT Account_Balance FROM V005_AccountBalance WHERE Account_ID = 2")
                .toDouble();
        };
        // Read before the press, because the handler above saves the sale only then. Comparing the
        // difference, 3 at 10 making 30, leaves out what the account held already.
        const double before = balance();
        press(sales, "M_ADD");
        QCOMPARE(stockOf("T1"), 47.0);
        QCOMPARE(balance() - before, 30.0);
        const qint64 id =
            value("SELECT SalesCashA_ID FROM T003_SalesCashA WHERE SalesCashA_No = ?", {number})
                .toLongLong();
        // Its lines taken out, then a return names it.
        documents::DocumentDraft empty;
        // A draft without lines: changing the sale to it leaves the header alone. The reference by
        // the return must then be found through the sale's number, as there is no line left to
        // point at.
        empty.header = {{"SalesCashA_No", number}, {"SalesCashA_Date", "2024-05-06"},
                        {"Client_NO", "C003"},     {"Store_ID", 1},
                        {"PayType_ID", 1},         {"Account_ID", 2}};
        QVERIFY(store(sales::salesCash()).change(id, empty).saved());
        documents::DocumentDraft ret;
        ret.header = {{"SalesReturnA_No", "SRT-W2"},
                      {"SalesReturnA_Date", "2024-05-06"},
                      {"Client_NO", "C003"},
                      {"Store_ID", 1},
                      {"SalesReturnA_Type", QStringLiteral("冲抵往来")},
                      {"PayType_ID", 1},
                      {"Account_ID", 2}};
        // The last argument names the cash sale as the source of the returned line, and this is
        // the reference that blocks the sale from then on.
        ret.lines = {line("T1", 1, 10, 100, 0, number)};
        QVERIFY(store(sales::salesReturn()).add(ret).saved());

        selectNumber(sales, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("现金销售单修改"));
            // Nothing was edited in the window; saving alone is enough to be refused.
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:该单在销售退货单中已经被引用,如果你确认"
                                              "要修改该单,请先删除销售退货单中的引用."}));
        });
        press(sales, "M_EDIT");
        selectNumber(sales, number);
        // The confirmation comes before the check for references, so the question has to be
        // answered with yes for the refusal to appear.
        msg::seam::setNextAnswer(msg::Yes);
        press(sales, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?",
                                          "提示|提示:该单在销售退货单中已经被引用,如果你确认"
                                          "要删除该单,请先删除销售退货单中的引用."}));
        QCOMPARE(
            value("SELECT COUNT(*) FROM T003_SalesCashA WHERE SalesCashA_No = ?", {number}).toInt(),
            1);
    }

    // The second cash-sale list: its own caption and toolbar, nothing fetched, and its 新增
    // opens the cash sale.
    void theSecondCashSaleList()
    {
        auto *second = qobject_cast<DocumentListWindow *>(windows::open("F020_ReportAdd"));
        // The cast gives null if another kind of window was opened, and the test then stops here
        // before using it.
        QVERIFY(second);
        QCOMPARE(second->windowTitle(), QString("快递报表管理"));
        QStringList keys;
        // The names are joined in the order of the actions, so a moved button fails the comparison
        // just as a missing one does.
        for (QAction *a : child<QWidget>(second, "Tb_Top")->actions()) {
            keys.append(a->objectName());
        }
        QCOMPARE(keys.join(u' '), QString("M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW "
                                          "M_PRINT M_EXCEL M_EXIT"));
        QCOMPARE(second->report()->recordCount(), 0);
        onEditWindow([](DocumentEditWindow *w) {
            QCOMPARE(w->objectName(), QString("F003_SalesCash_Auto"));
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("现金销售单录入"));
            // Closes the window without saving, since only which window opens is of interest.
            w->reject();
        });
        press(second, "M_ADD");
        QVERIFY(messages().isEmpty());
    }

    // The prepayment: saved under the operator's account while its box shows the name; an
    // audited one opens read-only from its list.
    void aPrepaymentAndItsAuditedReadOnlyOpening()
    {
        const QString number = "SP-" + today() + "0001";
        DocumentListWindow *list = openList("M003_SalesPrior");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("销售预收单录入"));
            QCOMPARE(text(w, "T_SalesPriorA_No"), number);
            QCOMPARE(text(w, "T_UPD_USER"), session().currentUserName);
            auto *amount = child<QLineEdit>(w, "T_SalesPriorA_Receipt");
            // Three saves in a row, each stopped by the next missing or wrong field: client,
            // payment type, then the amount. Their messages are compared together below.
            click(w, "CMD_SAVES");
            pick(w, "T_Client_Name", "新世纪");
            click(w, "CMD_SAVES");
            pick(w, "T_PayType_Name", "现金");
            // Sets the text directly instead of typing it, so the invalid amount is certain to be
            // in the box when it is checked.
            amount->setText("2x5");
            click(w, "CMD_SAVES");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:客户不能为空.", "提示|提示:付款类型不能为空.",
                                  "出错|出错提示！你输入的金额必须为有效的数值型数据"}));
            QCOMPARE(QApplication::focusWidget(), amount);
            // Leaving the box checks the amount as well, without a save. The message may come
            // through the event loop, so the test waits for it, looking at shown() because
            // messages() would take the message away.
            child<QLineEdit>(w, "T_SalesPriorA_Note")->setFocus();
            QTRY_VERIFY(!msg::seam::shown().isEmpty());
            QCOMPARE(messages(),
                     QStringList({"出错|出错提示！你输入的金额必须为有效的数值型数据"}));
            QCOMPARE(QApplication::focusWidget(), amount);
            // Focus is back in the amount with its whole text selected, so that typing would
            // replace it.
            QCOMPARE(amount->selectedText(), QString("2x5"));
            amount->clear();
            testui::typeText(amount, "250");
            // Leaving the box with a valid number formats it to two decimals: 250 becomes 250.00.
            QTest::keyClick(amount, Qt::Key_Tab);
            QCOMPARE(amount->text(), QString("250.00"));
            click(w, "CMD_SAVES");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT Upd_User FROM T003_SalesPriorA WHERE SalesPriorA_No = ?", {number})
                     .toString(),
                 session().currentUserNo);
        selectNumber(list, number);
        // Audits the prepayment from the list, which is what makes the next opening read-only.
        press(list, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_SalesPriorA_Receipt"), QString("250.00"));
            // The audited amount can still be read but not saved. The window is left with reject.
            QVERIFY(!child<QPushButton>(w, "CMD_SAVES")->isEnabled());
            w->reject();
        });
        press(list, "M_EDIT");
        QVERIFY(messages().isEmpty());
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the output of moc has to be
// included below, after the class definition.
NORLO_TEST(TestSettlementWindows)
#include "tst_settlementwindows.moc"
