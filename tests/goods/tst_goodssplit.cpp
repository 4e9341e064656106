#include "support/testmain.h"

#include "goodsfixture.h"

#include "book/stock/ledgerpost.h"
#include "catalogs/catalogs.h"
#include "core/stock/goodsrules.h"
#include "goods/goods.h"
#include "goods/split/goodssplitwindow.h"
#include "goods/split/splitstore.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "support/goodsrows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <thread>

using goodsrows::addGoods;
using goodsrows::addOpeningStock;
using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

QSqlDatabase db()
{
    return sql::mainConnection();
}

int count(const QString &table, const QString &where = QString(), const QVariantList &params = {})
{
    return value("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? "" : " WHERE " + where),
                 params)
        .toInt();
}

double stockOf(const QString &goodsNo)
{
    return stock::goodsSum(db(), goodsNo).value_or(0);
}

QString today()
{
    return QDate::currentDate().toString("yyyyMMdd");
}

// Every table a split or an assembly writes.
const QStringList WrittenTables = {"T001_GoodsSplit", "T001_GoodsCompose", "T004_StoreEOutA",
                                   "T004_StoreEOutB", "T004_StoreOEntryA", "T004_StoreOEntryB",
                                   "T005_StockLedger"};

QList<int> counts()
{
    QList<int> all;
    for (const QString &table : WrittenTables) {
        all.append(count(table));
    }
    return all;
}

// Goods of the tests: a box of 30.00 with 10 in store 1, and three goods it splits into,
// entered at their cost.
void addTestGoods()
{
    goodsrows::Goods box;
    box.no = "ZBOX";
    box.name = "整箱";
    box.cost = 20;
    box.price = 30;
    addGoods(box);
    addOpeningStock("ZBOX", 10, 1, 20);
    for (const auto &[no, cost, price, barCode] :
         QList<std::tuple<QString, double, double, QString>>{{"ZR1", 2, 3, "990001"},
                                                             {"ZR2", 3, 4.5, "990002"},
                                                             {"ZR3", 4.5, 6, "990003"},
                                                             {"ZT1", 4.5, 5, ""},
                                                             {"ZT2", 1, 2, ""}}) {
        goodsrows::Goods g;
        g.no = no;
        g.name = "件" + no;
        g.cost = cost;
        g.price = price;
        g.barCode = barCode;
        g.spec = "规" + no;
        addGoods(g);
    }
}

// Enter as the keyboard delivers it: the press to the editor, the release to the grid.
void pressEnter()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
}

void typeKeys(const QString &text)
{
    typeText(QApplication::focusWidget(), text);
}

// A cell opened, the text typed into it and Enter pressed.
void enterCell(Grid *grid, int row, int col, const QString &text)
{
    grid->setCurrentCell(row, col);
    QVERIFY(grid->startEditing());
    typeKeys(text);
    pressEnter();
}

QStringList cells(Grid *grid, int row, int from, int to)
{
    QStringList texts;
    for (int c = from; c <= to; ++c) {
        texts.append(grid->textMatrix(row, c));
    }
    return texts;
}

