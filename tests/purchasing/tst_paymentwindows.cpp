#include "support/testmain.h"

#include "purchasingfixture.h"

#include "core/documents/documenteditwindow.h"
#include "core/documents/settlementgrid.h"
#include "platform/dates.h"
#include "platform/grid/grid.h"
#include "support/ui.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace purchasingtest;
using documents::DocumentEditWindow;
using documents::SettlementGrid;

namespace {

// Types text into a cell and releases Enter after the edit is committed, as the grid sees a
// user's Enter.
void enter(Grid *grid, int row, int col, const QString &text)
{
    grid->commitEditing();
    grid->setCurrentCell(row, col);
    grid->setTextMatrix(row, col, text);
    QTest::keyRelease(grid, Qt::Key_Return);
}

// A supplier picked by typing part of its name and Enter in its box.
void pickSupplier(QWidget *window, const QString &typed)
{
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("T_Supplier_Name"));
    QVERIFY(box);
    box->setFocus();
    box->clear();
    testui::typeText(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
}

// The pay type 银行转账 and the account 工商, each picked by typing part of its name and Enter.
void pickPayTypeAndAccount(QWidget *window)
{
    for (const auto &[name, typed] :
         {std::pair{"T_PayType_Name", "银行"}, std::pair{"T_Account_Name", "工商"}}) {
        auto *box = window->findChild<QLineEdit *>(QLatin1String(name));
        box->setFocus();
        testui::typeText(box, QString::fromUtf8(typed));
        QTest::keyClick(box, Qt::Key_Return);
    }
}

QString boxText(QWidget *window, const char *name)
{
    auto *box = window->findChild<QLineEdit *>(QLatin1String(name));
    return box ? box->text() : QStringLiteral("<none>");
}

} // namespace

