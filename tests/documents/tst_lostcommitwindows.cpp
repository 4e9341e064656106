#include "support/testmain.h"

#include "support/documentfixture.h"
#include "support/documentui.h"
#include "support/stallingproxy.h"
#include "support/testengine.h"

#include "core/frames/listwindow.h"
#include "platform/ini.h"
#include "platform/sql/serverwait.h"
#include "purchasing/purchasing.h"
#include "reports/reports.h"
#include "sales/sales.h"
#include "warehouse/warehouse.h"

#include <QAbstractButton>

using namespace documentui;
using testserver::StallingProxy;
using testui::child;
using testui::click;

namespace {

constexpr int AnswerSeconds = 1;

void registerDocumentWindows()
{
    purchasing::registerWindows();
    sales::registerWindows();
    warehouse::registerWindows();
    reports::registerWindows();
}

// A bill of three S01 to 新世纪 from 成品仓, typed as the clerk types it.
void fillBill(DocumentEditWindow *w)
{
    pick(w, "T_Client_Name", "新世纪");
    pick(w, "T_Store_Name", "成品");
    typeLine(w, 1, "S01", "3");
}

int count(const QString &statement, const QVariantList &params = {})
{
    return value(statement, params).toInt();
}

} // namespace

// A save whose answer is lost, as the clerk meets it: the window says "saved" and stands as
// after a save when the server committed it, "nothing written" when it did not (and the next
// save saves once), and when the server cannot be asked, that the save may have been made, with
// no save left in the window that could make it twice. The book's connection runs through a
// proxy that loses the answer to the save's COMMIT and holds the connection, as a cut network
// does, until the answer bound. Server runs only.
class TestLostCommitWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<DocumentFixture> f;
    std::unique_ptr<StallingProxy> proxy;

    QString lost() const
    {
        return QStringLiteral("\n数据库服务器 127.0.0.1:%1 在 1 秒内没有应答").arg(proxy->port());
    }

