/*
 * Drives the goods list and its edit dialog through simulated clicks and keys, then checks the
 * grid, the messages shown and the rows of T001_Goods. Each test starts on a fresh fixture with
 * the windows registered again, so what one test writes does not reach the next. Dialogs and
 * questions are answered by handlers queued in msg::seam, which must be set before the action that
 * opens them. Goods are found by number through the small helpers, since row positions change with
 * the tree node, a search or an added goods.
 */
#include "support/testmain.h"

#include "goodsfixture.h"
#include "support/goodsrows.h"

#include "catalogs/catalogs.h"
#include "core/frames/editwindow.h"
#include "core/frames/listwindow.h"
#include "core/shell/windowregistry.h"
#include "goods/goods.h"
#include "goods/goodslistwindow.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/report/report.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

using goodstest::pickTypeNext;
using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

// The goods numbers the list shows, in their order.
QStringList listed(GoodsListWindow *list)
{
    Grid *fg = child<Grid>(list, "FG");
    QStringList numbers;
    // Row 0 is the heading, so the goods start at row 1. Just the rows the grid has read so far
    // are counted: on a long list this is the first batch, not the whole result.
    for (int r = 1; r < fg->rows(); ++r) {
        numbers.append(fg->textMatrix(r, 1));
    }
    return numbers;
}

// Adds one for the heading row: in a list of E01 and E02, E02 has index 1 and so row 2. A number
// not in the list gives indexOf -1 and thus row 0, the heading, so a caller must be sure the goods
// is shown.
int rowOf(GoodsListWindow *list, const QString &number)
{
    return int(listed(list).indexOf(number)) + 1;
}

// The button is dereferenced without a check, so the key must be one the list window has.
bool enabled(GoodsListWindow *list, const char *key)
{
    return list->button(QLatin1String(key))->isEnabled();
}