// The payment's settlement grid and the other new edit windows, driven as a user does.
class TestPaymentWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

    std::unique_ptr<DocumentEditWindow> open(const documents::DocumentKind &kind)
    {
        auto window = std::make_unique<DocumentEditWindow>(kind);
        window->setCmd(QStringLiteral("ADD"));
        if (!window->load()) {
            return nullptr;
        }
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return nullptr;
        }
        return window;
    }

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        msg::seam::enable();
    }
    void cleanup() { f.reset(); }

    // Enter walks 本次结算, 折扣, 实际付款: the actual payment follows settled × discount, a
    // typed actual payment sets the whole discount and the next row's editing brings the row
    // above in line; the sums follow every step.
    void settlementGridArithmetic()
    {
        auto w = open(purchasing::payment());
        QVERIFY(w);
        Grid *fg = w->settlement()->grid();
        QCOMPARE(fg->rows(), 1000);
        QCOMPARE(fg->cols(), 10);
        for (int r : {1, 2}) {
            fg->setTextMatrix(r, SettlementGrid::DocumentNo, QString("RN-%1").arg(r));
            fg->setTextMatrix(r, SettlementGrid::Total, "1000.00");
        }
        enter(fg, 1, SettlementGrid::Settled, "200");
        QCOMPARE(fg->col(), int(SettlementGrid::Discount));
        enter(fg, 1, SettlementGrid::Discount, "95");
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Actual), QString("190.00"));
        QCOMPARE(fg->col(), int(SettlementGrid::Actual));
        QCOMPARE(boxText(w.get(), "T_PaymentA_APayS"), QString("200.00"));
        QCOMPARE(boxText(w.get(), "T_PaymentA_DPay"), QString("190.00"));

        enter(fg, 2, SettlementGrid::Settled, "1000");
        enter(fg, 2, SettlementGrid::Discount, "100");
        enter(fg, 2, SettlementGrid::Actual, "333");
        QCOMPARE(fg->textMatrix(2, SettlementGrid::Discount), QString("33"));
        QCOMPARE(fg->row(), 3);
        QCOMPARE(fg->col(), int(SettlementGrid::Settled));
        QVERIFY(fg->isEditing());
        // The editing of the row below recomputed 1000 × 33 / 100.
        QCOMPARE(fg->textMatrix(2, SettlementGrid::Actual), QString("330.00"));
        QCOMPARE(boxText(w.get(), "T_PaymentA_DPayS"), QString("520.00"));

        // A refused entry keeps the cell.
        fg->commitEditing();
        enter(fg, 3, SettlementGrid::Settled, "abc");
        QCOMPARE(msg::seam::lastText(), QString("提示：本次结算必须输入数值型数据!"));
        QCOMPARE(fg->col(), int(SettlementGrid::Settled));
        fg->commitEditing();
        fg->setTextMatrix(3, SettlementGrid::Settled, QString());

        // 删行 leaves a row without an actual payment alone.
        fg->setCurrentCell(4, SettlementGrid::Settled);
        w->findChild<QPushButton *>("CMD_REMOVEROW")->click();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("RN-1"));
        fg->setCurrentCell(1, SettlementGrid::Settled);
        w->findChild<QPushButton *>("CMD_REMOVEROW")->click();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("RN-2"));
        QCOMPARE(fg->rows(), 1000);
        QCOMPARE(boxText(w.get(), "T_PaymentA_APay"), QString("1000.00"));
    }

    // The settlement picker copies the ticked documents with the window's discount; picking
    // another supplier afterwards asks before the copied rows go; the save stores only rows
    // with an actual payment and marks the return.
    void pickSettleAndSave()
    {
        QVERIFY(store(purchasing::receivingNote())
                    .add(receivingNote("RN-W1", "S002", 1, {line("W01", 10, 20)},
                                       dateText(QDate::currentDate())))
                    .saved());
        documents::DocumentDraft returned;
        returned.header = {{"PurchaseReturnA_No", "RP-W1"},
                           {"PurchaseReturnA_Date", dateText(QDate::currentDate())},
                           {"Supplier_NO", "S002"},
                           {"Store_ID", 1},
                           {"PurchaseReturnA_Type", QStringLiteral("冲抵往来")}};
        returned.lines = {line("W01", 2, 20)};
        QVERIFY(store(purchasing::purchaseReturn()).add(returned).saved());
        auto w = open(purchasing::payment());
        QVERIFY(w);
        w->findChild<QPushButton *>("CMD_Select")->click();
        QCOMPARE(msg::seam::lastText(), QString("提示：请先选择供应商!"));
        pickSupplier(w.get(), QStringLiteral("杭州"));
        QCOMPARE(w->partnerNo(), QString("S002"));
        msg::seam::onNextDialog([](QDialog *picker) {
            QCOMPARE(picker->objectName(), QString("F020_ReceivingNote_Count"));
            auto *vsfg = picker->findChild<Grid *>("VSFG");
            QCOMPARE(vsfg->rows(), 3);
            QCOMPARE(vsfg->textMatrix(1, 2), QString("RN-W1"));
            QCOMPARE(vsfg->textMatrix(2, 2), QString("RP-W1"));
            QCOMPARE(vsfg->textMatrix(2, 5), QString("-40.00"));
            picker->findChild<QPushButton *>("CMD_ALL_SELECT")->click();
            picker->findChild<QPushButton *>("CMD_OK")->click();
        });
        w->findChild<QPushButton *>("CMD_Select")->click();
        Grid *fg = w->settlement()->grid();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("RN-W1"));
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Settled), QString("200.00"));
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Discount), QString("100"));
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Actual), QString("200.00"));
        // The return comes with negative amounts and offsets the note.
        QCOMPARE(fg->textMatrix(2, SettlementGrid::Total), QString("-40.00"));
        QCOMPARE(fg->textMatrix(2, SettlementGrid::Settled), QString("-40.00"));
        QCOMPARE(fg->textMatrix(2, SettlementGrid::Actual), QString("-40.00"));
        QCOMPARE(boxText(w.get(), "T_PaymentA_APay"), QString("160.00"));

        // Another supplier: No keeps both the rows and the supplier.
        msg::seam::setNextAnswer(msg::No);
        pickSupplier(w.get(), QStringLiteral("东莞"));
        QCOMPARE(w->partnerNo(), QString("S002"));
        QCOMPARE(boxText(w.get(), "T_Supplier_Name"), QString("杭州丝绸纺织"));
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("RN-W1"));

        pickPayTypeAndAccount(w.get());
        msg::seam::reset();
        msg::seam::enable();
        QVERIFY(w->save());
        // Opened again to change it: the rows as stored, new picks at full value.
        DocumentEditWindow again(purchasing::payment());
        again.setCmd(QStringLiteral("EDIT"));
        again.setRsId(value("SELECT PaymentA_ID FROM T002_PaymentA WHERE PaymentA_No = ?",
                            {w->documentNumber()}));
        QVERIFY(again.load());
        QCOMPARE(again.property("F_Discount").toInt(), 100);
        QCOMPARE(again.settlement()->grid()->textMatrix(1, SettlementGrid::Actual),
                 QString("200.00"));
        QCOMPARE(boxText(&again, "T_PaymentA_DPayS"), QString("160.00"));
        QCOMPARE(boxText(&again, "T_PayType_Name"), QString("银行转账"));
        // Another supplier, answered Yes: the rows go.
        again.show();
        msg::seam::setNextAnswer(msg::Yes);
        pickSupplier(&again, QStringLiteral("东莞"));
        QCOMPARE(again.partnerNo(), QString("S001"));
        QCOMPARE(again.settlement()->grid()->textMatrix(1, SettlementGrid::DocumentNo), QString());
        QCOMPARE(boxText(&again, "T_PaymentA_APay"), QString("0.00"));
        const QString saved = w->documentNumber();
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PaymentB WHERE PaymentB_No = ?", {saved}).toInt(),
                 2);
        QCOMPARE(value("SELECT PurchaseReturnA_Off FROM T002_PurchaseReturnA WHERE "
                       "PurchaseReturnA_No = 'RP-W1'")
                     .toInt(),
                 1);
        QCOMPARE(value("SELECT PaymentA_APay FROM T002_PaymentA WHERE PaymentA_No = ?", {saved})
                     .toDouble(),
                 160.0);
        QCOMPARE(
            value("SELECT Account_ID FROM T002_PaymentA WHERE PaymentA_No = ?", {saved}).toInt(),
            2);
        QCOMPARE(
            value("SELECT PayType_ID FROM T002_PaymentA WHERE PaymentA_No = ?", {saved}).toInt(),
            2);
    }

    // A note of 杭州丝绸纺织 picked into a payment, deleted on another computer and its number
    // taken by a note of 东莞精工五金: the save is refused with the row current, and the other
    // supplier's note is paid by nothing.
    void aNoteWhoseNumberIsTakenAgainIsNotPaid()
    {
        const QString today = dateText(QDate::currentDate());
        const documents::SaveResult note =
            store(purchasing::receivingNote())
                .add(receivingNote("RN-W9", "S002", 1, {line("W01", 1, 11.1)}, today));
        QVERIFY(note.saved());
        auto w = open(purchasing::payment());
        QVERIFY(w);
        pickSupplier(w.get(), QStringLiteral("杭州"));
        pickPayTypeAndAccount(w.get());
        msg::seam::onNextDialog([](QDialog *picker) {
            picker->findChild<QPushButton *>("CMD_ALL_SELECT")->click();
            picker->findChild<QPushButton *>("CMD_OK")->click();
        });
        w->findChild<QPushButton *>("CMD_Select")->click();
        Grid *fg = w->settlement()->grid();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString("RN-W9"));
        {
            sql::ScopedConnection other(session().currentDatabase);
            documents::DocumentStore notes(purchasing::receivingNote(), other.db());
            QVERIFY(!notes.remove(note.id));
            QVERIFY(notes.add(receivingNote("RN-W9", "S001", 1, {line("W01", 1, 11.1)}, today))
                        .saved());
        }
        msg::seam::reset();
        msg::seam::enable();
        fg->setCurrentCell(4, SettlementGrid::Settled);
        QVERIFY(!w->save());
        QCOMPARE(msg::seam::lastText(), QString("提示:第1行的单据RN-W9已经被删除,不能保存."));
        QCOMPARE(fg->row(), 1);
        QCOMPARE(fg->col(), int(SettlementGrid::DocumentNo));
        QCOMPARE(
            value("SELECT COUNT(*) FROM T002_PaymentB WHERE ReceivingNoteB_No = 'RN-W9'").toInt(),
            0);
        QSqlQuery open =
            sql::callProcedure(sql::mainConnection(), "P020_PO_List",
                               {QDate::currentDate(), QDate::currentDate(), "S001", ""});
        bool listed = false;
        while (open.next()) {
            if (open.value("PO_NO").toString() == QLatin1String("RN-W9")) {
                listed = true;
                QCOMPARE(open.value("PO_PAYED").toDouble(), 0.0);
            }
        }
        QVERIFY(listed);
    }

    // The header's 应付金额 and 实付金额 are stored as the sums of the lines saved: a box typed
    // over and a line changed after the sums were shown store no other header.
    void headerSumsFollowTheLinesSaved()
    {
        // The notes the rows settle: a save names only documents that are there, each as the
        // picker read it.
        QStringList picked;
        for (const char *number : {"RN-1", "RN-2"}) {
            const documents::SaveResult note =
                store(purchasing::receivingNote())
                    .add(receivingNote(QString::fromLatin1(number), "S002", 1,
                                       {line("W01", 100, 10)}));
            QVERIFY(note.saved());
            picked.append(QStringLiteral("T002_ReceivingNoteA:%1").arg(note.id));
        }
        auto w = open(purchasing::payment());
        QVERIFY(w);
        pickSupplier(w.get(), QStringLiteral("杭州"));
        pickPayTypeAndAccount(w.get());
        Grid *fg = w->settlement()->grid();
        for (int r : {1, 2}) {
            fg->setTextMatrix(r, SettlementGrid::Source, picked.at(r - 1));
            fg->setTextMatrix(r, SettlementGrid::DocumentNo, QString("RN-%1").arg(r));
            fg->setTextMatrix(r, SettlementGrid::Total, "1000.00");
        }
        enter(fg, 1, SettlementGrid::Settled, "200");
        enter(fg, 1, SettlementGrid::Discount, "100");
        enter(fg, 2, SettlementGrid::Settled, "300");
        enter(fg, 2, SettlementGrid::Discount, "100");
        QCOMPARE(boxText(w.get(), "T_PaymentA_DPay"), QString("500.00"));
        // Row 1's actual payment changed, then both sums typed over.
        enter(fg, 1, SettlementGrid::Actual, "150");
        QCOMPARE(boxText(w.get(), "T_PaymentA_DPay"), QString("450.00"));
        fg->commitEditing();
        for (const char *name : {"T_PaymentA_APay", "T_PaymentA_DPay"}) {
            auto *box = w->findChild<QLineEdit *>(QLatin1String(name));
            box->setFocus();
            box->selectAll();
            testui::typeText(box, "5");
            QCOMPARE(box->text(), QString("5"));
        }
        msg::seam::reset();
        msg::seam::enable();
        QVERIFY(w->save());
        const QString saved = w->documentNumber();
        QCOMPARE(value("SELECT PaymentA_APay FROM T002_PaymentA WHERE PaymentA_No = ?", {saved})
                     .toDouble(),
                 500.0);
        QCOMPARE(value("SELECT PaymentA_DPay FROM T002_PaymentA WHERE PaymentA_No = ?", {saved})
                     .toDouble(),
                 450.0);
        QCOMPARE(
            value("SELECT SUM(PaymentB_DPay) FROM T002_PaymentB WHERE PaymentB_No = ?", {saved})
                .toDouble(),
            450.0);
    }

    // 修改 a payment, 删行 its line, 选择收货单: the note is offered as open before this payment
    // (its own 200 not counted as paid), and saved again the note is settled in full.
    void aChangedPaymentPicksWhatWasOpenBeforeIt()
    {
        const QString today = dateText(QDate::currentDate());
        QVERIFY(store(purchasing::receivingNote())
                    .add(receivingNote("RN-W5", "S002", 1, {line("W01", 2, 118.7)}, today))
                    .saved());
        documents::DocumentDraft payment;
        payment.header = {{"PaymentA_No", "PM-W5"},
                          {"PaymentA_Date", today},
                          {"Supplier_NO", "S002"},
                          {"PayType_ID", 2},
                          {"Account_ID", 2}};
        documents::DocumentLine settled;
        settled.gridRow = 1;
        settled.sourceNo = "RN-W5";
        settled.values = {{"PaymentB_Money", 237.4},  {"PaymentB_Payed", 0},
                          {"PaymentB_unPay", 237.4},  {"PaymentB_APay", 200},
                          {"PaymentB_Discount", 100}, {"PaymentB_DPay", 200}};
        payment.lines = {pickedNow(purchasing::payment(), settled)};
        const documents::SaveResult paid = store(purchasing::payment()).add(payment);
        QVERIFY(paid.saved());

        DocumentEditWindow w(purchasing::payment());
        w.setCmd(QStringLiteral("EDIT"));
        w.setRsId(paid.id);
        QVERIFY(w.load());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Grid *fg = w.settlement()->grid();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Settled), QString("200.00"));
        fg->setCurrentCell(1, SettlementGrid::Settled);
        w.findChild<QPushButton *>("CMD_REMOVEROW")->click();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::DocumentNo), QString());
        msg::seam::onNextDialog([](QDialog *picker) {
            auto *vsfg = picker->findChild<Grid *>("VSFG");
            QCOMPARE(vsfg->rows(), 2);
            QCOMPARE(vsfg->textMatrix(1, 2), QString("RN-W5"));
            QCOMPARE(vsfg->textMatrix(1, 4), QString("0.00"));
            QCOMPARE(vsfg->textMatrix(1, 5), QString("237.40"));
            picker->findChild<QPushButton *>("CMD_ALL_SELECT")->click();
            picker->findChild<QPushButton *>("CMD_OK")->click();
        });
        w.findChild<QPushButton *>("CMD_Select")->click();
        QCOMPARE(fg->textMatrix(1, SettlementGrid::Settled), QString("237.40"));
        QVERIFY(w.save());
        QCOMPARE(msg::seam::lastText(), QString("提示:记录修改成功!"));
        QCOMPARE(value("SELECT SUM(PaymentB_APay) FROM T002_PaymentB WHERE "
                       "ReceivingNoteB_No = 'RN-W5'")
                     .toDouble(),
                 237.4);
        // Nothing of the note is open any more.
        QSqlQuery open = sql::callProcedure(
            sql::mainConnection(), "P020_PO_List",
            {QDate::currentDate().addDays(-1), QDate::currentDate(), "S002", ""});
        while (open.next()) {
            QVERIFY(open.value("PO_NO").toString() != QLatin1String("RN-W5"));
        }
    }

    // A return copies returnable receiving-note lines: the returnable quantity, the source line
    // and the note's number; its save takes the goods out of stock.
    void returnCopiesReceivingNoteLines()
    {
        QVERIFY(store(purchasing::receivingNote())
                    .add(receivingNote("RN-W2", "S001", 1, {line("S02", 30, 3)},
                                       dateText(QDate::currentDate())))
                    .saved());
        auto w = open(purchasing::purchaseReturn());
        QVERIFY(w);
        w->findChild<QPushButton *>("CMD_Select")->click();
        QCOMPARE(msg::seam::lastText(), QString("提示：请先选择供应商!"));
        pickSupplier(w.get(), QStringLiteral("东莞"));
        msg::seam::onNextDialog([](QDialog *picker) {
            QCOMPARE(picker->objectName(), QString("F020_ReceivingNote_List"));
            QCOMPARE(picker->property("Get_FG_ROW").toString(), QString("1"));
            Grid *lines = picker->findChild<Grid *>("FG");
            QCOMPARE(lines->textMatrix(0, 12), QString("原  价"));
            QCOMPARE(lines->colWidthTwips(2), 1200);
            picker->findChild<QPushButton *>("CMD_ALL_SELECT")->click();
            picker->findChild<QPushButton *>("CMD_OK")->click();
        });
        w->findChild<QPushButton *>("CMD_Select")->click();
        Grid *fg = w->lineGrid();
        QCOMPARE(fg->textMatrix(1, 2), QString("S02"));
        QCOMPARE(fg->textMatrix(1, 6), QString("30"));
        QCOMPARE(fg->textMatrix(1, 11), QString("RN-W2"));
        const qint64 source = fg->textMatrix(1, 0).toLongLong();
        QVERIFY(source > 0);
        QCOMPARE(fg->textMatrix(2, 2), QString());

        const double stock = stockOf("S02");
        auto *type = w->findChild<QComboBox *>("C_PurchaseReturnA_Type");
        QCOMPARE(type->count(), 2);
        QVERIFY(!w->save());
        QCOMPARE(msg::seam::lastText(), QString("提示:仓库不能为空."));
        auto *storeBox = w->findChild<QLineEdit *>("T_Store_Name");
        storeBox->setFocus();
        testui::typeText(storeBox, QStringLiteral("成品"));
        QTest::keyClick(storeBox, Qt::Key_Return);
        QVERIFY(!w->save());
        QCOMPARE(msg::seam::lastText(), QString("提示:退款类型不能为空!"));
        type->setCurrentIndex(0);
        QVERIFY(w->save());
        QCOMPARE(stockOf("S02"), stock - 30);
        QCOMPARE(value("SELECT ReceivingNoteB_ID FROM T002_PurchaseReturnB WHERE "
                       "PurchaseReturnB_No = ?",
                       {w->documentNumber()})
                     .toLongLong(),
                 source);
        // Opened to change it: the refund type chosen again from its list.
        DocumentEditWindow again(purchasing::purchaseReturn());
        again.setCmd(QStringLiteral("EDIT"));
        again.setRsId(value("SELECT PurchaseReturnA_ID FROM T002_PurchaseReturnA WHERE "
                            "PurchaseReturnA_No = ?",
                            {w->documentNumber()}));
        QVERIFY(again.load());
        auto *stored = again.findChild<QComboBox *>("C_PurchaseReturnA_Type");
        QVERIFY(!stored->isEditable());
        QCOMPARE(stored->currentText(), QString("冲抵往来"));
        QCOMPARE(again.lineGrid()->textMatrix(1, 0), QString::number(source));
    }

    // The demonstration payment opened with 修改 shows in 备 注 the remark of each document it
    // settles, the receiving note's and the return's.
    void aStoredPaymentShowsTheSettledDocumentsRemarks()
    {
        DocumentListWindow *payments = openList("M002_PaymentA");
        selectNumber(payments, "PM-202403150001");
        onEditWindow([](DocumentEditWindow *w) {
            Grid *fg = w->settlement()->grid();
            QCOMPARE(fg->textMatrix(0, SettlementGrid::Remark), QString("备 注"));
            QStringList rows;
            for (int r = 1; r <= 3; ++r) {
                rows.append(fg->textMatrix(r, SettlementGrid::DocumentNo) + u'|' +
                            fg->textMatrix(r, SettlementGrid::Remark));
            }
            QCOMPARE(rows, QStringList({"RN-202402260001|扳手余40把下批到货",
                                        "RP-202403080001|规格不符", "|"}));
            w->reject();
        });
        press(payments, "M_EDIT");
    }

    // The demonstration payment deleted from its list clears the mark of the return it
    // settled; the prepayments' list shows every prepayment whatever its dates say, and has no
    // printed form to reprint: its toolbar has no 重打.
    void listWindows()
    {
        QCOMPARE(value("SELECT PurchaseReturnA_Off FROM T002_PurchaseReturnA WHERE "
                       "PurchaseReturnA_No = 'RP-202403080001'")
                     .toInt(),
                 1);
        DocumentListWindow *payments = openList("M002_PaymentA");
        selectNumber(payments, "PM-202403150001");
        msg::seam::setNextAnswer(msg::Yes);
        press(payments, "M_DEL");
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PaymentA WHERE PaymentA_No = 'PM-202403150001'")
                     .toInt(),
                 0);
        QCOMPARE(value("SELECT PurchaseReturnA_Off FROM T002_PurchaseReturnA WHERE "
                       "PurchaseReturnA_No = 'RP-202403080001'")
                     .toInt(),
                 0);

        DocumentListWindow *prepayments = openList("M002_PriorPayA", QDate::currentDate());
        QCOMPARE(prepayments->report()->recordCount(), 1);
        selectNumber(prepayments, "PP-202403200001");
        QStringList toolbar;
        for (QAction *a : testui::child<QWidget>(prepayments, "Tb_Top")->actions()) {
            toolbar.append(a->objectName());
        }
        QCOMPARE(toolbar.join(u' '), QString("M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW "
                                             "M_PRINT M_EXCEL M_SETREPORT M_EXIT"));
    }

    // The cash purchase's blank discount box writes 100 when adding.
    void cashPurchaseBlankDiscount()
    {
        auto w = open(purchasing::cashOrder());
        QVERIFY(w);
        QCOMPARE(boxText(w.get(), "T_CashOrderA_Discount"), QString("100"));
        w->findChild<QLineEdit *>("T_CashOrderA_Discount")->clear();
        pickSupplier(w.get(), QStringLiteral("杭州"));
        QVERIFY(w->save());
        QCOMPARE(value("SELECT CashOrderA_Discount FROM T002_CashOrderA WHERE CashOrderA_No = ?",
                       {w->documentNumber()})
                     .toDouble(),
                 100.0);
    }

    // The prepayment's amount shows two decimals once left; any other text is refused there
    // and at the save; the window closes after its save. Opened to change, the amount shows
    // as the plain number stored, and two decimals once left again.
    void prepaymentAmountBox()
    {
        auto w = open(purchasing::priorPay());
        QVERIFY(w);
        QVERIFY(!w->findChild<QPushButton *>("CMD_PRINT")->isVisible());
        QVERIFY(w->findChild<QPushButton *>("CMD_SAVES"));
        auto *amount = w->findChild<QLineEdit *>("T_PriorPayA_Pay");
        amount->setFocus();
        QTest::keyClicks(amount, "1500");
        w->findChild<QLineEdit *>("T_PriorPayA_Note")->setFocus();
        QCOMPARE(amount->text(), QString("1500.00"));
        for (const char *notANumber : {"15x", "inf", "1e3"}) {
            const qsizetype shown = msg::seam::shown().size();
            amount->setText(notANumber);
            amount->setFocus();
            w->findChild<QLineEdit *>("T_PriorPayA_Note")->setFocus();
            QTRY_COMPARE(msg::seam::shown().size(), shown + 1);
            QCOMPARE(msg::seam::lastText(), QString("出错提示！输入的预付金额必须要为数值型数据"));
            QCOMPARE(msg::seam::shown().last().title, QString("操作提示"));
        }
        amount->setText("1500");
        pickSupplier(w.get(), QStringLiteral("东莞"));
        auto *payType = w->findChild<QLineEdit *>("T_PayType_Name");
        payType->setFocus();
        testui::typeText(payType, QStringLiteral("现金"));
        QTest::keyClick(payType, Qt::Key_Return);
        QVERIFY(w->save());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(value("SELECT PriorPayA_Pay FROM T002_PriorPayA WHERE PriorPayA_No = ?",
                       {w->documentNumber()})
                     .toDouble(),
                 1500.0);
        QCOMPARE(value("SELECT Account_ID FROM T002_PriorPayA WHERE PriorPayA_No = ?",
                       {w->documentNumber()})
                     .toInt(),
                 0);

        auto changing =
            openEditWindow(purchasing::priorPay(),
                           value("SELECT PriorPayA_ID FROM T002_PriorPayA WHERE PriorPayA_No = ?",
                                 {w->documentNumber()})
                               .toLongLong());
        auto *stored = changing->findChild<QLineEdit *>("T_PriorPayA_Pay");
        QCOMPARE(stored->text(), QString("1500"));
        stored->setFocus();
        changing->findChild<QLineEdit *>("T_PriorPayA_Note")->setFocus();
        QCOMPARE(stored->text(), QString("1500.00"));
    }
};

NORLO_TEST(TestPaymentWindows)
#include "tst_paymentwindows.moc"