private slots:
    void init()
    {
        if (!testengine::onServer()) {
            QSKIP("a commit of the embedded engine is answered by its file");
        }
        f = std::make_unique<DocumentFixture>(registerDocumentWindows);
        writeIniValue("Server", "AnswerSeconds", QString::number(AnswerSeconds), iniPath());
        sql::readServerBounds();
        proxy = StallingProxy::inFrontOf(sql::mainConnection());
        QVERIFY(proxy);
        QCOMPARE(value("SELECT 1").toInt(), 1);
    }
    void cleanup()
    {
        if (proxy) {
            proxy->release();
        }
        QCoreApplication::processEvents();
        f.reset();
        proxy.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
        sql::readServerBounds();
    }

    // The transfer the network lost the answer of: committed, so the window says so, shows the
    // document saved and the list lists it; the stock moved once.
    void aTransferWhoseAnswerIsLostIsSavedOnce()
    {
        const QString number = "STR-" + today() + "0001";
        const int before = count("SELECT COUNT(*) FROM T004_StoreTransferA");
        DocumentListWindow *list = openList("M004_StoreTransfer", QDate::currentDate());
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_StoreTransferA_Out", "成品");
            pick(w, "T_StoreTransferA_Entry", "门市");
            typeLine(w, 1, "S01", "2");
            proxy->arm(StallingProxy::Loss::AnswerLost, StallingProxy::Then::Stall);
            click(w, "CMD_SAVE");
            QVERIFY(proxy->fired());
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            // As after any save: saved once, not to be saved again.
            QVERIFY(!child<QAbstractButton>(w, "CMD_SAVE")->isEnabled());
        });
        press(list, "M_ADD");
        QCOMPARE(count("SELECT COUNT(*) FROM T004_StoreTransferA"), before + 1);
        QCOMPARE(count("SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_No = ?", {number}), 2);
        selectNumber(list, number);
    }

    // The server cannot be asked (the network stays cut): the window says the bill may be saved
    // and is to be looked for in the list, and offers no save that could make it twice.
    void aBillWhoseOutcomeCannotBeToldIsNotSavedAgain()
    {
        const int before = count("SELECT COUNT(*) FROM T003_SalesBillA");
        DocumentListWindow *list = openList("M003_SalesBill", QDate::currentDate());
        onEditWindow([&](DocumentEditWindow *w) {
            fillBill(w);
            proxy->arm(StallingProxy::Loss::AnswerLost, StallingProxy::Then::Stall, true);
            click(w, "Cmd_Save");
            QCOMPARE(
                messages(),
                QStringList({"提示|提示:不能确定是否已经保存。与数据库服务器的连接在提交时断开, "
                             "之后也没能连上服务器查明: 这次操作可能已经完成. 请先在列表中查看 "
                             "(刷新列表), 确认没有完成后再重新操作." +
                             lost()}));
            QVERIFY(!child<QAbstractButton>(w, "Cmd_Save")->isEnabled());
            proxy->release();
            QCoreApplication::processEvents();
            QVERIFY(!w->save());
            QCOMPARE(messages(), QStringList());
        });
        press(list, "M_ADD");
        QCOMPARE(count("SELECT COUNT(*) FROM T003_SalesBillA"), before + 1);
    }

    // The COMMIT itself lost: nothing written, said so, and the next save saves once.
    void aBillWhoseCommitIsLostIsNotSavedAndIsSavedOnceNext()
    {
        const int before = count("SELECT COUNT(*) FROM T003_SalesBillA");
        DocumentListWindow *list = openList("M003_SalesBill", QDate::currentDate());
        onEditWindow([&](DocumentEditWindow *w) {
            fillBill(w);
            proxy->arm(StallingProxy::Loss::CommitLost, StallingProxy::Then::Stall);
            click(w, "Cmd_Save");
            QCOMPARE(
                messages(),
                QStringList({"提示|提示:保存失败,没有写入任何内容。与数据库服务器的连接已断开, "
                             "这次操作没有完成. 下一次操作会自动重新连接: 请再试一次." +
                             lost()}));
            QCOMPARE(count("SELECT COUNT(*) FROM T003_SalesBillA"), before);
            QCoreApplication::processEvents(); // the action ends: the next one reconnects
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(count("SELECT COUNT(*) FROM T003_SalesBillA"), before + 1);
    }

    // An audit or an unaudit whose outcome cannot be told says which of them may have been
    // made, and that the list tells whether it was.
    void anAuditWhoseOutcomeCannotBeToldSaysWhich_data()
    {
        QTest::addColumn<bool>("auditing");
        QTest::newRow("审核") << true;
        QTest::newRow("反审") << false;
    }
    void anAuditWhoseOutcomeCannotBeToldSaysWhich()
    {
        QFETCH(bool, auditing);
        DocumentListWindow *list = openList("M003_SalesBill", QDate::currentDate());
        onEditWindow([&](DocumentEditWindow *w) {
            fillBill(w);
            click(w, "Cmd_Save");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
            w->reject();
        });
        press(list, "M_ADD");
        selectNumber(list, value("SELECT SalesBillA_No FROM T003_SalesBillA "
                                 "ORDER BY SalesBillA_ID DESC LIMIT 1")
                               .toString());
        if (!auditing) {
            press(list, "M_CHECK");
            QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        }
        proxy->arm(StallingProxy::Loss::AnswerLost, StallingProxy::Then::Stall, true);
        press(list, auditing ? "M_CHECK" : "M_UNCHECK");
        QVERIFY(proxy->fired());
        QCOMPARE(messages(),
                 QStringList({QStringLiteral("提示|提示:不能确定是否已经%1。与数据库服务器的连接在"
                                             "提交时断开, 之后也没能连上服务器查明: 这次操作可能"
                                             "已经完成. 请先在列表中查看 (刷新列表), 确认没有完成"
                                             "后再重新操作.")
                                  .arg(auditing ? "审核" : "反审") +
                              lost()}));
        proxy->release();
    }

    // A catalog row the same way: saved when the server committed it (its number not "taken"
    // by itself), not written when the COMMIT was lost.
    void anAreaWhoseAnswerIsLostIsSavedOnce_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("answer lost") << true;
        QTest::newRow("commit lost") << false;
    }
    void anAreaWhoseAnswerIsLostIsSavedOnce()
    {
        QFETCH(bool, committed);
        const int before = count("SELECT COUNT(*) FROM T001_Area");
        auto *list = qobject_cast<frames::CatalogListWindow *>(windows::open("M001_Area"));
        QVERIFY(list);
        messages(); // the list's own (its template is not in this program folder)
        msg::seam::onNextDialog([&](QDialog *d) {
            testui::typeText(child(d, "T_AREA_NAME"), QStringLiteral("滇黔桂"));
            proxy->arm(committed ? StallingProxy::Loss::AnswerLost
                                 : StallingProxy::Loss::CommitLost,
                       StallingProxy::Then::Stall);
            click(d, "Cmd_Add");
            if (committed) {
                QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
                return;
            }
            QCOMPARE(
                messages(),
                QStringList({"提示|提示:保存失败,没有写入任何内容。与数据库服务器的连接已断开, "
                             "这次操作没有完成. 下一次操作会自动重新连接: 请再试一次." +
                             lost()}));
            QVERIFY(d->isVisible());
            click(d, "CMD_CANCEL");
        });
        list->button(QStringLiteral("M_ADD"))->trigger();
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Area WHERE Area_Name = ?", {"滇黔桂"}),
                 committed ? 1 : 0);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Area"), before + (committed ? 1 : 0));
    }
};

NORLO_TEST(TestLostCommitWindows)
#include "tst_lostcommitwindows.moc"