// Leaves a box as the user does, by Tab (the window must be active).
void leave(QWidget *box)
{
    // The focus must be in the box before the Tab, or there would be no focus to lose and the
    // box's work on leaving would not run.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

// The goods list F001_Goods and edit window F001_Goods_Auto on the demonstration book's goods,
// driven as a user drives them.
class TestGoodsWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    // Opens the list through the window registry, so init() must have registered the goods windows
    // first. A missing or different window ends the run with qFatal: QVERIFY contains a bare
    // return, which does not compile in a function that returns a pointer.
    GoodsListWindow *open()
    {
        auto *list = qobject_cast<GoodsListWindow *>(windows::open(QStringLiteral("M001_Goods")));
        if (!list) {
            qFatal("no goods list");
        }
        return list;
    }

    // The operator chen with only these rights under M001_Goods.
    static void signIn(const QString &goodsRights)
    {
        // The operator has to be in the book with the rights before the sign-in that uses the same
        // number and name.
        BookFixture::addOperator(21, "chen", "陈会计", {{"M001_Goods", goodsRights}});
        BookFixture::signInAs(21, "chen", "陈会计");
    }

    // The last message, its title and its text.
    static QString lastMessage()
    {
        // last() needs at least one entry; call this after a step that is known to show a message.
        // Title and text are joined with '|', so one comparison covers both.
        const msg::seam::Shown &shown = msg::seam::shown().last();
        return shown.title + '|' + shown.text;
    }

private slots:
    // Qt Test runs this before each test function and again before each row of a data-driven one,
    // so the rows of searching() and checks() do not share a book.
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        catalogs::registerWindows(); // the area and store edit windows of the quick adds
        goods::registerWindows();
        pickers::registerWindows(); // the goods-type picker
        msg::seam::reset();
    }
    void cleanup()
    {
        // The fixture goes first, so that a dialog that appears while it is torn down is still
        // caught by the check below.
        f.reset();
        // A dialog that opened with no handler queued fails the test here; several tests lean on
        // this to prove that nothing opened. On failure QVERIFY returns and skips the reset below,
        // which init() makes up for.
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // The tree lists a type's goods with those of the types below it; no goods is chosen until
    // a row is clicked, and leaving the grid for another box forgets it again.
    void theListFollowsTheTree()
    {
        GoodsListWindow *list = open();
        QCOMPARE(listed(list), QStringList({"E01", "E02", "L01", "L02", "L03", "M01", "N01", "N02",
                                            "P01", "P02", "S01", "S02", "W01"}));
        QVERIFY(!enabled(list, "M_EDIT"));
        QVERIFY(!enabled(list, "M_DEL"));
        QTreeWidget *tree = child<QTreeWidget>(list, "Dtv");
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("货品类型"));
        // The goods of this node carry three different prefixes, E, L and S, because the types
        // below it are included; the 螺丝 node further on narrows them to L01 and L02.
        testui::clickNode(tree, testui::node(tree, "五金工具"));
        QCOMPARE(listed(list), QStringList({"E01", "E02", "L01", "L02", "L03", "S01", "S02"}));
        testui::clickNode(tree, testui::node(tree, "螺丝"));
        QCOMPARE(listed(list), QStringList({"L01", "L02"}));
        // Preview, print and export show the selected node's goods, whatever was searched.
        typeText(child<QLineEdit>(list, "TxtID"), "纸");
        // The tree still stands on 螺丝, yet the search finds the paper goods P01 and P02: it looks
        // through the whole book and not just the chosen node.
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(listed(list), QStringList({"P01", "P02"}));
        // The report holds nothing until it is asked to fetch. Emitting FetchRecord makes that
        // request without opening a preview; the two records it then holds begin with L01, from
        // the node, not with P01 from the search.
        QCOMPARE(list->report()->recordCount(), 0);
        emit list->report()->FetchRecord();
        QCOMPARE(list->report()->recordCount(), 2);
        QCOMPARE(list->report()->value(0, list->report()->fieldIndex("Goods_No")).toString(),
                 QString("L01"));

        // Choosing a goods and forgetting it both depend on focus changes, which need an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&f->host));
        Grid *fg = child<Grid>(list, "FG");
        testui::clickCell(fg, 2, 3);
        // The result is the Goods_ID of the clicked row, not its position: row 2 gives 9.
        QCOMPARE(list->currentGoodsId(), 9);
        QVERIFY(enabled(list, "M_EDIT"));
        QVERIFY(enabled(list, "M_DEL"));
        // Clicking the search box takes the focus from the grid, which sets the current goods back
        // to 0.
        QTest::mouseClick(child<QLineEdit>(list, "TxtID"), Qt::LeftButton);
        QCOMPARE(list->currentGoodsId(), 0);
        // With no goods chosen the action answers with a message. No handler is queued, so an edit
        // dialog opening here would be reported in cleanup().
        list->button("M_EDIT")->trigger();
        QCOMPARE(lastMessage(), QString("出错提示|请选择相应的商品资料再修改"));
    }

    // Goods beyond the first screen: the first rows show at once, the rest only as the grid
    // scrolls to its end, in the list's order; a search finds one of the last, and a click
    // on it chooses it.
    void aLongListReadsOnDemand()
    {
        // Adds 1200 goods with the IDs 1001 to 2200 and the numbers X10001 to X11200. Counting
        // from 10000 keeps the digits at five, so sorting the numbers as text gives the same order
        // as sorting by i.
        sql::exec(
            sql::mainConnection(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
            "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name) "
            "SELECT 1000 + i, 'X' || CAST(10000 + i AS TEXT), '长名单货品' || CAST(i AS TEXT) "
            "FROM n");
        GoodsListWindow *list = open();
        Grid *fg = child<Grid>(list, "FG");
        QCOMPARE(fg->rows() - 1, report::Report::FirstBatch);
        // Events are processed during the wait, so a read started by a timer or in idle time would
        // show up as extra rows in the next comparison.
        QTest::qWait(300); // idle: nothing more is read
        QCOMPARE(fg->rows() - 1, report::Report::FirstBatch);
        QCOMPARE(fg->textMatrix(1, 1), QString("E01"));
        // One scroll brings in one more portion at best, so the loop goes on until the model has
        // nothing left to fetch. The events must run between scrolls for the grid to act on its
        // new position.
        while (fg->model()->canFetchMore({})) {
            fg->scrollToBottom();
            QCoreApplication::processEvents();
        }
        // 13 goods of the demonstration book and 1200 added ones. The added ones sort last, so row
        // 1212 holds number 1212 - 13 = 1199 of them.
        QCOMPARE(fg->rows() - 1, 1213);
        QCOMPARE(fg->textMatrix(1213, 1), QString("X11200"));
        QCOMPARE(fg->textMatrix(1212, 3), QString("长名单货品1199"));

        typeText(child<QLineEdit>(list, "TxtID"), "X11199");
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(listed(list), QStringList{"X11199"});
        QVERIFY(QTest::qWaitForWindowActive(&f->host));
        testui::clickCell(fg, 1, 3);
        // X11199 was made with i = 1199, so its ID is 1000 + 1199 = 2199, although it is in row 1
        // of the search result.
        QCOMPARE(list->currentGoodsId(), 2199);
    }

    // The search bar: the chosen field contains the text, without case, wildcards as text;
    // with no field chosen any of the four does.
    void searching_data()
    {
        // The index of the entry in ComLei, from 0 to 3.
        QTest::addColumn<int>("field"); // -1: none chosen
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("goods");
        // Lower case and the spaces around it are both part of the case: the text must be trimmed
        // and compared without case to find S01 and S02.
        QTest::newRow("number") << 0 << " s0 " << QStringList{"S01", "S02"};
        QTest::newRow("bar code") << 1 << "500134" << QStringList{"M01"};
        QTest::newRow("name") << 2 << "螺丝" << QStringList{"L01", "L02", "S02"};
        QTest::newRow("size") << 3 << "MM" << QStringList{"E02", "S01", "W01"};
        QTest::newRow("any field") << -1 << "M4" << QStringList{"L01", "L02"};
        // Spaces alone trim to an empty text, which sets no condition even with a field chosen.
        QTest::newRow("blank: all")
            << 2 << "  " << QStringList{"E01", "E02", "L01", "L02", "L03", "M01", "N01",
                                        "N02", "P01", "P02", "S01", "S02", "W01"};
        // Taken as an SQL wildcard, % would match whatever size is stored; as plain text it is in
        // none of them, so the list must be empty.
        QTest::newRow("wildcard as text") << 3 << "%" << QStringList{};
    }

    void searching()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QStringList, goods);
        GoodsListWindow *list = open();
        auto *comLei = child<QComboBox>(list, "ComLei");
        // The box starts on its prompt; the row with field -1 leaves it there and so searches with
        // no field chosen.
        QCOMPARE(comLei->currentText(), QString("请选择"));
        if (field >= 0) {
            comLei->setCurrentIndex(field);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so
            // the signal is sent by hand for the window to notice the field.
            emit comLei->activated(field);
        }
        typeText(child<QLineEdit>(list, "TxtID"), text);
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(listed(list), goods);
    }

    // A new goods: the type from the picker, the area from its drop-down, prices written with
    // two decimals as the boxes are left; the number is stored trimmed and the list shows it.
    void addingAGoods()
    {
        GoodsListWindow *list = open();
        // Queued before M_ADD is triggered, because the dialog runs inside trigger() and is closed
        // again when that returns. A failed check in the lambda leaves just the lambda, and the
        // test goes on after the trigger.
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(child<QComboBox>(d, "C_Goods_CostType")->currentText(),
                     QString("移动加权平均法"));
            QCOMPARE(child<QComboBox>(d, "C_Goods_PriceType")->currentText(),
                     QString("指定销售价"));
            QCOMPARE(child<QLineEdit>(d, "T_Goods_Cost")->text(), QString("0.00"));
            // The answer for the type picker must be waiting before the button opens it.
            pickTypeNext("螺丝");
            QTest::mouseClick(child<QToolButton>(d, "CMD_GoodsType"), Qt::LeftButton);
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Name")->text(), QString("螺丝"));
            QCOMPARE(d->property("F_GoodsType_ID").toString(), QString("C001003001"));
            // The type's goods names are offered, and the sizes of a chosen name.
            auto *name = child<QComboBox>(d, "T_Goods_Name");
            QCOMPARE(name->findText("十字盘头螺丝"), 0);
            name->setCurrentIndex(0);
            // The sizes are filled in on activated, which setCurrentIndex does not emit.
            emit name->activated(0);
            QCOMPARE(child<QComboBox>(d, "T_Goods_Spec")->itemText(0), QString("M4×12"));
            // The spaces around the number are there for the trimming; the row is looked up below
            // as exactly 'L04'.
            typeText(child(d, "T_Goods_No"), " L04 ");
            child<QComboBox>(d, "T_Goods_Spec")->setEditText("M5×16");
            child<QComboBox>(d, "C_Goods_Unit")->setEditText("个");
            auto *cost = child<QLineEdit>(d, "T_Goods_Cost");
            cost->setFocus();
            // The box holds 0.00, and typing would add to that text instead of replacing it.
            cost->clear();
            typeText(cost, "0.066");
            leave(cost);
            QCOMPARE(cost->text(), QString("0.07"));
            // The area is picked from its list; typing there types nothing.
            auto *area = child<QLineEdit>(d, "T_Area_Name");
            area->setFocus();
            // The key opens the area panel instead of entering a letter; the later comparison with
            // 华东 would fail if the X had stayed in the box.
            QTest::keyClick(area, Qt::Key_X);
            auto *panel = d->findChild<QWidget *>("P_Area");
            QVERIFY(panel->isVisible());
            // Row 2 of the panel is 华东, stored below as Area_ID 2. The double-click both takes the
            // area and closes the panel.
            testui::doubleClickCell(child<Grid>(panel, "FG_Area"), 2, 1);
            QVERIFY(!panel->isVisible());
            QCOMPARE(area->text(), QString("华东"));
            click(d, "Cmd_Add");
        });
        list->button("M_ADD")->trigger();
        QCOMPARE(lastMessage(), QString("提示|提示:记录添加成功!"));
        QSqlQuery row =
            sql::exec(sql::mainConnection(),
                      "SELECT Goods_ID, Goods_No, Goods_Name, GoodsType_ID, Goods_Spec, "
                      "Goods_Unit, Goods_Cost, Goods_Price, Goods_CostType, "
                      "Goods_PriceType, Goods_PricePer, Area_ID, Store_ID, "
                      "Goods_UpQty, Upd_User FROM T001_Goods WHERE Goods_No = 'L04'");
        QVERIFY(row.next());
        // In the order of the SELECT's columns, as the loop compares by position: a column added
        // to one must be added to the other. The cost is stored as the rounded 0.07, not the typed
        // 0.066, and the ID 14 follows the book's 13 goods. Boxes left alone, such as the store
        // and the upper quantity, are stored as 0.
        const QStringList expected = {"14",         "L04",   "十字盘头螺丝",
                                      "C001003001", "M5×16", "个",
                                      "0.07",       "0",     "移动加权平均法",
                                      "指定销售价", "0",     "2",
                                      "0",          "0",     "chen"};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(row.value(i).toString(), expected.at(i));
        }
        QVERIFY(listed(list).contains("L04"));
    }

    // The checks, in order, each with its message under "出错提示" and the focus in its box;
    // nothing is written.
    void checks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("priceRule");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row breaks one thing and fills in the rest, so the message can come from no other
        // check. An empty type means the picker is not used at all.
        QTest::newRow("no type") << "X1"
                                 << ""
                                 << "个"
                                 << "指定销售价"
                                 << "出错提示|出错:请填写标准类型!"
                                 << "T_GoodsType_Name";
        // Two spaces instead of an empty text: a number that is blank after trimming counts as
        // missing.
        QTest::newRow("no number") << "  "
                                   << "文具"
                                   << "个"
                                   << "指定销售价"
                                   << "出错提示|出错:请填写货品编号!"
                                   << "T_Goods_No";
        QTest::newRow("no unit") << "X1"
                                 << "文具"
                                 << " "
                                 << "指定销售价"
                                 << "出错提示|出错:请填写单位!"
                                 << "C_Goods_Unit";
        // The book holds W01, so the lower-case w01 must be found as a duplicate. The empty focus
        // means that the focus is not compared for this row.
        QTest::newRow("number taken, any case") << "w01"
                                                << "文具"
                                                << "支"
                                                << "指定销售价"
                                                << "出错提示|出错:该货品的编号已经存在！"
                                                << "";
        // Changing the price rule is what makes the percentage required; the same input under
        // 指定销售价 needs none. This message has the title 提示.
        QTest::newRow("percent rule without its percentage") << "X1"
                                                             << "文具"
                                                             << "支"
                                                             << "销售百分比"
                                                             << "提示|提示:请输入销售百分比!"
                                                             << "T_Goods_PricePer";
    }

    void checks()
    {
        QFETCH(QString, number);
        QFETCH(QString, type);
        QFETCH(QString, unit);
        QFETCH(QString, priceRule);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        GoodsListWindow *list = open();
        // Counted before the dialog opens, to be compared with the count after it closes; an
        // insert that slipped through a refusal would show there.
        const int goods = value("SELECT COUNT(*) FROM T001_Goods").toInt();
        // Capturing by reference is sound here because the handler runs during trigger() below,
        // while these locals still exist.
        msg::seam::onNextDialog([&](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            if (!type.isEmpty()) {
                pickTypeNext(type);
                QTest::mouseClick(child<QToolButton>(d, "CMD_GoodsType"), Qt::LeftButton);
            }
            typeText(child(d, "T_Goods_No"), number);
            child<QComboBox>(d, "C_Goods_Unit")->setEditText(unit);
            auto *rule = child<QComboBox>(d, "C_Goods_PriceType");
            rule->setCurrentIndex(rule->findText(priceRule));
            click(d, "Cmd_Add");
            QCOMPARE(lastMessage(), message);
            // A refused save must leave the dialog open, so that the input can be corrected.
            QVERIFY(d->isVisible());
            if (!focus.isEmpty()) {
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            }
            // The dialog is still open after the refusal and has to be closed here, or trigger()
            // would not return.
            click(d, "CMD_CANCEL");
        });
        list->button("M_ADD")->trigger();
        QCOMPARE(value("SELECT COUNT(*) FROM T001_Goods").toInt(), goods);
    }

    // A money box refuses what is no number; the percentage sets the price under its rule.
    void priceBoxes()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            auto *cost = child<QLineEdit>(d, "T_Goods_Cost");
            auto *price = child<QLineEdit>(d, "T_Goods_Price");
            cost->setFocus();
            cost->clear();
            typeText(cost, "8a");
            leave(cost);
            QCOMPARE(lastMessage(), QString("出错提示|出错提示！金额必须要为有效型的数据"));
            // The focus may come back to the box after the Tab has been handled, so the comparison
            // is repeated until it holds or times out.
            QTRY_COMPARE(QApplication::focusWidget(), cost);
            cost->clear();
            typeText(cost, "8");
            // Moving the focus straight to another box counts as leaving too: the cost is written
            // as 8.00 without a Tab.
            price->setFocus();
            QCOMPARE(cost->text(), QString("8.00"));
            price->clear();
            typeText(price, "x");
            leave(price);
            QCOMPARE(lastMessage(), QString("出错提示|出错提示！金额必须要为有效的数值型数据"));
            // Puts in a valid price by code, so that leaving the percentage has a known value
            // either to keep or to replace.
            price->setText("9.00");
            auto *percentage = child<QLineEdit>(d, "T_Goods_PricePer");
            typeText(percentage, "25");
            leave(percentage); // under 指定销售价: nothing
            QCOMPARE(price->text(), QString("9.00"));
            auto *rule = child<QComboBox>(d, "C_Goods_PriceType");
            rule->setCurrentIndex(rule->findText("销售百分比"));
            // The same 25 is left a second time, now under the percentage rule: 8.00 × 25 / 100 =
            // 2.00 replaces the 9.00.
            leave(percentage);
            QCOMPARE(price->text(), QString("2.00"));
            click(d, "CMD_CANCEL");
        });
        // Opens the dialog directly, without a list window; the ID 0 goes with the mode ADD, as
        // there is no stored goods yet.
        frames::runEditWindow("F001_Goods_Auto", 0, "ADD");
    }

    // A double-click opens the goods to change: its number fixed, its values shown; the save
    // keeps the list on its node.
    void changingAGoods()
    {
        GoodsListWindow *list = open();
        QTreeWidget *tree = child<QTreeWidget>(list, "Dtv");
        testui::clickNode(tree, testui::node(tree, "电动工具"));
        // The handler must be queued before the double-click further down, which opens the dialog.
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(!child<QLineEdit>(d, "T_Goods_No")->isEnabled());
            QCOMPARE(child<QLineEdit>(d, "T_Goods_No")->text(), QString("E02"));
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Name")->text(), QString("电动工具"));
            QCOMPARE(child<QLineEdit>(d, "T_Goods_Cost")->text(), QString("120.00"));
            // The percentage is shown as plain 145, while the cost above it has two decimals.
            QCOMPARE(child<QLineEdit>(d, "T_Goods_PricePer")->text(), QString("145"));
            QCOMPARE(child<QComboBox>(d, "C_Goods_PriceType")->currentText(),
                     QString("销售百分比"));
            QCOMPARE(child<QLineEdit>(d, "T_Store_Name")->text(), QString("成品仓"));
            child<QLineEdit>(d, "T_Goods_Remark")->setText("  换新包装  ");
            click(d, "CMD_EDIT");
        });
        // The node lists E01 and E02, so rowOf gives row 2 here; in another node the same goods
        // could be in another row.
        testui::doubleClickCell(child<Grid>(list, "FG"), rowOf(list, "E02"), 3);
        QCOMPARE(lastMessage(), QString("提示|提示:记录修改成功!"));
        QCOMPARE(value("SELECT Goods_Remark FROM T001_Goods WHERE Goods_No = 'E02'").toString(),
                 QString("换新包装"));
        // The area was not touched in the dialog; this makes sure the save did not clear or change
        // it.
        QCOMPARE(value("SELECT Area_ID FROM T001_Goods WHERE Goods_No = 'E02'").toInt(), 2);
        QCOMPARE(tree->currentItem()->text(0), QString("电动工具"));
        QCOMPARE(listed(list), QStringList({"E01", "E02"}));
    }

    // 删除 asks and deletes the chosen goods, but not one that stored rows name (W01: its
    // opening stock, orders, notes); without the edit right a double-click opens nothing; a
    // save the book refuses is shown and keeps what was typed.
    void deletingRightsAndRefusals()
    {
        // Goods that no other row names, so that its deletion can succeed where W01's is refused.
        // It is added before the list opens, so that the list reads it.
        goodsrows::Goods unused;
        unused.no = "W09";
        unused.type = "C002002";
        goodsrows::addGoods(unused);
        GoodsListWindow *list = open();
        QVERIFY(QTest::qWaitForWindowActive(&f->host));
        testui::clickCell(child<Grid>(list, "FG"), rowOf(list, "W01"), 2);
        // The answer to the question must be set before the action asks it.
        msg::seam::setNextAnswer(msg::Yes);
        list->button("M_DEL")->trigger();
        // Two messages are expected: the question first and, after the Yes, the refusal last.
        // first() is the question because nothing was shown between init() and this step.
        QCOMPARE(msg::seam::shown().first().text, QString("确认要删除记录吗?"));
        QCOMPARE(msg::seam::shown().last().text,
                 QString("提示:该货品已在库存初始化中使用,不能删除."));
        QVERIFY(listed(list).contains("W01"));
        QCOMPARE(value("SELECT COUNT(*) FROM T001_Goods WHERE Goods_No = 'W01'").toInt(), 1);

        testui::clickCell(child<Grid>(list, "FG"), rowOf(list, "W09"), 2);
        msg::seam::setNextAnswer(msg::Yes);
        list->button("M_DEL")->trigger();
        QVERIFY(!listed(list).contains("W09"));
        // The deleted goods must not stay chosen, or the next edit or delete would act on an ID
        // that is gone.
        QCOMPARE(list->currentGoodsId(), 0);
        QVERIFY(!enabled(list, "M_DEL"));

        // From here on the book refuses inserts into T001_Goods with this text, so the goods W09
        // had to be added earlier.
        testengine::refuse(sql::mainConnection(), "No_Goods", "INSERT", "T001_Goods", "货品已满");
        msg::seam::onNextDialog([](QDialog *d) {
            pickTypeNext("文具");
            QTest::mouseClick(child<QToolButton>(d, "CMD_GoodsType"), Qt::LeftButton);
            typeText(child(d, "T_Goods_No"), "W02");
            child<QComboBox>(d, "C_Goods_Unit")->setEditText("支");
            click(d, "Cmd_Add");
            // The message is checked at both ends: it starts with the program's own sentence and
            // ends, on a new line, with the reason the book gave.
            QVERIFY(msg::seam::lastText().startsWith("提示:保存失败,没有写入任何内容。"));
            QVERIFY(msg::seam::lastText().endsWith("\n货品已满"));
            QCOMPARE(child<QLineEdit>(d, "T_Goods_No")->text(), QString("W02"));
            click(d, "CMD_CANCEL");
        });
        list->button("M_ADD")->trigger();
        // The windows are closed before the operator changes, so the list opened next is built
        // under the new rights. The old list pointer must not be used after this.
        f->host.closeAll();

        // The one 0 in the string goes with M_EDIT, which stays disabled below, while M_DEL can be
        // used.
        signIn("110111111");
        list = open();
        QVERIFY(!enabled(list, "M_EDIT"));
        // No handler is queued, so an edit dialog opened by this double-click would fail the test
        // in cleanup().
        testui::doubleClickCell(child<Grid>(list, "FG"), 1, 2);
        QVERIFY(!enabled(list, "M_EDIT")); // the row is chosen, the right is missing
        // Deleting becomes possible once a row is chosen, which shows that the double-click did
        // choose the goods and that M_EDIT is held back by the right alone.
        QVERIFY(enabled(list, "M_DEL"));
    }
};

NORLO_TEST(TestGoodsWindows)
#include "tst_goodswindows.moc"
