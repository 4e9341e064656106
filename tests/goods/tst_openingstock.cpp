#include "support/testmain.h"

#include "goods/opening/openingstockstore.h"
#include "goodsfixture.h"

#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "core/frames/editwindow.h"
#include "core/stock/goodsrules.h"
#include "goods/opening/openingstocklistwindow.h"
#include "goods/opening/openingwindows.h"
#include "pickers/pickers.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/messages.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "support/goodsrows.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>

using goodstest::pickTypeNext;
using opening::OpeningStockListWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::type;

namespace {

const QString Goods = QStringLiteral("Z01");

double cost(const QString &goodsNo = Goods)
{
    return value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = ?", {goodsNo}).toDouble();
}

double stockOf(const QString &goodsNo = Goods)
{
    return stock::goodsSum(sql::mainConnection(), goodsNo).value_or(0);
}

// The goods' stock as the ledger holds it and as its stored lines give it: the two agree.
void compareStock(double expected, const QString &goodsNo = Goods)
{
    QCOMPARE(stockOf(goodsNo), expected);
    QCOMPARE(value("SELECT COALESCE(SUM(Move_Qty), 0) FROM V005_StockMovement "
                   "WHERE Goods_No = ?",
                   {goodsNo})
                 .toDouble(),
             expected);
}

// Every entry of the goods: id, quantity, cost, amount, flag.
QStringList entries(const QString &goodsNo = Goods)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            "SELECT InitialStorage_ID, InitialStorage_Qty, InitialStorage_Cost, "
                            "InitialStorage_Amount, InitialStorage_CHECK FROM T001_InitialStorage "
                            "WHERE Goods_No = ? ORDER BY InitialStorage_ID",
                            {goodsNo});
    QStringList rows;
    while (q.next()) {
        rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(q.value(0).toString())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toInt()));
    }
    return rows;
}

QString lastMessage()
{
    return msg::seam::lastText();
}

// Chooses the item of the drop-down as a user does: it becomes current and is activated.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// What a user enters into an open edit window: type (picked), name, size and store
// chosen, quantity and cost typed; empty texts are left as they are.
struct Entry
{
    QString type = QStringLiteral("手动工具");
    QString name = QStringLiteral("测试扳手");
    QString spec = QStringLiteral("T-1");
    QString store = QStringLiteral("成品仓");
    QString qty;
    QString cost;
};

void fillIn(QDialog *d, const Entry &e)
{
    d->activateWindow(); // boxes are left as a user leaves them, by Enter
    QVERIFY(QTest::qWaitForWindowActive(d));
    if (!e.type.isEmpty()) {
        pickTypeNext(e.type);
        click(d, "CMD_GoodsType");
    }
    if (!e.name.isEmpty()) {
        choose(child<QComboBox>(d, "C_Goods_Name"), e.name);
    }
    if (!e.spec.isEmpty()) {
        choose(child<QComboBox>(d, "C_Goods_Spec"), e.spec);
    }
    if (!e.store.isEmpty()) {
        choose(child<QComboBox>(d, "C_Store_Name"), e.store);
    }
    for (const auto &[box, text] :
         {std::pair{"T_InitialStorage_Qty", e.qty}, std::pair{"T_InitialStorage_Cost", e.cost}}) {
        if (!text.isNull()) {
            auto *line = child<QLineEdit>(d, box);
            line->setFocus();
            testui::replaceText(line, text);
            QTest::keyClick(line, Qt::Key_Return);
        }
    }
}

} // namespace

