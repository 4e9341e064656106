#include "support/testmain.h"

#include "core/goodspicker.h"
#include "core/pricememory.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "pickers/goodspickerdialog.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "support/bookfixture.h"
#include "support/goodsrows.h"
#include "support/ui.h"

#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>

using goodsrows::addGoods;
using testui::child;
using testui::typeText;

namespace {

// A window with a line grid that opens the picker (a document edit window, the goods split
// window): it offers its grid, its discount for new lines and the split-mode variables.
class CallerWindow : public QDialog, public windows::GoodsPickerCaller
{
public:
    explicit CallerWindow(const QString &name)
    {
        setObjectName(name);
        fg = new Grid(this);
        fg->setCols(14);
        fg->setRows(1000);
        fg->setEditable(true);
        show();
    }
    Grid *lineGrid() override { return fg; }
    int discountForNewLines() const override { return discount; }
    void setDiscountForNewLines(int d) override { discount = d; }
    void takePickedGoods(const windows::PickedGoods &goods) override { picked = goods; }

    // Columns 1 to 9 of a line.
    QStringList line(int row) const
    {
        QStringList cells;
        for (int c = 1; c <= 9; ++c) {
            cells.append(fg->textMatrix(row, c));
        }
        return cells;
    }

    Grid *fg;
    int discount = 100;
    windows::PickedGoods picked;
};

GoodsPickerDialog *asPicker(QDialog *d)
{
    auto *picker = qobject_cast<GoodsPickerDialog *>(d);
    if (!picker) {
        qFatal("not the goods picker");
    }
    return picker;
}

// The goods numbers the picker lists, in their order.
QStringList listed(QDialog *d)
{
    Grid *grid = child<Grid>(d, "VSFG");
    QStringList numbers;
    for (int r = 1; r < grid->rows(); ++r) {
        numbers.append(grid->textMatrix(r, 1));
    }
    return numbers;
}

void pickRow(QDialog *d, int row)
{
    Grid *grid = child<Grid>(d, "VSFG");
    grid->setCurrentCell(row, 1);
    QTest::keyClick(grid, Qt::Key_Return);
}

} // namespace

