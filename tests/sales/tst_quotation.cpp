#include "support/testmain.h"

#include "salesfixture.h"

#include "core/documents/printedform.h"
#include "platform/dates.h"
#include "sales/quotation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace salestest;
using testui::child;
using testui::click;

namespace {

// The first send type picked as its box offers it: any key typed there lists every send type
// with the focus in the list, where Enter picks the current row, the first.
void pickFirstSendType(QWidget *w)
{
    auto *box = child<QLineEdit>(w, "T_SendType_Name");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "FG_SendType"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

// The quotation window driven as a user drives it: its document page, its two history pages,
// its print remarks and its printed form.
class TestQuotation : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        goodsrows::addGoods("T1", 6, 10);
        goodsrows::addOpeningStock("T1", 50, 1, 6);
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // A quotation typed in and saved (the client's name and the send type's name kept, the
    // save stamp a date, no price memory written), found by the history page on the next
    // change of page, its remarks changed on the settings page, then printed with them.
    void aQuotationThroughItsPagesAndPrinted()
    {
        const QString number = "QT-" + today() + "0001";
        const QString sendType =
            value("SELECT SendType_Name FROM T001_SendType ORDER BY SendType_ID").toString();
        QVERIFY(!sendType.isEmpty());
        const int memory = value("SELECT COUNT(*) FROM T003_SalesClientDanjia").toInt();
        DocumentListWindow *list = openList("M003_Quotation");
        onEditWindow([&](DocumentEditWindow *w) {
            auto *tabs = child<QTabWidget>(w, "STab");
            QCOMPARE(tabs->count(), 5);
            QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2),
                                  tabs->tabText(3), tabs->tabText(4)}),
                     QStringList(
                         {"客户报价单", "客户历史报价", "客户历史交易", "属性设定", "报表设置"}));
            QCOMPARE(text(w, "T_QuotationA_No"), number);
            // Send time and validity start as today.
            QCOMPARE(text(w, "D_QuotationA_Time"), dateText(QDate::currentDate()));
            QCOMPARE(text(w, "D_QuotationA_Daily"), dateText(QDate::currentDate()));
            // The send type is required.
            pick(w, "T_Client_Name", "新世纪");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:发货方式不能为空."}));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("T_SendType_Name"));
            pickFirstSendType(w);
            QCOMPARE(text(w, "T_SendType_Name"), sendType);
            typeLine(w, 1, "T1", "3", "含运费");
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));

            // Any change of page searches both history pages again.
            tabs->setCurrentIndex(4);
            auto *history = child<Grid>(w, "HistoryFG");
            QCOMPARE(history->rows(), 2);
            QCOMPARE(history->textMatrix(1, 1), number);
            QCOMPARE(text(w, "T_SumQty(1)"), QString("1"));
            QCOMPARE(child<Grid>(w, "ListFG1")->rows(), 1); // a quotation is no dealing

            // A double-click on a quotation found previews that quotation.
            msg::seam::onNextDialog(
                [](QDialog *d) { QCOMPARE(d->objectName(), QString("F_ReportPreview")); });
            testui::doubleClickCell(history, 1, 1);

            tabs->setCurrentIndex(3);
            testui::replaceText(child<QLineEdit>(w, "Text1"), "  报价含税含运费  ");
            testui::replaceText(child<QLineEdit>(w, "Text4"), "有效期三十天");
            click(w, "CMD_EDIT2");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(
            value("SELECT Client_NO || '|' || Client_Name || '|' || QuotationA_SendType || "
                  "'|' || QuotationA_CHECK FROM T003_QuotationA WHERE QuotationA_No = ?",
                  {number})
                .toString(),
            "C003|" +
                value("SELECT Client_Name FROM T001_Client WHERE Client_NO = 'C003'").toString() +
                '|' + sendType + "|0");
        QCOMPARE(value("SELECT Upd_Date FROM T003_QuotationA WHERE QuotationA_No = ?", {number})
                     .toDate(),
                 QDate::currentDate());
        QCOMPARE(
            value("SELECT QuotationB_Qty FROM T003_QuotationB WHERE QuotationB_No = ?", {number})
                .toDouble(),
            3.0);
        QCOMPARE(
            value("SELECT QuotationB_Remark FROM T003_QuotationB WHERE QuotationB_No = ?", {number})
                .toString(),
            QString("含运费"));
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesClientDanjia").toInt(), memory);
        QCOMPARE(value("SELECT Company_Text1 FROM T001_Company").toString(),
                 QString("报价含税含运费"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("quotation.pdf");
        {
            QWidget window;
            documents::PrintedForm form(sales::quotation(), number, &window);
            QVERIFY(form.exportPdf(pdf));
        }
        QCOMPARE(messages(), QStringList());
        const QString printed = pdfText(pdf).remove(u' ');
        for (const QString &expected :
             {number, QString("报价含税含运费"), QString("有效期三十天"), QString("含运费"),
              value("SELECT Company_CN_Name FROM T001_Company").toString()}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected + "\n" + printed));
        }
    }

    // Picking a client addresses the quotation to the client's contact, by Enter in the box as
    // by a double-click in the list; the box stays free to change and the quotation keeps what
    // it shows. The form is the customer quotation, 录入 or 修改, without 删行.
    void theReceiverIsThePickedClientsContact()
    {
        const QString number = "QT-" + today() + "0001";
        DocumentListWindow *list = openList("M003_Quotation");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("客户报价单录入"));
            QVERIFY(!w->findChild<QPushButton *>("CMD_REMOVEROW"));
            pick(w, "T_Client_Name", "新世纪");
            QCOMPARE(text(w, "T_Receive"), QString("孙丽"));
            click(w, "CMD_Client");
            Grid *clients = child<Grid>(w, "FG_Client");
            int row = 1;
            while (row < clients->rows() && clients->textMatrix(row, 2) != "蓉城商贸") {
                ++row;
            }
            QVERIFY(row < clients->rows());
            testui::doubleClickCell(clients, row, 2);
            QCOMPARE(text(w, "T_Client_Name"), QString("蓉城商贸"));
            QCOMPARE(text(w, "T_Receive"), QString("周强"));
            testui::replaceText(child<QLineEdit>(w, "T_Receive"), "周经理");
            pickFirstSendType(w);
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT Client_NO || '|' || QuotationA_Receiver FROM T003_QuotationA "
                       "WHERE QuotationA_No = ?",
                       {number})
                     .toString(),
                 QString("C004|周经理"));
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("客户报价单修改"));
            QCOMPARE(text(w, "T_Receive"), QString("周经理"));
            w->reject();
        });
        press(list, "M_EDIT");
        QVERIFY(messages().isEmpty());
    }

    // The history pages show every column centred, numbers and dates too, in rows 360 twips
    // high: 24 pixels at 96 dpi, the caption row included.
    void theHistoryGridsCentreEveryColumnInRowsOf24Pixels()
    {
        QVERIFY(
            store(sales::salesBill())
                .add(bill("SB-H1", "C003", 1, {line("T1", 2, 10)}, dateText(QDate::currentDate())))
                .saved());
        auto w = openEditWindow(sales::quotation());
        pick(w.get(), "T_Client_Name", "新世纪");
        pickFirstSendType(w.get());
        typeLine(w.get(), 1, "T1", "3");
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        child<QTabWidget>(w.get(), "STab")->setCurrentIndex(1);
        struct Page
        {
            const char *grid;
            int cols;
        };
        for (const Page page : {Page{"HistoryFG", 10}, Page{"ListFG1", 11}}) {
            auto *grid = child<Grid>(w.get(), page.grid);
            QCOMPARE(grid->rows(), 2);
            QCOMPARE(grid->cols(), page.cols);
            for (int c = 0; c < page.cols; ++c) {
                const QModelIndex at = grid->model()->index(0, c);
                QCOMPARE(at.data(Qt::TextAlignmentRole).toInt(),
                         int(Qt::AlignHCenter | Qt::AlignVCenter));
            }
            QCOMPARE(grid->horizontalHeader()->height(), 24);
            QCOMPARE(grid->rowHeight(0), 24);
        }
        QCOMPARE(child<Grid>(w.get(), "ListFG1")->textMatrix(1, 10), QString("20.00"));
    }

    // The send types have no menu item: their quick add and clear are offered to an operator
    // holding every right of the menu, and the clear empties the box.
    void sendTypeQuickAddOffered()
    {
        const QString sendType =
            value("SELECT SendType_Name FROM T001_SendType ORDER BY SendType_ID").toString();
        DocumentListWindow *list = openList("M003_Quotation");
        onEditWindow([&](DocumentEditWindow *w) {
            click(w, "CMD_SendType");
            QVERIFY(child<QWidget>(w, "P_SendType")->isVisible());
            QVERIFY(child<QPushButton>(w, "Cmd_SendType_Add")->isEnabled());
            QTest::keyClick(child<QWidget>(w, "FG_SendType"), Qt::Key_Return);
            QCOMPARE(text(w, "T_SendType_Name"), sendType);
            click(w, "CMD_SendType");
            click(w, "Cmd_SendType_Clear");
            QCOMPARE(text(w, "T_SendType_Name"), QString());
            w->reject();
        });
        press(list, "M_ADD");
    }

    // The print remarks belong to the company profile: an operator without its change right
    // is refused, and the stored remarks stay.
    void printRemarksRefusedWithoutTheCompanyRight()
    {
        const QString before = value("SELECT Company_Text1 FROM T001_Company").toString();
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_Right SET right_str = '110111111' WHERE user_id = ? AND "
                  "Menu_id = 'M001_Company'",
                  {session().currentUserId});
        DocumentListWindow *list = openList("M003_Quotation");
        onEditWindow([&](DocumentEditWindow *w) {
            child<QTabWidget>(w, "STab")->setCurrentIndex(3);
            testui::replaceText(child<QLineEdit>(w, "Text1"), "无权修改的备注");
            click(w, "CMD_EDIT2");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:你没有修改公司资料的权限,不能修改报价单备注!"}));
            w->reject();
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT Company_Text1 FROM T001_Company").toString(), before);
    }
};

NORLO_TEST(TestQuotation)
#include "tst_quotation.moc"
