#include "support/testmain.h"

#include "salesfixture.h"

#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/dates.h"
#include "platform/report/report.h"
#include "sales/waybillpage.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace salestest;
using testui::child;
using testui::click;

namespace {

QString waybillNo(int serial)
{
    return "QP-" + today() + QString::number(serial).rightJustified(4, u'0');
}

sales::WaybillPage *openWaybillPage(DocumentEditWindow *w)
{
    child<QTabWidget>(w, "STab")->setCurrentIndex(1);
    auto *page = w->findChild<sales::WaybillPage *>();
    if (!page) {
        qFatal("no waybill page");
    }
    return page;
}

// A style picked as a user picks it: part of its name typed, Enter.
void pickStyle(DocumentEditWindow *w)
{
    pick(w, "T_QP_Style", "标准");
}

// A client's full name, contact or telephone as the book keeps them.
QString clientValue(const QString &number, const char *column)
{
    return value(QString("SELECT %1 FROM T001_Client WHERE Client_NO = ?").arg(column), {number})
        .toString();
}

int waybills()
{
    return value("SELECT COUNT(*) FROM T021_QuickPrintA").toInt();
}

} // namespace

// The express-waybill page of the sales order and sales bill windows, driven as a user does.
class TestWaybillPage : public QObject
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

    // In a new order: the page proposes the picked client and the company, its checks refuse
    // in order with the focus on the box, a typed style is refused, the saved row holds the
    // page's texts, the preview fetches the saved row whatever the page shows since, and the
    // document's own number and saved state stay as they were.
    void anOrderWaybillCheckedSavedAndPreviewed()
    {
        DocumentListWindow *orders = openList("M003_SalesOrder");
        QString orderNo;
        onEditWindow([&](DocumentEditWindow *w) {
            orderNo = w->documentNumber();
            pick(w, "T_Client_Name", "新世纪");
            QCOMPARE(w->partnerNo(), QString("C003"));
            const QString recipient = clientValue("C003", "Client_FullName");
            const QString contact = clientValue("C003", "Client_Contact");
            QVERIFY(!recipient.isEmpty() && !contact.isEmpty());
            sales::WaybillPage *page = openWaybillPage(w);
            QCOMPARE(text(w, "T_DanHao"), waybillNo(1));
            QVERIFY(child<QLineEdit>(w, "T_DanHao")->isReadOnly());
            QCOMPARE(text(w, "T_RecFile_Company"), recipient);
            QCOMPARE(text(w, "T_RecFile_Name"), contact);
            QCOMPARE(text(w, "T_SetFile_Company"),
                     value("SELECT Company_CN_Name FROM T001_Company").toString());
            QCOMPARE(text(w, "T_SetFile_Name"), session().currentUserName);
            QVERIFY(!child<QPushButton>(w, "CMD_QP_PREVIEW")->isEnabled());

            struct Refused
            {
                const char *box;
                const char *typed;
                const char *message;
            };
            // Each row types over one box of a page that passes otherwise.
            const Refused refusals[] = {
                {"T_RecFile_Company", "", "提示:请先填写完整收件人信息!"},
                {"T_RecFile_Name", " ", "提示:请先填写完整收件人信息!"},
                {"T_SetFile_Company", "", "提示:请先填写完整寄件人信息!"},
                {"T_Price", "两件", "提示:件数必须为有效的数值型数据!"},
                {"T_QP_Style", "", "提示:请先选择你要打印的速递单样式!"},
                // A name typed is no pick, even the name of a style.
                {"T_QP_Style", "标准快递单", "提示:请从列表中选择速递单样式,不能直接输入样式名称!"},
            };
            for (const Refused &r : refusals) {
                pickStyle(w);
                auto *box = child<QLineEdit>(w, r.box);
                const QString before = box->text();
                testui::replaceText(box, r.typed);
                click(w, "CMD_QP_SAVE");
                QCOMPARE(messages(), QStringList({QString("提示|") + r.message}));
                QCOMPARE(QApplication::focusWidget(), box);
                box->setText(before);
            }
            QCOMPARE(waybills(), 0);

            testui::replaceText(child<QLineEdit>(w, "T_SentCont"), "样品");
            testui::replaceText(child<QLineEdit>(w, "T_Price"), "2.5");
            pickStyle(w);
            click(w, "CMD_QP_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            QCOMPARE(value("SELECT QP_DanHao || '|' || QP_RecFile_Company || '|' || "
                           "QP_RecFile_Name || '|' || QP_SentCont || '|' || QP_Price "
                           "FROM T021_QuickPrintA WHERE QP_ID = ?",
                           {page->waybillId()})
                         .toString(),
                     waybillNo(1) + '|' + recipient + '|' + contact + "|样品|2.5");
            QVERIFY(!child<QPushButton>(w, "CMD_QP_SAVE")->isEnabled());
            QCOMPARE(w->documentNumber(), orderNo);
            QVERIFY(!w->isSaved());
            QCOMPARE(w->recordId(), qint64(0));

            // The preview reads the stored waybill, not the boxes typed over since.
            testui::replaceText(child<QLineEdit>(w, "T_RecFile_Name"), "别人");
            msg::seam::onNextDialog([page, contact](QDialog *d) {
                QCOMPARE(d->objectName(), QString("F_ReportPreview"));
                auto *r = page->findChild<report::Report *>();
                QVERIFY(r);
                QCOMPARE(r->recordCount(), 1);
                QCOMPARE(r->value(0, r->fieldIndex("QP_RecFile_Name")).toString(), contact);
            });
            click(w, "CMD_QP_PREVIEW");

            // The next waybill: emptied and proposed afresh under the next number.
            click(w, "CMD_QP_ADD");
            QCOMPARE(text(w, "T_DanHao"), waybillNo(2));
            QCOMPARE(text(w, "T_RecFile_Name"), contact);
            QCOMPARE(text(w, "T_QP_Style"), QString());
            QVERIFY(child<QPushButton>(w, "CMD_QP_SAVE")->isEnabled());
        });
        press(orders, "M_ADD");
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesOrderA WHERE SalesOrderA_No = ?", {orderNo})
                     .toInt(),
                 0);
        QCOMPARE(waybills(), 1);
    }

    // A stored bill opened for change proposes its client; a waybill saved by another window
    // after this page was filled takes the proposed number, so this one saves under the next;
    // the waybill prints on the shipped style; the bill keeps its number and rows.
    void aBillWaybillTakesTheNextFreeNumberAndPrints()
    {
        const QString billNo = "SB-202405060001";
        goodsrows::addGoods("T1", 6, 10);
        goodsrows::addOpeningStock("T1", 50, 1, 6);
        QVERIFY(
            store(sales::salesBill()).add(bill(billNo, "C001", 1, {line("T1", 2, 10)})).saved());
        const QString company = clientValue("C001", "Client_FullName");
        const QString contact = clientValue("C001", "Client_Contact");
        const QString billBefore =
            value("SELECT SalesBillA_No || SalesBillA_Total || Upd_Date FROM T003_SalesBillA "
                  "WHERE SalesBillA_No = ?",
                  {billNo})
                .toString();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("waybill.pdf");
        DocumentListWindow *bills = openList("M003_SalesBill");
        selectNumber(bills, billNo);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QTabWidget>(w, "STab")->tabText(1), QString("快递单管理"));
            sales::WaybillPage *page = openWaybillPage(w);
            QCOMPARE(text(w, "T_RecFile_Company"), company);
            QCOMPARE(text(w, "T_DanHao"), waybillNo(1));
            // Another operator's waybill under the number this page proposed.
            sql::exec(sql::mainConnection(),
                      "INSERT INTO T021_QuickPrintA (QP_ID, QP_DanHao) VALUES (7, ?)",
                      {waybillNo(1)});
            testui::replaceText(child<QLineEdit>(w, "T_SentCont"), "路由器");
            pickStyle(w);
            click(w, "CMD_QP_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            QCOMPARE(page->waybillId(), qint64(8));
            QCOMPARE(text(w, "T_DanHao"), waybillNo(2));
            QVERIFY(page->exportPdf(pdf));
            QCOMPARE(w->documentNumber(), billNo);
        });
        press(bills, "M_EDIT");
        QCOMPARE(value("SELECT COUNT(DISTINCT QP_DanHao) FROM T021_QuickPrintA").toInt(), 2);
        QCOMPARE(value("SELECT SalesBillA_No || SalesBillA_Total || Upd_Date FROM "
                       "T003_SalesBillA WHERE SalesBillA_No = ?",
                       {billNo})
                     .toString(),
                 billBefore);
        const QString printed = pdfText(pdf).remove(u' ');
        for (const QString &expected :
             {waybillNo(2), company, contact, QString("路由器"),
              value("SELECT Company_CN_Name FROM T001_Company").toString()}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected + "\n" + printed));
        }
    }

    // Closing with waybill input not saved asks; No keeps the window and what was typed.
    void closingWithUnsavedWaybillInputAsks()
    {
        DocumentListWindow *orders = openList("M003_SalesOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            openWaybillPage(w);
            // Proposals alone are no input: nothing is asked for them.
            testui::replaceText(child<QLineEdit>(w, "T_SentCont"), "合同");
            msg::seam::setNextAnswer(msg::No);
            click(w, "CMD_QP_CANCEL");
            QCOMPARE(messages(), QStringList({"提示|提示:快递单还没有保存,关闭窗口将丢失录入的"
                                              "快递单内容.确定要关闭吗?"}));
            QVERIFY(w->isVisible());
            QCOMPARE(text(w, "T_SentCont"), QString("合同"));
            msg::seam::setNextAnswer(msg::Yes);
            click(w, "CMD_QP_CANCEL");
            QCOMPARE(messages().size(), 1);
            QVERIFY(!w->isVisible());
        });
        press(orders, "M_ADD");
        QCOMPARE(waybills(), 0);

        // A window whose page was only looked at closes without a question.
        onEditWindow([&](DocumentEditWindow *w) {
            openWaybillPage(w);
            click(w, "CMD_QP_CANCEL");
            QVERIFY(!w->isVisible());
        });
        press(orders, "M_ADD");
        QCOMPARE(messages(), QStringList());
    }

    // The style list, highest sort key first, and its one button leaving the window for the
    // express-report window; the recipient list's 置  空 closing it with the recipient kept;
    // the sender list's buttons doing nothing.
    void theDropDownsAndTheirButtons()
    {
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T021_QuickPrintB (QP_Report_Lei, QP_Report_FilesPath, "
                  "QP_Report_IsUpdate) VALUES ('旧样式', '/Report/R021_QuickPrint.grf', 0), "
                  "('无序样式', '/Report/R021_QuickPrint.grf', NULL), "
                  "('新样式', '/Report/R021_QuickPrint.grf', 5)");
        const int billsBefore = value("SELECT COUNT(*) FROM T003_SalesBillA").toInt();
        DocumentListWindow *bills = openList("M003_SalesBill");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Client_Name", "新世纪");
            openWaybillPage(w);
            const QString recipient = text(w, "T_RecFile_Company");
            const QString sender = text(w, "T_SetFile_Name");
            QVERIFY(!recipient.isEmpty() && !sender.isEmpty());

            click(w, "CMD_QP_Style");
            Grid *styles = child<Grid>(w, "FG_QP");
            QStringList names;
            for (int row = 1; row < styles->rows(); ++row) {
                names.append(styles->textMatrix(row, 1));
            }
            QCOMPARE(names, QStringList({"新样式", "标准快递单", "旧样式", "无序样式"}));
            const QList<QLabel *> labels = w->findChildren<QLabel *>();
            const auto styleLabel = std::find_if(labels.begin(), labels.end(), [w](QLabel *l) {
                return l->buddy() == child<QLineEdit>(w, "T_QP_Style");
            });
            QVERIFY(styleLabel != labels.end());
            QCOMPARE((*styleLabel)->text(), QString("打印格式："));
            QCOMPARE(child<QPushButton>(w, "CMD_QP_ReportSeting")->text(),
                     QString("新  增 快 递 单 格 式"));
            QVERIFY(!child<QPushButton>(w, "CMD_QP_Clear")->isVisibleTo(w));
            click(w, "CMD_QP_Style");

            click(w, "CMD_QP_Client");
            QVERIFY(child<QWidget>(w, "P_QP_Client")->isVisible());
            click(w, "FG_QP_CMDCANCEL");
            QVERIFY(!child<QWidget>(w, "P_QP_Client")->isVisible());
            QCOMPARE(text(w, "T_RecFile_Company"), recipient);
            // The client stays the one proposed: the next fill proposes it again.
            child<QTabWidget>(w, "STab")->setCurrentIndex(0);
            openWaybillPage(w);
            QCOMPARE(text(w, "T_RecFile_Company"), recipient);

            click(w, "CMD_QP_Employee");
            click(w, "MyButton1");
            click(w, "MyButton2");
            QVERIFY(child<QWidget>(w, "P_QP_Employee")->isVisible());
            QCOMPARE(text(w, "T_SetFile_Name"), sender);
            click(w, "CMD_QP_Employee");

            click(w, "CMD_QP_Style");
            click(w, "CMD_QP_ReportSeting");
            QVERIFY(!w->isVisible());
        });
        press(bills, "M_ADD");
        QCOMPARE(messages(), QStringList());
        QVERIFY(windows::findOpen("F020_ReportAdd"));
        QCOMPARE(value("SELECT COUNT(*) FROM T003_SalesBillA").toInt(), billsBefore);
    }

    // A stored return or receipt opened for change proposes no recipient: the page waits for
    // a client picked in the window. Their recipient list's buttons do nothing.
    void theReturnAndTheReceiptProposeOnlyAClientPicked_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::newRow("return") << true;
        QTest::newRow("receipt") << false;
    }
    void theReturnAndTheReceiptProposeOnlyAClientPicked()
    {
        QFETCH(bool, isReturn);
        const QString day = dateText(QDate::currentDate());
        documents::DocumentDraft d;
        QString number;
        if (isReturn) {
            number = "SRT-" + today() + "0001";
            d.header = {{"SalesReturnA_No", number},
                        {"SalesReturnA_Date", day},
                        {"Client_NO", "C003"},
                        {"Store_ID", 1},
                        {"SalesReturnA_Discount", 100},
                        {"SalesReturnA_Type", "冲抵往来"},
                        {"PayType_ID", 1},
                        {"Account_ID", 2}};
        } else {
            number = "SRE-" + today() + "0001";
            d.header = {{"SalesReceiveA_No", number},
                        {"SalesReceiveA_Date", day},
                        {"Client_NO", "C003"},
                        {"PayType_ID", 2},
                        {"Account_ID", 2},
                        {"SalesReceiveA_Gether", "0"},
                        {"SalesReceiveA_Actual", "0"}};
        }
        QVERIFY(store(isReturn ? sales::salesReturn() : sales::salesReceive()).add(d).saved());
        DocumentListWindow *list = openList(isReturn ? "M003_SalesReturn" : "M003_SalesReceive");
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(w->partnerNo(), QString("C003"));
            openWaybillPage(w);
            for (const char *box :
                 {"T_RecFile_Company", "T_RecFile_Name", "T_RecFile_Tel", "T_RecFile_Address"}) {
                QCOMPARE(text(w, box), QString());
            }
            click(w, "CMD_QP_Client");
            click(w, "FG_QP_CMDADD");
            click(w, "FG_QP_CMDCANCEL");
            QVERIFY(child<QWidget>(w, "P_QP_Client")->isVisible());
            click(w, "CMD_QP_Client");
            child<QTabWidget>(w, "STab")->setCurrentIndex(0);
            pick(w, "T_Client_Name", "华强");
            openWaybillPage(w);
            QCOMPARE(text(w, "T_RecFile_Company"), clientValue("C001", "Client_FullName"));
            w->reject();
        });
        press(list, "M_EDIT");
        QCOMPARE(messages(), QStringList());
    }
};

NORLO_TEST(TestWaybillPage)
#include "tst_waybillpage.moc"