// The goods picker F020_Goods_List as the line grids of other subsystems open it through core.
class TestGoodsPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

    // Opens the picker for the caller as the request says and lets act use it.
    void open(const windows::GoodsPickRequest &request, QWidget *caller,
              const std::function<void(QDialog *)> &act)
    {
        bool opened = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            opened = true;
            act(d);
        });
        windows::pickGoods(request, caller);
        QVERIFY(opened);
    }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        f->openEmpty();
        windows::clearRegistry();
        pickers::registerWindows();
        session().isDiscount = 1;
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) VALUES "
                  "('C001', '五金'), ('C001001', '手动工具'), ('C002', '办公')");
        for (const auto &[no, type, name, spec] :
             QList<std::tuple<QString, QString, QString, QString>>{
                 {"10", "C001", "Wrench", "M10"},
                 {"2", "C001001", "Spanner", "8-10mm"},
                 {"B", "C002", "纸_A4", "70g"},
                 {"A1", "C001", "wrench set", "10件"},
                 {"1", "C002", "中性笔", "0.5mm"}}) {
            goodsrows::Goods g;
            g.no = no;
            g.type = type;
            g.name = name;
            g.spec = spec;
            g.cost = 6;
            g.price = 10;
            g.barCode = "690" + no;
            addGoods(g);
        }
        goodsrows::addOpeningStock("10", 12.5, 1, 6);
        msg::seam::reset();
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
        windows::clearRegistry();
    }

    // By the number's length, then the number; a type node lists its own goods only; the
    // filters narrow together, without case, wildcards as text, and widen again when cleared.
    void listing()
    {
        CallerWindow caller("F003_SalesBill_Auto");
        open({caller.objectName()}, &caller, [](QDialog *d) {
            QCOMPARE(listed(d), QStringList({"1", "2", "B", "10", "A1"}));
            Grid *grid = child<Grid>(d, "VSFG");
            QCOMPARE(grid->textMatrix(4, 5), QString("10.00")); // the sales price
            QCOMPARE(grid->textMatrix(4, 6), QString("12.50"));
            QCOMPARE(grid->textMatrix(1, 6), QString("0.00"));
            QTreeWidget *tree = child<QTreeWidget>(d, "Dtv");
            testui::clickNode(tree, testui::node(tree, "五金"));
            QCOMPARE(listed(d), QStringList({"10", "A1"})); // not 2, of its subtype
            testui::clickNode(tree, tree->topLevelItem(0));
            typeText(child<QLineEdit>(d, "T_Goods_Name"), "WRENCH");
            QCOMPARE(listed(d), QStringList({"10", "A1"}));
            typeText(child<QLineEdit>(d, "T_Goods_Spec"), "10");
            QCOMPARE(listed(d), QStringList({"10", "A1"}));
            typeText(child<QLineEdit>(d, "T_Goods_No"), "a");
            QCOMPARE(listed(d), QStringList({"A1"}));
            child<QLineEdit>(d, "T_Goods_No")->clear();
            child<QLineEdit>(d, "T_Goods_Name")->clear();
            child<QLineEdit>(d, "T_Goods_Spec")->clear();
            QCOMPARE(listed(d).size(), 5);
            typeText(child<QLineEdit>(d, "T_Goods_Name"), "_");
            QCOMPARE(listed(d), QStringList({"B"}));
            child<QLineEdit>(d, "T_Goods_Name")->clear();
            typeText(child<QLineEdit>(d, "T_Goods_BarCode"), "%");
            QCOMPARE(listed(d), QStringList());
            d->reject();
        });
        // A purchasing window sees and receives the cost.
        CallerWindow purchase("F002_ReceivingNoteA_Auto");
        open({purchase.objectName(), false, 3}, &purchase, [](QDialog *d) {
            QCOMPARE(child<Grid>(d, "VSFG")->textMatrix(4, 5), QString("6.00"));
            pickRow(d, 4);
        });
        QCOMPARE(purchase.line(3),
                 QStringList({"69010", "10", "Wrench", "M10", "个", "", "100", "6.00", "6.00"}));
    }

    // The rows after the first screen follow while the picker is open, in order; the
    // columns keep the widths the first screen gave them (a long name further down is not
    // measured: a million goods size as fast as a few).
    void manyGoodsFollowInBatches()
    {
        const QString longName(60, u'长');
        {
            sql::Transaction rows(sql::mainConnection());
            for (int i = 100; i < 2600; ++i) {
                addGoods(QString::number(i));
            }
            goodsrows::Goods last;
            last.no = "2600";
            last.name = longName;
            addGoods(last);
            rows.commit();
        }
        CallerWindow caller("F004_StoreEOut_Auto");
        open({caller.objectName()}, &caller, [&](QDialog *d) {
            GoodsPickerDialog *picker = asPicker(d);
            QVERIFY(picker->goodsShown() < 2506);
            Grid *grid = child<Grid>(d, "VSFG");
            QTRY_VERIFY(!picker->isFilling());
            const QStringList numbers = listed(d);
            QCOMPARE(numbers.size(), 2506);
            QCOMPARE(numbers.mid(198, 4), QStringList({"293", "294", "295", "296"}));
            QCOMPARE(numbers.last(), QString("2600"));
            QCOMPARE(grid->textMatrix(2506, 2), longName);
            QVERIFY(grid->columnWidth(2) < grid->fontMetrics().horizontalAdvance(longName));
            d->reject();
        });
    }

    // The price a grid-mode pick writes, by the partner's price mode and the price memory
    // (remembered price 8.50 at discount 90, when a row is remembered); the window's discount
    // for new lines was 85.
    void priceModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<int>("isDiscount");
        QTest::addColumn<QStringList>("cells"); // columns 7, 8, 9
        QTest::addColumn<int>("discount");      // F_Discount afterwards
        QTest::newRow("1, remembered")
            << 1 << true << 1 << QStringList{"100", "8.50", "8.50"} << 100;
        QTest::newRow("1, none") << 1 << false << 1 << QStringList{"100", "10.00", "10.00"} << 100;
        QTest::newRow("2, remembered")
            << 2 << true << 1 << QStringList{"90", "9.00", "10.00"} << 90;
        QTest::newRow("2, none: the window's")
            << 2 << false << 1 << QStringList{"85", "8.50", "10.00"} << 85;
        QTest::newRow("0: own price")
            << 0 << true << 1 << QStringList{"100", "10.00", "10.00"} << 100;
        QTest::newRow("discounts off") << 2 << true << 0 << QStringList{"", "", "10.00"} << 90;
    }

    void priceModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, remembered);
        QFETCH(int, isDiscount);
        QFETCH(QStringList, cells);
        QFETCH(int, discount);
        session().isDiscount = isDiscount;
        if (remembered) {
            pricememory::remember(sql::mainConnection(), "K01", "A1", 8.5, 90);
        }
        CallerWindow caller("F003_SalesOrder_Auto");
        caller.discount = 85;
        open({caller.objectName(), false, 2, windows::StandardColumnMap, " k01 ", mode}, &caller,
             [](QDialog *d) {
                 typeText(child<QLineEdit>(d, "T_Goods_No"), "a1");
                 QTest::keyClick(child<QLineEdit>(d, "T_Goods_No"), Qt::Key_Return);
             });
        QCOMPARE(caller.line(2).mid(6), cells);
        QCOMPARE(caller.line(2).mid(0, 5),
                 QStringList({"690A1", "A1", "wrench set", "10件", "个"}));
        QCOMPARE(caller.discount, discount);
        QCOMPARE(caller.fg->col(), 6); // editing resumes at the quantity
        QVERIFY(caller.fg->isEditing());
    }

    // Split mode hands the row back through the caller's variables, price and stock as shown.
    void splitMode()
    {
        CallerWindow caller("F001_Good_Split");
        open({caller.objectName(), true}, &caller,
             [](QDialog *d) { testui::doubleClickCell(child<Grid>(d, "VSFG"), 4, 2); });
        QCOMPARE(caller.picked.number, QString("10"));
        QCOMPARE(caller.picked.name, QString("Wrench"));
        QCOMPARE(caller.picked.unit, QString("个"));
        QCOMPARE(caller.picked.price, 10.0);
        QCOMPARE(caller.picked.stock, 12.5);
        QCOMPARE(caller.line(1), QStringList(9, QString()));
    }

    // Nothing is written to a caller that is gone, outside rows 1 to 999, or from an empty
    // list (which keeps the picker open).
    void writesOnlyWhereItMay()
    {
        CallerWindow caller("F003_SalesBill_Auto");
        open({"F003_SalesBill_Auto_Gone", false, 1}, &caller, [](QDialog *d) {
            pickRow(d, 1);
            QVERIFY(!d->isVisible());
        });
        open({caller.objectName(), false, 1000}, &caller, [](QDialog *d) { pickRow(d, 1); });
        for (int r : {1, 999}) {
            QCOMPARE(caller.line(r), QStringList(9, QString()));
        }
        QCOMPARE(caller.fg->rows(), 1000);
        open({caller.objectName(), false, 1}, &caller, [](QDialog *d) {
            typeText(child<QLineEdit>(d, "T_Goods_No"), "ZZZ");
            QTest::keyClick(child<QLineEdit>(d, "T_Goods_No"), Qt::Key_Return);
            pickRow(d, 1);
            QVERIFY(d->isVisible());
            d->reject();
        });
        QCOMPARE(caller.line(1), QStringList(9, QString()));
    }

    // Esc closes the picker, but not from a filter box typed in until the box is left; Up and
    // Down in a box go to the grid.
    void keys()
    {
        CallerWindow caller("F004_StoreOEntry_Auto");
        open({caller.objectName(), false, 1}, &caller, [](QDialog *d) {
            auto *name = child<QLineEdit>(d, "T_Goods_Name");
            name->setFocus();
            typeText(name, "w");
            QTest::keyClick(name, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QTest::keyClick(name, Qt::Key_Down);
            Grid *grid = child<Grid>(d, "VSFG");
            QCOMPARE(d->focusWidget(), grid);
            QCOMPARE(grid->row(), 2);
            QTest::keyClick(grid, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(caller.line(1), QStringList(9, QString()));
    }
};

NORLO_TEST(TestGoodsPicker)
#include "tst_goodspicker.moc"