// Opening stock F001_InitialStorage and F001_InitialStorage_Auto, driven as a user drives them:
// each add, change and delete moves the goods' moving-average cost and its stock in one
// transaction; audited entries stay as they are until un-audited.
class TestOpeningStock : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    OpeningStockListWindow *openList()
    {
        auto *list = qobject_cast<OpeningStockListWindow *>(
            windows::open(QStringLiteral("M001_InitialStorage")));
        if (!list) {
            qFatal("no opening-stock list");
        }
        return list;
    }

    static void press(OpeningStockListWindow *list, const char *key)
    {
        list->button(QLatin1String(key))->trigger();
    }

    // A click on the list's row of the entry.
    static void selectEntry(OpeningStockListWindow *list, qint64 id)
    {
        auto *viewer = child<report::ReportViewer>(list, "GR");
        report::Report *r = list->report();
        const int field = r->fieldIndex(QStringLiteral("InitialStorage_ID"));
        for (int record = 0; record < r->recordCount(); ++record) {
            if (r->value(record, field).toLongLong() == id) {
                QTableView *view = viewer->view();
                const QModelIndex at = view->model()->index(viewer->rowOfRecord(record), 1);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(at).center());
                QCOMPARE(list->currentRecordId(), int(id));
                return;
            }
        }
        QFAIL("the entry is not listed");
    }

    static qint64 lastId()
    {
        return value("SELECT MAX(InitialStorage_ID) FROM T001_InitialStorage").toLongLong();
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        opening::registerWindows();
        pickers::registerWindows(); // the goods-type picker
        msg::seam::reset();
        goodsrows::Goods g;
        g.no = Goods;
        g.name = QStringLiteral("测试扳手");
        g.type = QStringLiteral("C001001");
        g.spec = QStringLiteral("T-1");
        g.cost = 5;
        goodsrows::addGoods(g);
        goodsrows::addOpeningStock(Goods, 10, 1, 5); // stock 10 at cost 5.00
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // An entry added, changed, audited, un-audited and deleted: the cost follows each step
    // (the change averages the new quantity with the stock without the old one), auditing
    // moves nothing, and an audited entry is neither changed nor deleted.
    void anEntryThroughItsLife()
    {
        OpeningStockListWindow *list = openList();
        QCOMPARE(list->button("M_SETREPORT"), nullptr); // nine buttons: no 设置
        QVERIFY(list->button("M_CHECK")->isEnabled());

        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("库存初始化录入"));
            QCOMPARE(child<QDateEdit>(d, "D_InitialStorage_Date")->date(), QDate::currentDate());
            fillIn(d, {.qty = "10", .cost = "8"});
            QCOMPARE(child<QLineEdit>(d, "T_InitialStorage_Amount")->text(), QString("80.00"));
            click(d, "Cmd_Add");
            QCOMPARE(lastMessage(), QStringLiteral("提示:记录添加成功!"));
        });
        press(list, "M_ADD");
        const qint64 id = lastId();
        QCOMPARE(entries().last(), QStringLiteral("%1 10 8 80 0").arg(id));
        QCOMPARE(value("SELECT Upd_User FROM T001_InitialStorage WHERE InitialStorage_ID = ?", {id})
                     .toString(),
                 QStringLiteral("陈会计"));
        QCOMPARE(cost(), 6.5); // (10 x 5 + 10 x 8) / 20
        compareStock(20);

        // Changed to 5 at 2: 10 at 8 taken back (cost 5.00), then 5 at 2 averaged with the
        // stock of 10 that is left: 4.00.
        selectEntry(list, id);
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QStringLiteral("库存初始化修改"));
            QCOMPARE(child<QComboBox>(d, "C_Goods_Name")->currentText(), QString("测试扳手"));
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Name")->text(), QString());
            click(d, "CMD_EDIT");
            QCOMPARE(lastMessage(), QStringLiteral("提示:货品类别不能为空."));
            fillIn(d, {.store = {}, .qty = "5", .cost = "2"});
            click(d, "CMD_EDIT");
            QCOMPARE(lastMessage(), QStringLiteral("提示:记录修改成功!"));
        });
        press(list, "M_EDIT");
        QCOMPARE(entries().last(), QStringLiteral("%1 5 2 10 0").arg(id));
        QCOMPARE(cost(), 4.0);
        compareStock(15);

        // Audited: shown red, and neither changed nor deleted; a second 审核 does nothing.
        selectEntry(list, id);
        press(list, "M_CHECK");
        QCOMPARE(lastMessage(), QStringLiteral("提示:审核成功"));
        QCOMPARE(entries().last(), QStringLiteral("%1 5 2 10 1").arg(id));
        report::Report *r = list->report();
        const QList<report::Band> &bands = r->bands();
        int band = 0;
        while (r->value(bands.at(band).record, r->fieldIndex("InitialStorage_ID")).toLongLong() !=
               id) {
            ++band;
        }
        const report::FormattedSection row = r->formatBand(band);
        QCOMPARE(row.text("InitialStorage_CHECK"), QStringLiteral("已审"));
        QCOMPARE(row.textColor("InitialStorage_CHECK"), QColor(Qt::red));

        selectEntry(list, id);
        press(list, "M_CHECK");
        QCOMPARE(lastMessage(), QStringLiteral("提示：该记录已经审核，不需再审核."));
        selectEntry(list, id);
        press(list, "M_EDIT"); // no window opens
        QCOMPARE(lastMessage(), QStringLiteral("提示：该记录已经审核，不能修改."));
        selectEntry(list, id);
        press(list, "M_DEL"); // no question is asked
        QCOMPARE(lastMessage(), QStringLiteral("提示：该记录已经审核，不能删除."));
        QCOMPARE(entries().size(), 2);
        QCOMPARE(cost(), 4.0);
        compareStock(15);

        selectEntry(list, id);
        press(list, "M_UNCHECK");
        QCOMPARE(lastMessage(), QStringLiteral("提示:反审成功"));
        selectEntry(list, id);
        press(list, "M_UNCHECK");
        QCOMPARE(lastMessage(), QStringLiteral("提示：该记录还没有审核，不需反审."));
        QCOMPARE(cost(), 4.0);

        // Deleted: 5 at 2 taken back from the stock of 15 at 4.00.
        selectEntry(list, id);
        msg::seam::setNextAnswer(msg::Yes);
        press(list, "M_DEL");
        QCOMPARE(msg::seam::shown().last().text, QStringLiteral("确认要删除记录吗?"));
        QCOMPARE(entries().size(), 1);
        QCOMPARE(cost(), 5.0);
        compareStock(10);
    }

    // The cost rule takes the quantity as it is (goods sold by weight or length are common); the
    // entry keeps the quantity as typed.
    void aQuantityWithDecimalsCountsAsTyped_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<double>("newCost");
        QTest::newRow("2.5") << "2.5" << 5.6;  // (10 x 5 + 2.5 x 8) / 12.5
        QTest::newRow("3.5") << "3.5" << 5.78; // (10 x 5 + 3.5 x 8) / 13.5
    }

    void aQuantityWithDecimalsCountsAsTyped()
    {
        QFETCH(QString, qty);
        QFETCH(double, newCost);
        msg::seam::onNextDialog([qty](QDialog *d) {
            fillIn(d, {.qty = qty, .cost = "8"});
            click(d, "Cmd_Add");
        });
        frames::runEditWindow(QStringLiteral("F001_InitialStorage_Auto"), 0, "ADD");
        QCOMPARE(cost(), newCost);
        compareStock(10 + qty.toDouble());
        QCOMPARE(entries().last(),
                 QStringLiteral("%1 %2 8 %3 0").arg(lastId()).arg(qty).arg(qty.toDouble() * 8));
    }

    // A change is averaged as the entry deleted and the new one added: 10 at 5.00 (worth 50.00)
    // and an entry of 2.5 at 7.00 give (50 + 17.50) / 12.5 = 5.40; changed to 3.5 at 7.00, the
    // new one is averaged with the stock without the old: (50 + 24.50) / 13.5 = 5.52, as a fresh
    // entry of 3.5 at 7.00 would give. Averaging it with the stock that still holds the old
    // quantity, as if both were there, would give (67.50 + 24.50) / 16 = 5.75. Deleting it then
    // brings the cost back to 5.00, exactly: the value that stays is the 50.00.
    void aChangeAveragesWithoutTheOldQuantity()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            fillIn(d, {.qty = "2.5", .cost = "7"});
            click(d, "Cmd_Add");
        });
        frames::runEditWindow(QStringLiteral("F001_InitialStorage_Auto"), 0, "ADD");
        const qint64 id = lastId();
        QCOMPARE(cost(), 5.4);
        msg::seam::onNextDialog([](QDialog *d) {
            fillIn(d, {.qty = "3.5", .cost = "7"});
            click(d, "CMD_EDIT");
            QCOMPARE(lastMessage(), QStringLiteral("提示:记录修改成功!"));
        });
        frames::runEditWindow(QStringLiteral("F001_InitialStorage_Auto"), int(id), "EDIT");
        QCOMPARE(cost(), 5.52);
        compareStock(13.5);
        sql::Transaction transaction(sql::mainConnection());
        QVERIFY(opening::removeEntry(sql::mainConnection(), id));
        transaction.commit();
        QCOMPARE(cost(), 5.0);
        compareStock(10);
    }

    // The checks in their order, each with its message and box; nothing is written.
    void checksRefuseTheSave_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("store") << "store"
                               << "提示:仓库名称不能为空."
                               << "C_Store_Name";
        QTest::newRow("type") << "type"
                              << "提示:货品类别不能为空."
                              << "T_GoodsType_Name";
        QTest::newRow("name") << "name"
                              << "提示:货品名称不能为空."
                              << "C_Goods_Name";
        QTest::newRow("cost") << "cost"
                              << "提示:成本价格不能为空."
                              << "T_InitialStorage_Cost";
        QTest::newRow("quantity") << "qty"
                                  << "提示:数量不能为空."
                                  << "T_InitialStorage_Qty";
        QTest::newRow("cost no number") << "cost=8元"
                                        << "提示:成本价格必须是数字."
                                        << "T_InitialStorage_Cost";
        QTest::newRow("quantity no number") << "qty=1O"
                                            << "提示:数量必须是数字."
                                            << "T_InitialStorage_Qty";
        QTest::newRow("no such goods") << "spec"
                                       << "提示:指定的货品类别，名称、规格的资料不存在."
                                       << "";
    }

    void checksRefuseTheSave()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const QStringList before = entries();
        msg::seam::onNextDialog([&](QDialog *d) {
            Entry e{.qty = "3", .cost = "8"};
            if (missing == "store") {
                e.store.clear();
            } else if (missing == "type") {
                e.type.clear();
                e.name.clear();
                e.spec.clear();
                child<QComboBox>(d, "C_Goods_Name")->setEditText(QStringLiteral("测试扳手"));
            } else if (missing == "name") {
                e.name.clear();
                e.spec.clear();
            } else if (missing == "cost") {
                e.cost.clear();
            } else if (missing == "qty") {
                e.qty.clear();
            } else if (missing == "cost=8元") {
                e.cost = QStringLiteral("8元");
            } else if (missing == "qty=1O") {
                e.qty = QStringLiteral("1O");
            } else if (missing == "spec") {
                e.spec.clear(); // the goods has one: none without
            }
            fillIn(d, e);
            click(d, "Cmd_Add");
            QCOMPARE(lastMessage(), message);
            QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Critical);
            if (!focus.isEmpty()) {
                QCOMPARE(d->focusWidget(), child(d, focus));
            }
            QVERIFY(d->isVisible());
            click(d, "CMD_CANCEL");
        });
        frames::runEditWindow(QStringLiteral("F001_InitialStorage_Auto"), 0, "ADD");
        QCOMPARE(entries(), before);
        QCOMPARE(cost(), 5.0);
    }

    // 审核 and 反审 act on a stored entry: with none listed they are disabled and change
    // nothing, never reporting success.
    void auditWithoutEntries()
    {
        sql::exec(sql::mainConnection(), "DELETE FROM T001_InitialStorage");
        stock::rebuildLedger(sql::mainConnection());
        OpeningStockListWindow *list = openList();
        QCOMPARE(list->report()->recordCount(), 0);
        for (const char *key : {"M_CHECK", "M_UNCHECK"}) {
            QVERIFY2(!list->button(QLatin1String(key))->isEnabled(), key);
            press(list, key);
            QCOMPARE(lastMessage(), QString());
        }
        QCOMPARE(value("SELECT COUNT(*) FROM T001_InitialStorage").toInt(), 0);
    }

    // The id of a new entry is taken when it is saved: another operator's entry saved while
    // the window was open keeps its id, and this one takes the next.
    void theIdIsTakenAtTheSave()
    {
        qint64 theirs = 0;
        msg::seam::onNextDialog([&theirs](QDialog *d) {
            fillIn(d, {.qty = "1", .cost = "5"});
            {
                sql::ScopedConnection other(session().currentDatabase);
                theirs = goodsrows::addOpeningStock(Goods, 2, 2, 5, other.db());
            }
            click(d, "Cmd_Add");
            QCOMPARE(lastMessage(), QStringLiteral("提示:记录添加成功!"));
        });
        frames::runEditWindow(QStringLiteral("F001_InitialStorage_Auto"), 0, "ADD");
        QCOMPARE(lastId(), theirs + 1);
        QCOMPARE(entries().mid(1), QStringList({QStringLiteral("%1 2 5 10 0").arg(theirs),
                                                QStringLiteral("%1 1 5 5 0").arg(theirs + 1)}));
        compareStock(13);
    }

    // What the list showed is not what counts: an entry audited or deleted by another
    // operator since is refused by the change window's save and by 审核 with the stored state.
    void anotherOperatorWasFirst()
    {
        OpeningStockListWindow *list = openList();
        const qint64 id = lastId(); // the fixture's entry of Z01, listed open
        selectEntry(list, id);
        msg::seam::onNextDialog([id](QDialog *d) {
            fillIn(d, {.store = {}, .qty = "1", .cost = "1"});
            {
                sql::ScopedConnection other(session().currentDatabase);
                sql::exec(other.db(),
                          "UPDATE T001_InitialStorage SET InitialStorage_CHECK = 1 "
                          "WHERE InitialStorage_ID = ?",
                          {id});
            }
            click(d, "CMD_EDIT");
            QCOMPARE(lastMessage(), QStringLiteral("提示：该记录已经审核，不能修改."));
            click(d, "CMD_CANCEL");
        });
        press(list, "M_EDIT");
        QCOMPARE(entries(), QStringList({QStringLiteral("%1 10 5 50 1").arg(id)}));
        QCOMPARE(cost(), 5.0);
        compareStock(10);

        // Listed open, audited meanwhile: 审核 finds it audited already.
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_InitialStorage SET InitialStorage_CHECK = 0 "
                  "WHERE InitialStorage_ID = ?",
                  {id});
        list->refreshList();
        selectEntry(list, id);
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_InitialStorage SET InitialStorage_CHECK = 1 "
                  "WHERE InitialStorage_ID = ?",
                  {id});
        press(list, "M_CHECK");
        QCOMPARE(lastMessage(), QStringLiteral("提示：该记录已经审核，不需再审核."));

        // Deleted meanwhile: 反审 says so.
        selectEntry(list, id);
        sql::exec(sql::mainConnection(),
                  "DELETE FROM T001_InitialStorage WHERE InitialStorage_ID = ?", {id});
        press(list, "M_UNCHECK");
        QCOMPARE(lastMessage(), QStringLiteral("提示:该记录已不存在,可能已被其他用户删除."));
    }

    // A save or delete the book refuses at any of its steps leaves the cost, the stock and the
    // entries as they were, shows the refusal under our sentence and no success.
    void refusedStepsLeaveEverything_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("add: the cost") << "add"
                                       << "UPDATE"
                                       << "T001_Goods";
        QTest::newRow("add: the entry") << "add"
                                        << "INSERT"
                                        << "T001_InitialStorage";
        QTest::newRow("add: the stock") << "add"
                                        << "INSERT"
                                        << "T005_StockLedger";
        QTest::newRow("change: the entry") << "change"
                                           << "UPDATE"
                                           << "T001_InitialStorage";
        QTest::newRow("change: the old stock") << "change"
                                               << "DELETE"
                                               << "T005_StockLedger";
        QTest::newRow("change: the new stock") << "change"
                                               << "INSERT"
                                               << "T005_StockLedger";
        QTest::newRow("delete: the entry") << "delete"
                                           << "DELETE"
                                           << "T001_InitialStorage";
        QTest::newRow("delete: the stock") << "delete"
                                           << "DELETE"
                                           << "T005_StockLedger";
    }

    void refusedStepsLeaveEverything()
    {
        QFETCH(QString, action);
        QFETCH(QString, event);
        QFETCH(QString, table);
        OpeningStockListWindow *list = openList();
        const qint64 id = lastId();
        const QStringList before = entries();
        // The lock of the entry writes its flag: only the change of other columns is refused.
        const QString refusedEvent = event == "UPDATE" && table == "T001_InitialStorage"
                                         ? QStringLiteral("UPDATE OF InitialStorage_Qty")
                                         : event;
        testengine::refuse(sql::mainConnection(), "No_Step", refusedEvent, table, "账簿拒绝");
        if (action == "delete") {
            selectEntry(list, id);
            msg::seam::setNextAnswer(msg::Yes);
            press(list, "M_DEL");
        } else {
            if (action == "change") {
                selectEntry(list, id);
            }
            msg::seam::onNextDialog([&](QDialog *d) {
                fillIn(d, {.qty = "7", .cost = "9"});
                click(d, action == "add" ? "Cmd_Add" : "CMD_EDIT");
                QVERIFY(d->isVisible());
                QCOMPARE(child<QLineEdit>(d, "T_InitialStorage_Qty")->text(), QString("7"));
                click(d, "CMD_CANCEL");
            });
            press(list, action == "add" ? "M_ADD" : "M_EDIT");
        }
        const QString text = lastMessage();
        QVERIFY2(text.startsWith(QStringLiteral("提示")) && text.contains("账簿拒绝"),
                 qPrintable(text));
        for (const msg::seam::Shown &shown : msg::seam::shown()) {
            QVERIFY(!shown.text.contains(QStringLiteral("成功")));
        }
        testengine::dropRefusal(sql::mainConnection(), "No_Step", table);
        QCOMPARE(entries(), before);
        QCOMPARE(cost(), 5.0);
        compareStock(10);
    }

    // The main menu's item opens the list, once, with its template and the book's entries.
    void theMenuOpensTheList()
    {
        OpeningStockListWindow *list = openList();
        QCOMPARE(list->windowTitle(), QStringLiteral("库存初始化"));
        QCOMPARE(QFileInfo(list->report()->fileName()).fileName(),
                 QStringLiteral("R001_InitialStorage.grf"));
        QCOMPARE(list->report()->recordCount(), 13); // twelve of the demonstration book, Z01
        QCOMPARE(openList(), list);
    }

    // The list sums its rows in a 合计 row after the last one: a list longer than its first
    // screen shows the row at once, summed by the engine over every entry, without reading
    // the entries behind the user's back; read to its end the row still sums every entry.
    // The search texts offer the values of the unread entries too.
    void aLongListSumsEveryRowAtOnce()
    {
        sql::exec(sql::mainConnection(),
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO T001_InitialStorage (InitialStorage_ID, Store_ID, Goods_No, "
                  "InitialStorage_Qty, InitialStorage_Cost, InitialStorage_Amount) "
                  "SELECT 100000 + i, Store_ID, Goods_No, 2, 5, 10 FROM n, T001_InitialStorage "
                  "WHERE InitialStorage_ID = ?",
                  {2 * report::Report::FirstBatch, lastId()});
        const int rows = value("SELECT COUNT(*) FROM T001_InitialStorage").toInt();
        const double qty =
            value("SELECT SUM(InitialStorage_Qty) FROM T001_InitialStorage").toDouble();
        OpeningStockListWindow *list = openList();
        report::Report *r = list->report();
        auto *viewer = list->findChild<report::ReportViewer *>(QStringLiteral("GR"));
        const QAbstractItemModel *shown = viewer->view()->model();
        const int column = r->reportTemplate().grid.columnIndex("InitialStorage_Qty");
        QVERIFY(column >= 0);
        const auto totalText = [&] {
            return shown->index(shown->rowCount() - 1, column).data().toString();
        };
        QCOMPARE(r->recordCount(), report::Report::FirstBatch);
        QTRY_COMPARE(shown->rowCount(), report::Report::FirstBatch + 1);
        QCOMPARE(r->bands().last().kind, report::Band::Total);
        QCOMPARE(totalText(), QString::number(qty));
        QVERIFY(r->isReading());
        QCOMPARE(r->recordCount(), report::Report::FirstBatch);

        viewer->view()->scrollToBottom();
        QCOMPARE(r->recordCount(), 2 * report::Report::FirstBatch);
        QCOMPARE(totalText(), QString::number(qty));
        r->finishReading();
        QCOMPARE(r->recordCount(), rows);
        QCOMPARE(shown->rowCount(), int(r->bands().size()));
        QCOMPARE(r->bands().last().kind, report::Band::Total);
        QCOMPARE(totalText(), QString::number(qty));
    }
};

NORLO_TEST(TestOpeningStock)
#include "tst_openingstock.moc"