// The window active again after a picker: this platform activates none when it closes.
void settle(QWidget *window)
{
    QTest::qWait(1); // the activations the picker's showing and hiding left queued
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The next goods picker picks the goods of that number, or closes without a pick (empty).
void pickNext(const QString &goodsNo, bool *opened = nullptr)
{
    msg::seam::onNextDialog([goodsNo, opened](QDialog *d) {
        if (opened) {
            *opened = true;
        }
        QCOMPARE(d->objectName(), QString("F020_Goods_List"));
        if (goodsNo.isEmpty()) {
            d->reject();
            return;
        }
        auto *box = child<QLineEdit>(d, "T_Goods_No");
        typeText(box, goodsNo);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// The "..." of the goods name cell of that line, with the picker answered as pickNext does.
void pickIntoLine(Grid *grid, int row, const QString &goodsNo)
{
    grid->setCurrentCell(row, 3);
    QVERIFY(grid->startEditing());
    bool opened = false;
    pickNext(goodsNo, &opened);
    auto *button = grid->viewport()->findChild<QToolButton *>("cellButton");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(opened);
    settle(grid->window());
    if (!goodsNo.isEmpty()) {
        // The editor the pick opened at the quantity closes on this platform when the picker
        // leaves no window active behind it: the test opens it again as a click would.
        QCOMPARE(grid->row(), row);
        QCOMPARE(grid->col(), 6);
        QVERIFY(grid->startEditing());
    }
}

msg::seam::Shown lastShown()
{
    return msg::seam::shown().isEmpty() ? msg::seam::Shown() : msg::seam::shown().last();
}

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// A split or assembly of the store layer: the header goods at its sales price, lines at
// their cost.
split::Record record(split::Kind kind, const QString &goods, double qty, double price,
                     const QList<std::pair<QString, double>> &lines, const QDate &date)
{
    split::Record r;
    r.kind = kind;
    r.date = date;
    r.proposedNo = split::numberPrefix(kind, date) + "0001";
    r.storeId = 1;
    r.goodsNo = goods;
    r.qty = qty;
    r.price = price;
    r.operatorName = "陈会计";
    for (const auto &[no, q] : lines) {
        split::Line line;
        line.goodsNo = no;
        line.qty = q;
        line.price = value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = ?", {no}).toDouble();
        line.discount = 100;
        line.discountedPrice = line.price;
        line.amount = q * line.price;
        r.lines.append(line);
    }
    return r;
}

} // namespace

// The goods split window F001_Good_Split driven as a user drives it: the split and assembly
// pages with their line grids and saves, the packing rules and the history.
class TestGoodsSplitWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;
    std::unique_ptr<GoodsSplitWindow> w;

    GoodsSplitWindow *open()
    {
        w = std::make_unique<GoodsSplitWindow>();
        w->show();
        if (!QTest::qWaitForWindowActive(w.get())) {
            qFatal("the split window is not active");
        }
        return w.get();
    }

    Grid *grid(const char *name) { return child<Grid>(w.get(), name); }
    QString text(const char *box) { return child<QLineEdit>(w.get(), box)->text(); }
    QString label(const char *name) { return child<QLabel>(w.get(), name)->text(); }

    void showTab(int page)
    {
        w->tabs()->setCurrentIndex(page);
        QCOMPARE(w->tabs()->currentIndex(), page);
    }

    // The store picked by typing part of its name and Enter.
    void pickStoreByTyping(const char *box, const QString &typed)
    {
        auto *storeBox = child<QLineEdit>(w.get(), box);
        storeBox->setFocus();
        typeText(storeBox, typed);
        QTest::keyClick(storeBox, Qt::Key_Return);
    }

    // The header goods picked, the quantity typed: the split page ready for its lines.
    void splitHeader(const QString &goods, const QString &qty)
    {
        pickStoreByTyping("T_Store_Name", "成品");
        pickNext(goods);
        click(w.get(), "Cmd_GoodsID");
        settle(w.get());
        testui::type(w.get(), "T_Split_Qty", qty);
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        catalogs::registerWindows();
        goods::registerWindows();
        pickers::registerWindows();
        msg::seam::reset();
        session().isBarCode = 1;
        session().isDiscount = 1;
        addTestGoods();
    }
    void cleanup()
    {
        w.reset();
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // The guide page's button opens the window modally on its split page, a number proposed;
    // the grid flags and the entry mode shape both line grids whenever a page is made.
    void opensOnTheSplitPageAsTheFlagsSay()
    {
        session().isBarCode = 0;
        session().isDiscount = 0;
        writeIniValue("Property", "AddRecordLei", "1", iniPath());
        bool opened = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            opened = true;
            QCOMPARE(d->objectName(), QString("F001_Good_Split"));
            QCOMPARE(d->windowTitle(), QString("货品拆分/组合管理"));
            QCOMPARE(child<QTabWidget>(d, "STab")->currentIndex(), 0);
            QCOMPARE(child<QLineEdit>(d, "T_Split_NO")->text(), "SP-" + today() + "0001");
            QVERIFY(child<QLineEdit>(d, "T_Split_NO")->isReadOnly());
            QCOMPARE(child<QLineEdit>(d, "T_Split_Date")->text(),
                     QDate::currentDate().toString("yyyy-MM-dd"));
            QCOMPARE(child<QLineEdit>(d, "T_Split_Qty")->text(), QString("1"));
            QCOMPARE(child<QLineEdit>(d, "T_Upd_User")->text(), QString("陈会计"));
            child<QTabWidget>(d, "STab")->setCurrentIndex(1);
            QCOMPARE(child<QLineEdit>(d, "T_Compose_NO")->text(), "MP-" + today() + "0001");
            for (const char *page : {"CMD_InType", "COM_InType"}) {
                const QString name = QLatin1String(page);
                QVERIFY(child<QAbstractButton>(d, name + "(1)")->isChecked());
                QVERIFY(!child<QAbstractButton>(d, name + "(0)")->isChecked());
                QVERIFY(!child<QAbstractButton>(d, name + "(2)")->isEnabled());
            }
            for (const char *name : {"FG", "VSFG"}) {
                Grid *lines = child<Grid>(d, name);
                QCOMPARE(lines->rows(), 50);
                QVERIFY(lines->isColHidden(1) && lines->isColHidden(7) && lines->isColHidden(8));
                QCOMPARE(lines->textMatrix(0, 9), QString("单 价"));
            }
        });
        windows::open("M001_Good_Split");
        QVERIFY(opened);
    }

    // Enter walks a line: bar code, quantity, discount (85.6 is rewritten 86), discounted
    // price, remark, the next line; unknown goods and a quantity that is no number are refused
    // where they were typed, and a line below one without an amount is not edited.
    void enterWalksTheLine()
    {
        open();
        Grid *fg = grid("FG");
        enterCell(fg, 1, 1, "990001");
        QCOMPARE(cells(fg, 1, 1, 10), QStringList({"990001", "ZR1", "件ZR1", "规ZR1", "个", "",
                                                   "100", "2.00", "2.00", ""}));
        QCOMPARE(fg->col(), 6);
        QVERIFY(fg->isEditing());
        typeKeys("2");
        pressEnter();
        QCOMPARE(fg->col(), 7);
        QCOMPARE(fg->textMatrix(1, 10), QString("4.00"));
        typeKeys("85.6");
        pressEnter();
        QCOMPARE(cells(fg, 1, 6, 10), QStringList({"2", "86", "1.72", "2.00", "3.44"}));
        QCOMPARE(fg->col(), 8);
        pressEnter();
        QCOMPARE(fg->col(), 11);
        pressEnter();
        QCOMPARE(fg->row(), 2);
        QCOMPARE(fg->col(), 3); // the entry column of entry by name
        QCOMPARE(text("T_Split_SumQty"), QString("2"));
        QCOMPARE(text("T_Split_Amount"), QString("3.44"));

        enterCell(fg, 2, 1, "000");
        QCOMPARE(lastShown().text, QString("提示:查无此货品，请确认货品条码"));
        QCOMPARE(lastShown().icon, msg::Icon::Warning);
        QCOMPARE(fg->textMatrix(2, 1), QString());
        QCOMPARE(fg->col(), 1);
        // By goods number (compared without case); the walk stops at the blank quantity.
        fg->commitEditing();
        enterCell(fg, 2, 2, "zr2");
        QCOMPARE(fg->textMatrix(2, 2), QString("ZR2"));
        QCOMPARE(fg->col(), 6);
        pressEnter();
        QCOMPARE(fg->col(), 6);
        // Line 2 has no amount: line 3 stays closed.
        fg->commitEditing();
        fg->setCurrentCell(3, 2);
        QVERIFY(!fg->startEditing());
        enterCell(fg, 2, 6, "x");
        QCOMPARE(lastShown().text, QString("提示：数量必须输入数值型数据!"));
        QCOMPARE(lastShown().icon, msg::Icon::Critical);
        QCOMPARE(fg->col(), 6);
        QCOMPARE(msg::seam::shown().size(), 2);
    }

    // Without discounts the amount is quantity x price; counted lines of 2 and 3.5 make 5.5
    // and 12.50; 删  行 takes a filled line out and leaves an empty one alone.
    void totalsAndRemovingLines()
    {
        session().isDiscount = 0;
        open();
        Grid *fg = grid("FG");
        enterCell(fg, 1, 2, "ZT1");
        typeKeys("2");
        pressEnter();
        QCOMPARE(fg->col(), 11); // no discount columns to walk
        QCOMPARE(fg->textMatrix(1, 10), QString("9.00"));
        enterCell(fg, 2, 2, "ZT2");
        typeKeys("3.5");
        pressEnter();
        QCOMPARE(fg->textMatrix(2, 10), QString("3.50"));
        QCOMPARE(text("T_Split_SumQty"), QString("5.5"));
        QCOMPARE(text("T_Split_Amount"), QString("12.50"));

        fg->commitEditing();
        fg->setCurrentCell(3, 2);
        click(w.get(), "CMD_SPLIT_REMOVEROW");
        QCOMPARE(fg->rows(), 50);
        fg->setCurrentCell(1, 4);
        click(w.get(), "CMD_SPLIT_REMOVEROW");
        QCOMPARE(fg->rows(), 49);
        QCOMPARE(fg->textMatrix(1, 2), QString("ZT2"));
        QCOMPARE(text("T_Split_SumQty"), QString("3.5"));
        QCOMPARE(text("T_Split_Amount"), QString("3.50"));
    }

    // The name column's "..." picks a line: on the split page at the sales price with the
    // discount, on the assembly page through the split mode (its price as a plain number);
    // a picker closed without a pick leaves the line as it was.
    void linesFromTheGoodsPicker()
    {
        open();
        Grid *fg = grid("FG");
        pickIntoLine(fg, 1, "ZR3");
        QCOMPARE(cells(fg, 1, 1, 9),
                 QStringList({"990003", "ZR3", "件ZR3", "规ZR3", "个", "", "100", "6.00", "6.00"}));

        showTab(GoodsSplitWindow::ComposePage);
        Grid *vsfg = grid("VSFG");
        pickIntoLine(vsfg, 1, "ZR2");
        QCOMPARE(cells(vsfg, 1, 1, 9),
                 QStringList({"", "ZR2", "件ZR2", "规ZR2", "个", "", "100", "4.50", "4.5"}));
        typeKeys("2");
        pressEnter();
        QCOMPARE(vsfg->textMatrix(1, 10), QString("9.00"));
        pickIntoLine(vsfg, 1, QString());
        QCOMPARE(vsfg->textMatrix(1, 2), QString("ZR2"));
        QCOMPARE(vsfg->textMatrix(1, 10), QString("9.00"));

        // The header goods' picker closed without a pick empties what the header showed.
        pickNext("ZBOX");
        click(w.get(), "Cmd_Compose_GoodsID");
        settle(w.get());
        QCOMPARE(label("CGoods_Amount"), QString("30.00元"));
        pickNext(QString());
        click(w.get(), "Cmd_Compose_GoodsID");
        settle(w.get());
        QCOMPARE(text("T_Compose_GoodsID"), QString());
        QCOMPARE(label("CGoods_Qty"), QString("0"));
        QCOMPARE(label("CGoods_Amount"), QString("0.00元"));
    }

    void checks_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("split: store") << 0 << "store"
                                      << "提示：仓库资料不能为空"
                                      << "T_Store_Name";
        QTest::newRow("split: store typed over") << 0 << "typed store"
                                                 << "提示：仓库资料不能为空"
                                                 << "T_Store_Name";
        QTest::newRow("split: goods") << 0 << "goods"
                                      << "提示：被拆分的货品编号不能为空"
                                      << "T_Split_GoodsID";
        QTest::newRow("split: quantity") << 0 << "qty"
                                         << "提示：被拆分的货品数量不能为空"
                                         << "T_Split_Qty";
        QTest::newRow("split: lines") << 0 << "lines"
                                      << "提示：拆分后的新货品不能为空"
                                      << "FG";
        QTest::newRow("compose: store") << 1 << "store"
                                        << "提示：仓库资料不能为空"
                                        << "T_Compose_Store_Name";
        QTest::newRow("compose: goods") << 1 << "goods"
                                        << "提示：给合新的货品编号不能为空"
                                        << "T_Compose_GoodsID";
        QTest::newRow("compose: quantity") << 1 << "qty"
                                           << "提示：组合后的货品数量不能为空"
                                           << "T_Compose_Qty";
        QTest::newRow("compose: lines") << 1 << "lines"
                                        << "提示：被组合的货品不能为空"
                                        << "VSFG";
    }

    // A save stops at the first field missing, with its message (error icon, "提示"), the
    // focus there, and writes nothing; a save without lines is refused too.
    void checks()
    {
        QFETCH(int, page);
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(QString, field);
        open();
        const bool split = page == 0;
        showTab(page);
        const char *storeBox = split ? "T_Store_Name" : "T_Compose_Store_Name";
        if (missing == "typed store") {
            pickStoreByTyping(storeBox, "成品");
            typeText(child<QLineEdit>(w.get(), storeBox), "x");
        } else if (missing != "store") {
            pickStoreByTyping(storeBox, "成品");
        }
        if (missing != "goods") {
            pickNext("ZBOX");
            click(w.get(), split ? "Cmd_GoodsID" : "Cmd_Compose_GoodsID");
            settle(w.get());
        }
        if (missing == "qty") {
            child<QLineEdit>(w.get(), split ? "T_Split_Qty" : "T_Compose_Qty")->clear();
        }
        Grid *lines = grid(split ? "FG" : "VSFG");
        if (missing != "lines") {
            enterCell(lines, 1, 2, "ZR1");
            typeKeys("1");
            pressEnter();
        }
        const QList<int> before = counts();
        click(w.get(), split ? "CMD_SPLIT_SAVE" : "CMD_COMPOSE_SAVE");
        QCOMPARE(lastShown().text, message);
        QCOMPARE(lastShown().title, QString("提示"));
        QCOMPARE(lastShown().icon, msg::Icon::Critical);
        QCOMPARE(focusName(), field);
        QCOMPARE(counts(), before);
        QVERIFY(w->isVisible());
    }

    void quantitiesAboveZero_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("headerQty");
        QTest::addColumn<QString>("lineQty");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("split of 0") << 0 << "0"
                                    << "10"
                                    << "提示：被拆分的货品数量必须是大于0的数字"
                                    << "T_Split_Qty";
        QTest::newRow("split into -3") << 0 << "1"
                                       << "-3"
                                       << "提示：拆分后的新货品数量必须大于0"
                                       << "FG";
        QTest::newRow("split into 0") << 0 << "1"
                                      << "0"
                                      << "提示：拆分后的新货品数量必须大于0"
                                      << "FG";
        QTest::newRow("split into 1e3") << 0 << "1"
                                        << "1e3"
                                        << "提示：数量必须输入数值型数据!"
                                        << "FG";
        QTest::newRow("assembly of 0") << 1 << "0"
                                       << "1"
                                       << "提示：组合后的货品数量必须是大于0的数字"
                                       << "T_Compose_Qty";
        QTest::newRow("assembly from -2") << 1 << "1"
                                          << "-2"
                                          << "提示：被组合的货品数量必须大于0"
                                          << "VSFG";
    }

    // Nothing is split from nothing and no goods comes out of a line that takes some in: a
    // header quantity or a line quantity not above zero is refused at the save, with the field
    // focused, and nothing is written.
    void quantitiesAboveZero()
    {
        QFETCH(int, page);
        QFETCH(QString, headerQty);
        QFETCH(QString, lineQty);
        QFETCH(QString, message);
        QFETCH(QString, field);
        open();
        const bool split = page == 0;
        showTab(page);
        pickStoreByTyping(split ? "T_Store_Name" : "T_Compose_Store_Name", "成品");
        pickNext("ZBOX");
        click(w.get(), split ? "Cmd_GoodsID" : "Cmd_Compose_GoodsID");
        settle(w.get());
        testui::type(w.get(), split ? "T_Split_Qty" : "T_Compose_Qty", headerQty);
        Grid *lines = grid(split ? "FG" : "VSFG");
        enterCell(lines, 1, 2, "ZR1");
        typeKeys(lineQty);
        pressEnter();
        const QList<int> before = counts();
        click(w.get(), split ? "CMD_SPLIT_SAVE" : "CMD_COMPOSE_SAVE");
        QCOMPARE(lastShown().text, message);
        QCOMPARE(lastShown().icon, msg::Icon::Critical);
        QCOMPARE(focusName(), field);
        QCOMPARE(counts(), before);
        QCOMPARE(stockOf("ZR1"), 0.0);
        QVERIFY(w->isVisible());
    }

    // A split of 2 boxes at 30.00 into 10 and 5 other goods writes its two records, an issue
    // of the boxes and an entry of the lines with an amount, all open, under the number taken;
    // the stock follows; the window closes, and opens again on the next number.
    void aSplitWritesItsRecordsAndDocuments()
    {
        // The book may hold other issues and entries of its own: count what this split adds.
        const int outLines = count("T004_StoreEOutB");
        const int entryLines = count("T004_StoreOEntryB");
        open();
        pickStoreByTyping("T_Store_Name", "成品");
        QCOMPARE(text("T_Store_Name"), QString("成品仓"));
        QCOMPARE(focusName(), QString("T_Split_GoodsID"));
        pickNext("ZBOX");
        click(w.get(), "Cmd_GoodsID");
        settle(w.get());
        QCOMPARE(text("T_Split_GoodsID"), QString("ZBOX"));
        QCOMPARE(label("LGoods_Name"), QString("整箱"));
        QCOMPARE(label("LGoods_Qty"), QString("10"));
        QCOMPARE(label("LGoods_Amount"), QString("30.00元"));
        QCOMPARE(focusName(), QString("T_Split_Qty"));
        typeKeys("2");
        pressEnter(); // on to the first line, by bar code
        Grid *fg = grid("FG");
        QCOMPARE(fg->row(), 1);
        QCOMPARE(fg->col(), 1);
        typeKeys("990001");
        pressEnter();
        typeKeys("10");
        pressEnter(); // discount
        pressEnter(); // discounted price
        pressEnter(); // remark
        typeKeys("r1");
        pressEnter();
        QCOMPARE(fg->row(), 2);
        QCOMPARE(fg->col(), 3);
        fg->commitEditing();
        enterCell(fg, 2, 2, "ZR2");
        typeKeys("5");
        pressEnter();
        fg->commitEditing();
        enterCell(fg, 3, 2, "ZR3"); // no quantity, no amount: refused, then removed
        fg->commitEditing();
        typeText(child<QLineEdit>(w.get(), "T_Split_Remark"), "拆箱");
        QCOMPARE(text("T_Split_SumQty"), QString("15"));
        QCOMPARE(text("T_Split_Amount"), QString("35.00"));
        click(w.get(), "CMD_SPLIT_SAVE");
        QCOMPARE(lastShown().text, QString("提示：数量必须输入数值型数据!"));
        QCOMPARE(fg->row(), 3);
        QCOMPARE(fg->col(), 6);
        click(w.get(), "CMD_SPLIT_REMOVEROW");

        click(w.get(), "CMD_SPLIT_SAVE");
        QCOMPARE(lastShown().text, QString("提示:记录添加成功!"));
        QCOMPARE(lastShown().icon, msg::Icon::Warning);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));

        const QString no = "SP-" + today() + "0001";
        QSqlQuery records = sql::exec(db(), "SELECT GoodsSplit_NO, GoodsSplit_Stock, "
                                            "GoodsSplit_GoodsID, GoodsSplit_Qty, "
                                            "GoodsSplit_TigerGoods, GoodsSplit_TigerQty, "
                                            "GoodsSplit_Remark, Upd_User FROM T001_GoodsSplit "
                                            "ORDER BY GoodsSplit_ID");
        QStringList rows;
        while (records.next()) {
            QStringList r;
            for (int c = 0; c < 8; ++c) {
                r.append(records.value(c).toString());
            }
            rows.append(r.join('|'));
        }
        QCOMPARE(rows, QStringList({no + "|1|ZBOX|2|ZR1|10|拆箱|陈会计",
                                    no + "|1|ZBOX|2|ZR2|5|拆箱|陈会计"}));
        QSqlQuery issue = sql::exec(db(),
                                    "SELECT Store_ID, Store_Name, StoreEOutA_SumQty, "
                                    "StoreEOutA_Total, StoreEOutA_CHECK, Upd_User "
                                    "FROM T004_StoreEOutA WHERE StoreEOutA_No = ?",
                                    {no});
        QVERIFY(issue.next());
        QCOMPARE(issue.value(0).toInt(), 1);
        QCOMPARE(issue.value(1).toString(), QString("成品仓"));
        QCOMPARE(issue.value(2).toDouble(), 2.0);
        QCOMPARE(issue.value(3).toDouble(), 60.0);
        QCOMPARE(issue.value(4).toInt(), 0);
        QCOMPARE(issue.value(5).toString(), QString("陈会计"));
        QCOMPARE(count("T004_StoreEOutB",
                       "StoreEOutB_No = ? AND Goods_No = 'ZBOX' AND "
                       "StoreEOutB_Qty = 2 AND StoreEOutB_Price = 30 AND "
                       "StoreEOutB_Amount = 60 AND StoreEOutB_Discount = 0 "
                       "AND StoreEOutB_DPrice = 0 AND "
                       "StoreEOutB_Remark = '拆箱'",
                       {no}),
                 1);
        QCOMPARE(count("T004_StoreEOutB"), outLines + 1);
        QCOMPARE(count("T004_StoreOEntryA",
                       "StoreOEntryA_No = ? AND StoreOEntryA_SumQty = 15 "
                       "AND StoreOEntryA_Total = 35 AND Store_ID = 1",
                       {no}),
                 1);
        QCOMPARE(count("T004_StoreOEntryB",
                       "StoreOEntryB_No = ? AND ((Goods_No = 'ZR1' AND StoreOEntryB_Qty = 10 AND "
                       "StoreOEntryB_Amount = 20 AND StoreOEntryB_Remark = 'r1') OR (Goods_No = "
                       "'ZR2' AND StoreOEntryB_Qty = 5 AND StoreOEntryB_Price = 3 AND "
                       "StoreOEntryB_Discount = 100 AND StoreOEntryB_DPrice = 3))",
                       {no}),
                 2);
        QCOMPARE(count("T004_StoreOEntryB"), entryLines + 2);
        QCOMPARE(stockOf("ZBOX"), 8.0);
        QCOMPARE(stockOf("ZR1"), 10.0);
        QCOMPARE(stockOf("ZR2"), 5.0);
        QCOMPARE(stockOf("ZR3"), 0.0);

        open();
        QCOMPARE(text("T_Split_NO"), "SP-" + today() + "0002");
    }

    // An assembly of 1 new goods from three components: three records, an issue of the three
    // lines, an entry of the new goods at its picked sales price.
    void anAssemblyWritesItsRecordsAndDocuments()
    {
        open();
        showTab(GoodsSplitWindow::ComposePage);
        // The store from the drop-down of the button, by Enter on its first row.
        click(w.get(), "CMD_COMPOSE_Store");
        QVERIFY(child<QWidget>(w.get(), "C_Store")->isVisible());
        QCOMPARE(focusName(), QString("COM_FG_Store"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(text("T_Compose_Store_Name"), QString("成品仓"));
        QVERIFY(!child<QWidget>(w.get(), "C_Store")->isVisible());
        pickNext("ZBOX");
        click(w.get(), "Cmd_Compose_GoodsID");
        settle(w.get());
        Grid *vsfg = grid("VSFG");
        int row = 1;
        for (const auto &[no, qty] :
             QList<std::pair<QString, QString>>{{"ZR1", "2"}, {"ZR2", "1"}, {"ZR3", "1"}}) {
            enterCell(vsfg, row++, 2, no);
            typeKeys(qty);
            pressEnter();
            vsfg->commitEditing();
        }
        QCOMPARE(text("T_Compose_SumQty"), QString("4"));
        QCOMPARE(text("T_Compose_Amount"), QString("11.50"));
        click(w.get(), "CMD_COMPOSE_SAVE");
        QCOMPARE(lastShown().text, QString("提示:记录添加成功!"));
        QVERIFY(!w->isVisible());

        const QString no = "MP-" + today() + "0001";
        QCOMPARE(count("T001_GoodsCompose",
                       "GoodsCompose_NO = ? AND GoodsCompose_TigerGoods = "
                       "'ZBOX' AND GoodsCompose_TigerQty = 1 AND "
                       "GoodsCompose_Stock = 1",
                       {no}),
                 3);
        QCOMPARE(
            count("T001_GoodsCompose", "GoodsCompose_GoodsID = 'ZR1' AND GoodsCompose_Qty = 2"), 1);
        QCOMPARE(count("T004_StoreEOutA",
                       "StoreEOutA_No = ? AND StoreEOutA_SumQty = 4 AND "
                       "StoreEOutA_Total = 11.5",
                       {no}),
                 1);
        QCOMPARE(count("T004_StoreEOutB",
                       "StoreEOutB_No = ? AND StoreEOutB_Discount = 0 AND "
                       "StoreEOutB_DPrice = 0",
                       {no}),
                 3);
        QCOMPARE(count("T004_StoreOEntryA",
                       "StoreOEntryA_No = ? AND StoreOEntryA_SumQty = 1 "
                       "AND StoreOEntryA_Total = 30",
                       {no}),
                 1);
        QCOMPARE(count("T004_StoreOEntryB",
                       "StoreOEntryB_No = ? AND Goods_No = 'ZBOX' AND "
                       "StoreOEntryB_Qty = 1 AND StoreOEntryB_Price = 30 "
                       "AND StoreOEntryB_Amount = 30",
                       {no}),
                 1);
        QCOMPARE(stockOf("ZBOX"), 11.0);
        QCOMPARE(stockOf("ZR1"), -2.0);
        QCOMPARE(stockOf("ZR3"), -1.0);
    }

    // The book refusing the second document: the window says so, keeps what was typed and
    // writes nothing; the same save goes through once the book takes it.
    void aRefusedSaveWritesNothingAndKeepsTheLines()
    {
        testengine::refuse(db(), "no_entry", "INSERT", "T004_StoreOEntryA", "refused");
        open();
        splitHeader("ZBOX", "1");
        enterCell(grid("FG"), 1, 2, "ZR1");
        typeKeys("3");
        pressEnter();
        const QList<int> before = counts();
        click(w.get(), "CMD_SPLIT_SAVE");
        QVERIFY(lastShown().text.startsWith("提示:保存失败,没有写入任何内容。"));
        QVERIFY(lastShown().text.contains("refused"));
        QCOMPARE(counts(), before);
        QVERIFY(w->isVisible());
        QCOMPARE(grid("FG")->textMatrix(1, 10), QString("6.00"));
        testengine::dropRefusal(db(), "no_entry", "T004_StoreOEntryA");
        click(w.get(), "CMD_SPLIT_SAVE");
        QCOMPARE(lastShown().text, QString("提示:记录添加成功!"));
        QCOMPARE(count("T004_StoreOEntryB", "StoreOEntryB_No = ?", {"SP-" + today() + "0001"}), 1);
    }

    // The packing rules: each field checked in turn, a ratio of 0 refused; a saved rule is
    // listed (the fields emptied) and opens boxes for a sale; 删  行 deletes the line chosen.
    void packingRules()
    {
        open();
        showTab(GoodsSplitWindow::PackingPage);
        Grid *rules = grid("VFG");
        const int listed = count("T001_GoodsBOX");
        QCOMPARE(rules->rows(), 1 + listed + 50);

        const auto saveShows = [this](const QString &message, const QString &field) {
            click(w.get(), "CMD_BOX_SAVE");
            QCOMPARE(lastShown().text, message);
            QCOMPARE(focusName(), field);
        };
        saveShows("提示：大包装的货品所属仓库不能为空", "T_Big_Store");
        click(w.get(), "CMD_Big_Store");
        QVERIFY(child<QWidget>(w.get(), "B_Store")->isVisible());
        QTest::keyClick(child<Grid>(w.get(), "B_FG_Store"), Qt::Key_Return);
        QCOMPARE(text("T_Big_Store"), QString("成品仓"));
        saveShows("提示：小包装的货品所属仓库不能为空", "T_Smaill_Stroe");
        click(w.get(), "CMD_Smaill_Stroe");
        testui::doubleClickCell(child<Grid>(w.get(), "B_FG_Store"), 3, 1);
        QCOMPARE(text("T_Smaill_Stroe"), QString("门市仓"));
        QVERIFY(!child<QWidget>(w.get(), "B_Store")->isVisible());
        saveShows("提示：大包装的货品编号不能为空", "T_Big_GoodsID");
        pickNext("ZBOX");
        click(w.get(), "CMD_BGoodsID");
        settle(w.get());
        QCOMPARE(label("BL_Name"), QString("整箱"));
        saveShows("提示：小包装的货品编号不能为空", "T_Smail_GoodsID");
        pickNext("ZR1");
        click(w.get(), "CMD_SGoodsID");
        settle(w.get());
        QCOMPARE(label("SL_Spec"), QString("规ZR1"));
        QCOMPARE(focusName(), QString("T_SumQty"));
        saveShows("提示：拆分比率不能为空", "T_SumQty");
        typeText(child<QLineEdit>(w.get(), "T_SumQty"), "0");
        saveShows("提示：拆分比率必须是大于0的数字", "T_SumQty");
        QCOMPARE(count("T001_GoodsBOX"), listed);

        child<QLineEdit>(w.get(), "T_SumQty")->clear();
        typeText(child<QLineEdit>(w.get(), "T_SumQty"), "10");
        click(w.get(), "CMD_BOX_SAVE");
        QCOMPARE(lastShown().text, QString("恭喜你！数据已经成功添加"));
        QCOMPARE(lastShown().title, QString("操作提示"));
        for (const char *box :
             {"T_Big_Store", "T_Big_GoodsID", "T_Smaill_Stroe", "T_Smail_GoodsID", "T_SumQty"}) {
            QCOMPARE(text(box), QString());
        }
        const int line = 1 + listed;
        QCOMPARE(cells(rules, line, 1, 9), QStringList({"ZBOX", "整箱", "个", "成品仓", "10", "ZR1",
                                                        "件ZR1", "个", "门市仓"}));
        QCOMPARE(rules->rows(), 1 + listed + 1 + 50);
        QCOMPARE(value("SELECT GoodsBox_Sstore FROM T001_GoodsBOX WHERE GoodsBox_SgoodsID = "
                       "'ZR1'")
                     .toInt(),
                 3);

        // A sale of 15 without stock opens two boxes by the rule.
        {
            sql::Transaction sale(db());
            const auto opened = stock::autoUnpackBoxes(db(), "ZR1", 15);
            QVERIFY(opened);
            QCOMPARE(opened->boxes, qint64(2));
            QCOMPARE(opened->units, 20.0);
        }

        // An empty line chooses nothing; No forgets the choice; Yes deletes the line chosen.
        testui::clickCell(rules, line, 2);
        testui::clickCell(rules, line + 3, 2);
        click(w.get(), "CMD_BOX_DELETE");
        QCOMPARE(lastShown().text, QString("出错提示！请选择相应的记录再进行删除"));
        QCOMPARE(lastShown().title, QString("出错提示"));
        testui::clickCell(rules, line, 2);
        msg::seam::setNextAnswer(msg::No);
        click(w.get(), "CMD_BOX_DELETE");
        QCOMPARE(lastShown().text,
                 QString("敬告！记录一经删除后不能再恢复，是否确认要删除当前记录？"));
        click(w.get(), "CMD_BOX_DELETE");
        QCOMPARE(lastShown().text, QString("出错提示！请选择相应的记录再进行删除"));
        testui::clickCell(rules, line, 2);
        msg::seam::setNextAnswer(msg::Yes);
        click(w.get(), "CMD_BOX_DELETE");
        QCOMPARE(count("T001_GoodsBOX"), listed);
        QCOMPARE(rules->rows(), 1 + listed + 50);
    }

    // Numbers in the history by date, then serial: a serial past 9999 after 9999.
    void historyOrdersSerialsAsNumbers()
    {
        int id = 0;
        for (const char *number : {"SP-2024030810000", "SP-202403089999", "SP-202403070001"}) {
            sql::exec(db(),
                      "INSERT INTO T001_GoodsSplit (GoodsSplit_ID, GoodsSplit_NO, "
                      "GoodsSplit_GoodsID, GoodsSplit_TigerGoods) VALUES (?, ?, 'ZBOX', 'ZR1')",
                      {++id, QString(number)});
        }
        QSqlQuery rows = sql::callProcedure(db(), "P001_GoodsSCTableList");
        QStringList numbers;
        while (rows.next()) {
            numbers.append(rows.value(1).toString());
        }
        QCOMPARE(numbers, QStringList({"SP-202403070001", "SP-202403089999", "SP-2024030810000"}));
    }

    // The history lists every record with its kind; deleting a line deletes its whole split
    // or assembly, records and both documents, by the line's own kind (a split record and an
    // assembly record share id 1); audited documents are refused.
    void historyListsAndDeletes()
    {
        const QDate date(2024, 3, 8);
        const QString first = split::save(
            db(), record(split::Kind::Split, "ZBOX", 1, 30, {{"ZR1", 4}, {"ZR2", 2}}, date));
        const QString second =
            split::save(db(), record(split::Kind::Split, "ZBOX", 1, 30, {{"ZR3", 1}}, date));
        const QString assembly = split::save(
            db(), record(split::Kind::Compose, "ZBOX", 1, 30, {{"ZR1", 4}, {"ZR2", 2}}, date));
        QCOMPARE(first, QString("SP-202403080001"));
        QCOMPARE(second, QString("SP-202403080002"));
        QCOMPARE(stockOf("ZBOX"), 9.0);

        open();
        showTab(GoodsSplitWindow::HistoryPage);
        Grid *list = grid("SCFG");
        QCOMPARE(list->rows(), 1 + 5 + 50);
        QCOMPARE(cells(list, 1, 0, 10), QStringList({"1", assembly, "成品仓", "ZR1", "件ZR1", "4",
                                                     "ZBOX", "整箱", "1", "", "货品组合"}));
        QCOMPARE(cells(list, 3, 0, 10), QStringList({"1", first, "成品仓", "ZBOX", "整箱", "1",
                                                     "ZR1", "件ZR1", "4", "", "货品拆分"}));

        testui::clickCell(list, 3, 2);
        testui::clickCell(list, 20, 2); // an empty line clears the choice
        click(w.get(), "CMD_SCList_DELETE");
        QCOMPARE(lastShown().text, QString("出错提示！请选择相应的记录再进行删除"));
        testui::clickCell(list, 4, 2);
        msg::seam::setNextAnswer(msg::No);
        click(w.get(), "CMD_SCList_DELETE");
        click(w.get(), "CMD_SCList_DELETE");
        QCOMPARE(lastShown().text, QString("出错提示！请选择相应的记录再进行删除"));

        // The second record of the first split: the split goes whole, the assembly of the
        // same record id stays.
        testui::clickCell(list, 4, 2);
        msg::seam::setNextAnswer(msg::Yes);
        click(w.get(), "CMD_SCList_DELETE");
        QCOMPARE(count("T001_GoodsSplit", "GoodsSplit_NO = ?", {first}), 0);
        for (const char *noun : {"StoreEOut", "StoreOEntry"}) {
            for (const char side : {'A', 'B'}) {
                QCOMPARE(count(QString("T004_%1%2").arg(noun).arg(side),
                               QString("%1%2_No = ?").arg(noun).arg(side), {first}),
                         0);
            }
        }
        QCOMPARE(count("T005_StockLedger", "Ledger_No = ?", {first}), 0);
        QCOMPARE(count("T001_GoodsCompose"), 2);
        QCOMPARE(stockOf("ZBOX"), 10.0);
        QCOMPARE(list->rows(), 1 + 3 + 50);

        // Audited: refused, nothing deleted.
        sql::exec(db(),
                  "UPDATE T004_StoreOEntryA SET StoreOEntryA_CHECK = 1 WHERE "
                  "StoreOEntryA_No = ?",
                  {second});
        QCOMPARE(list->textMatrix(3, 1), second);
        testui::clickCell(list, 3, 2);
        msg::seam::setNextAnswer(msg::Yes);
        click(w.get(), "CMD_SCList_DELETE");
        QCOMPARE(lastShown().text, QString("提示：该记录已经审核，不能删除."));
        QCOMPARE(count("T001_GoodsSplit", "GoodsSplit_NO = ?", {second}), 1);
        QCOMPARE(count("T004_StoreEOutB", "StoreEOutB_No = ?", {second}), 1);
    }
};

// The saves and deletes of the split window below the window: whole or nothing, numbers
// taken at the save, two operators at once.
class TestSplitStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    const QDate date{2024, 3, 8};

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        f->openSample();
        addTestGoods();
    }
    void cleanup() { f.reset(); }

    void aFailureAtAnyStepWritesNothing_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &table : WrittenTables) {
            if (table != "T001_GoodsCompose") {
                QTest::newRow(qPrintable(table)) << table;
            }
        }
    }

    void aFailureAtAnyStepWritesNothing()
    {
        QFETCH(QString, table);
        const QList<int> before = counts();
        testengine::refuse(db(), "no_write", "INSERT", table, "refused");
        QVERIFY_THROWS_EXCEPTION(sql::Error,
                                 split::save(db(), record(split::Kind::Split, "ZBOX", 2, 30,
                                                          {{"ZR1", 4}, {"ZR2", 2}}, date)));
        QCOMPARE(counts(), before);
        QCOMPARE(stockOf("ZBOX"), 10.0);
        QVERIFY(!sql::inTransaction(db()));
    }

    // The number proposed is kept while free; one that documents carry already (an other
    // issue numbered by hand) is passed over, and those documents' lines are left alone.
    void theNumberIsTakenAtTheSave()
    {
        goodsrows::addOtherIssue("SP-202403080001", 2, {{"ZR3", 1, 4.5}});
        split::Record r = record(split::Kind::Split, "ZBOX", 1, 30, {{"ZR1", 1}}, date);
        QCOMPARE(split::nextNumber(db(), split::Kind::Split, date), QString("SP-202403080002"));
        QCOMPARE(split::save(db(), r), QString("SP-202403080002"));
        QCOMPARE(count("T004_StoreEOutB", "StoreEOutB_No = 'SP-202403080001'"), 1);
        r.proposedNo = "SP-202403080007";
        QCOMPARE(split::save(db(), r), QString("SP-202403080007"));
        r.proposedNo = "SP-202403080007"; // taken meanwhile
        QCOMPARE(split::save(db(), r), QString("SP-202403080008"));
        r.lines.clear();
        QVERIFY_THROWS_EXCEPTION(split::Refused, split::save(db(), r));
        QCOMPARE(count("T001_GoodsSplit"), 3);
    }

    void twoConnectionsSavingAtOnceGetDistinctNumbers()
    {
        constexpr int Saves = 12;
        const int entries = count("T004_StoreOEntryA");
        const int outLines = count("T004_StoreEOutB");
        std::atomic<int> failures{0};
        const split::Record r =
            record(split::Kind::Compose, "ZBOX", 1, 30, {{"ZR1", 1}, {"ZR2", 1}}, date);
        auto operatorSaving = [&] {
            try {
                sql::ScopedConnection conn("Dsample");
                for (int i = 0; i < Saves; ++i) {
                    split::save(conn.db(), r); // both propose the same number
                }
            } catch (const sql::Error &e) {
                qWarning() << e.message();
                ++failures;
            }
        };
        std::thread first(operatorSaving), second(operatorSaving);
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(value("SELECT COUNT(DISTINCT GoodsCompose_NO) FROM T001_GoodsCompose").toInt(),
                 2 * Saves);
        QCOMPARE(count("T004_StoreOEntryA"), entries + 2 * Saves);
        QCOMPARE(count("T004_StoreEOutB"), outLines + 2 * 2 * Saves);
        QCOMPARE(stockOf("ZBOX"), 10.0 + 2 * Saves);
    }

    // A deletion interrupted at any step leaves the split whole; a split already deleted
    // (by another operator) is reported gone.
    void removeIsWholeOrNothing()
    {
        const QList<int> before = counts();
        const QString no = split::save(
            db(), record(split::Kind::Split, "ZBOX", 2, 30, {{"ZR1", 4}, {"ZR2", 2}}, date));
        const QList<int> saved = counts();
        for (int t = 0; t < WrittenTables.size(); ++t) {
            const QString &table = WrittenTables.at(t);
            if (table == "T001_GoodsCompose") {
                continue;
            }
            const QString refusal = QString("no_delete_%1").arg(t);
            testengine::refuse(db(), refusal, "DELETE", table, "refused");
            QVERIFY_THROWS_EXCEPTION(sql::Error, split::remove(db(), split::Kind::Split, no));
            testengine::dropRefusal(db(), refusal, table);
            QCOMPARE(counts(), saved);
        }
        QCOMPARE(split::remove(db(), split::Kind::Split, no), split::Removal::Removed);
        QCOMPARE(counts(), before);
        QCOMPARE(split::remove(db(), split::Kind::Split, no), split::Removal::Gone);
    }

    // The store refuses what the window refuses: a split of nothing, a line of 0 or below, on
    // either kind, before anything is written.
    void quantitiesAboveZero()
    {
        const QList<int> before = counts();
        const QList<std::tuple<split::Kind, QString, QString>> kinds = {
            {split::Kind::Split, "提示：被拆分的货品数量必须是大于0的数字",
             "提示：拆分后的新货品数量必须大于0"},
            {split::Kind::Compose, "提示：组合后的货品数量必须是大于0的数字",
             "提示：被组合的货品数量必须大于0"}};
        for (const auto &[kind, headerMessage, lineMessage] : kinds) {
            split::Record r = record(kind, "ZBOX", 0, 30, {{"ZR1", 10}}, date);
            try {
                split::save(db(), r);
                QFAIL("a header quantity of 0 saved");
            } catch (const split::Refused &refused) {
                QCOMPARE(refused.message(), headerMessage);
            }
            r = record(kind, "ZBOX", 1, 30, {{"ZR1", 2}, {"ZR2", -10}}, date);
            try {
                split::save(db(), r);
                QFAIL("a line of -10 saved");
            } catch (const split::Refused &refused) {
                QCOMPARE(refused.message(), lineMessage);
            }
        }
        QCOMPARE(counts(), before);
        QCOMPARE(stockOf("ZR2"), 0.0);
    }

    void packingRulesNeedARatio()
    {
        split::PackingRule rule{1, " ZBOX ", 3, "ZR1", 0};
        QVERIFY_THROWS_EXCEPTION(split::Refused, split::addPackingRule(db(), rule, "陈会计"));
        rule.ratio = -5;
        QVERIFY_THROWS_EXCEPTION(split::Refused, split::addPackingRule(db(), rule, "陈会计"));
        rule.ratio = 12;
        const qint64 id = split::addPackingRule(db(), rule, "陈会计");
        QCOMPARE(value("SELECT GoodsBox_BgoodsID FROM T001_GoodsBOX WHERE GoodsBox_ID = ?", {id})
                     .toString(),
                 QString("ZBOX"));
        QVERIFY(split::removePackingRule(db(), id));
        QVERIFY(!split::removePackingRule(db(), id));
    }
};

NORLO_TEST(TestGoodsSplitWindow)
NORLO_TEST(TestSplitStore)
#include "tst_goodssplit.moc"
