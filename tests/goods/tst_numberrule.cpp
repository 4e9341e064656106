#include "support/testmain.h"

#include "goodsfixture.h"

#include "catalogs/catalogs.h"
#include "core/frames/editwindow.h"
#include "goods/goods.h"
#include "goods/opening/openingwindows.h"
#include "goods/split/goodssplitwindow.h"
#include "goods/staff/staffwindows.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

// A window ready for the input under test: everything else a save needs is filled in.
using Step = std::function<void(QWidget *window)>;
// Opens the window, fills it, runs the step on it and closes it again.
using Opener = std::function<void(const Step &step)>;
using Typer = std::function<void(QWidget *window, const QString &text)>;

// One numeric box or grid cell of a window: how to reach it, how a text is typed into it, the
// button that saves, what a save writes (a figure every save changes) and the value it stored,
// and the messages of a refused text (for "{t}" the typed text stands).
struct NumberInput
{
    QString name;
    NumberSign sign = NumberSign::Any;
    Opener open;
    Typer type;
    QString save;
    QString written;
    QString stored;
    QString notNumber;
    QString negative;
    QString notPositive;
};

// Enter as the keyboard delivers it: the press to the editor, the release to the grid.
void pressEnter()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
}

void chooseItem(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The window active again after a picker: this platform activates none when it closes.
void settle(QWidget *window)
{
    QTest::qWait(1);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The next goods picker picks the goods of that number.
void pickGoodsNext(const QString &goodsNo)
{
    msg::seam::onNextDialog([goodsNo](QDialog *d) {
        auto *box = child<QLineEdit>(d, "T_Goods_No");
        typeText(box, goodsNo);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

// A number no other row of the tests has: each accepted save adds a row with a key.
QString nextKey(const char *prefix)
{
    static int serial = 0;
    return QLatin1String(prefix) + QString::number(++serial);
}

Typer box(const QString &name)
{
    return [name](QWidget *window, const QString &text) {
        auto *line = child<QLineEdit>(window, name);
        line->setFocus();
        testui::replaceText(line, text);
    };
}

// A click on the cell (which opens its editor) and the text typed over what it held; the save
// takes the cell as it is being edited.
Typer cell(const QString &grid, int row, int col, const QString &page = {})
{
    return [=](QWidget *window, const QString &text) {
        if (!page.isEmpty()) {
            click(window, page);
        }
        Grid *g = child<Grid>(window, grid);
        testui::clickCell(g, row, col);
        QVERIFY(g->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        typeText(QApplication::focusWidget(), text);
    };
}

// A catalog edit window opened to add, as its list window opens it.
Opener editWindow(const QString &name, const Step &prepare)
{
    return [name, prepare](const Step &step) {
        bool opened = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            opened = true;
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            prepare(d);
            step(d);
        });
        frames::runEditWindow(name, 0, QStringLiteral("ADD"));
        QVERIFY(opened);
    };
}

Opener splitWindow(const Step &prepare)
{
    return [prepare](const Step &step) {
        GoodsSplitWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        prepare(&window);
        step(&window);
    };
}

// The split or assembly page with its store, header goods and one line of 1: ready but for
// the header quantity.
Step splitPage(bool split)
{
    return [split](QWidget *w) {
        auto *window = static_cast<GoodsSplitWindow *>(w);
        window->tabs()->setCurrentIndex(split ? GoodsSplitWindow::SplitPage
                                              : GoodsSplitWindow::ComposePage);
        auto *store = child<QLineEdit>(w, split ? "T_Store_Name" : "T_Compose_Store_Name");
        store->setFocus();
        typeText(store, QStringLiteral("成品"));
        QTest::keyClick(store, Qt::Key_Return);
        pickGoodsNext(QStringLiteral("E01"));
        click(w, split ? "Cmd_GoodsID" : "Cmd_Compose_GoodsID");
        settle(w);
        Grid *lines = child<Grid>(w, split ? "FG" : "VSFG");
        lines->setCurrentCell(1, 2);
        QVERIFY(lines->startEditing());
        typeText(QApplication::focusWidget(), QStringLiteral("E02"));
        pressEnter();
        typeText(QApplication::focusWidget(), QStringLiteral("1"));
        pressEnter();
        lines->commitEditing();
    };
}

// The packing page with both stores and both goods: ready but for the ratio.
void packingPage(QWidget *w)
{
    static_cast<GoodsSplitWindow *>(w)->tabs()->setCurrentIndex(GoodsSplitWindow::PackingPage);
    click(w, "CMD_Big_Store");
    QTest::keyClick(child<Grid>(w, "B_FG_Store"), Qt::Key_Return);
    click(w, "CMD_Smaill_Stroe");
    testui::doubleClickCell(child<Grid>(w, "B_FG_Store"), 3, 1);
    pickGoodsNext(QStringLiteral("E01"));
    click(w, "CMD_BGoodsID");
    settle(w);
    pickGoodsNext(QStringLiteral("E02"));
    click(w, "CMD_SGoodsID");
    settle(w);
}

// The goods edit window with a type, a new number and a unit.
void goodsReady(QWidget *d)
{
    goodstest::pickTypeNext(QStringLiteral("螺丝"));
    QTest::mouseClick(child<QToolButton>(d, "CMD_GoodsType"), Qt::LeftButton);
    typeText(child(d, "T_Goods_No"), nextKey("NR"));
    child<QComboBox>(d, "C_Goods_Unit")->setEditText(QStringLiteral("个"));
}

void staffReady(QWidget *d)
{
    testui::type(d, "T_Employee_No", nextKey("NR"));
    testui::type(d, "T_Employee_Name", QStringLiteral("某人"));
    child<Grid>(d, "FG(1)")->setTextMatrix(1, 1, QStringLiteral("某亲属"));
}

void openingStockReady(QWidget *d)
{
    goodstest::pickTypeNext(QStringLiteral("电动工具"));
    click(d, "CMD_GoodsType");
    chooseItem(child<QComboBox>(d, "C_Goods_Name"), QStringLiteral("冲击电钻"));
    chooseItem(child<QComboBox>(d, "C_Goods_Spec"), QStringLiteral("650W"));
    chooseItem(child<QComboBox>(d, "C_Store_Name"), QStringLiteral("成品仓"));
    testui::type(d, "T_InitialStorage_Qty", QStringLiteral("1"));
    testui::type(d, "T_InitialStorage_Cost", QStringLiteral("1"));
}

void memberGradeReady(QWidget *d)
{
    testui::type(d, "T_MemberGrade_Name", QStringLiteral("测试级"));
    testui::type(d, "T_MemberGrade_Discount", QStringLiteral("9"));
    testui::type(d, "T_MemberGrade_Top", QStringLiteral("100"));
    testui::type(d, "T_MemberGrade_Floor", QStringLiteral("1"));
}

void accountReady(QWidget *d)
{
    session().listRefreshOnSave = false; // as a quick add saves: no list window to fetch
    testui::type(d, "T_Account_Name", QStringLiteral("测试帐户"));
}

// The opening balances of the clients, none stored yet: the window's 确定 writes them all.
void openingBalances(const Step &step)
{
    sql::exec(sql::mainConnection(), QStringLiteral("DELETE FROM T001_ClientSF"));
    QPointer<QWidget> window = windows::open(QStringLiteral("M001_Soi"));
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    step(window);
    if (window && window->isVisible()) {
        click(window, "CMD_CANCEL");
    }
    QTRY_VERIFY(!window); // gone, so that the next opening makes it anew
}

QString lastOf(const QString &table, const QString &column, const QString &id)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = (SELECT MAX(%3) FROM %2)")
        .arg(column, table, id);
}

QString countOf(const QString &table)
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + table;
}

NumberInput goodsBox(const char *name, const char *column, const char *notNumber,
                     const char *negative)
{
    return {QLatin1String(name),
            NumberSign::NotNegative,
            editWindow(QStringLiteral("F001_Goods_Auto"), goodsReady),
            box(QLatin1String(name)),
            QStringLiteral("Cmd_Add"),
            countOf(QStringLiteral("T001_Goods")),
            lastOf(QStringLiteral("T001_Goods"), QLatin1String(column), QStringLiteral("Goods_ID")),
            QString::fromUtf8(notNumber),
            QString::fromUtf8(negative),
            {}};
}

NumberInput staffInput(const QString &name, const Typer &type, const QString &stored,
                       const QString &notNumber, const QString &negative)
{
    return {name,
            NumberSign::NotNegative,
            editWindow(QStringLiteral("F001_Employee_Auto"), staffReady),
            type,
            QStringLiteral("CMD_ADD"),
            countOf(QStringLiteral("T001_Employee")),
            stored,
            notNumber,
            negative,
            {}};
}

// A box not below zero of a catalog edit window whose save adds a row of the table, with the
// messages that name the field.
NumberInput addingBox(const QString &window, const Step &ready, const char *name,
                      const QString &table, const char *column, const QString &field)
{
    return {QLatin1String(name),
            NumberSign::NotNegative,
            editWindow(window, ready),
            box(QLatin1String(name)),
            QStringLiteral("Cmd_Add"),
            countOf(table),
            lastOf(table, QLatin1String(column), table.mid(5) + QStringLiteral("_ID")),
            QStringLiteral("提示:%1必须是数字.").arg(field),
            QStringLiteral("提示:%1不能为负数.").arg(field),
            {}};
}

NumberInput openingStockBox(const char *name, const char *column, const QString &field)
{
    return addingBox(QStringLiteral("F001_InitialStorage_Auto"), openingStockReady, name,
                     QStringLiteral("T001_InitialStorage"), column, field);
}

NumberInput memberGradeBox(const char *name, const char *column, const QString &field)
{
    return addingBox(QStringLiteral("F001_MemberGrade_Auto"), memberGradeReady, name,
                     QStringLiteral("T001_MemberGrade"), column, field);
}

NumberInput openingBalance(int col, const QString &caption, const char *column)
{
    const QString message = QStringLiteral("提示：客户期初应收应付第 1 行（C001 华强电子）的") +
                            caption + QStringLiteral("“{t}”不是有效的金额，请改正后再确定。");
    return {QStringLiteral("FGC ") + caption,
            NumberSign::Any,
            openingBalances,
            cell(QStringLiteral("FGC"), 1, col),
            QStringLiteral("CMD_OK"),
            countOf(QStringLiteral("T001_ClientSF")),
            QStringLiteral("SELECT %1 FROM T001_ClientSF ORDER BY ClientSF_ID LIMIT 1")
                .arg(QLatin1String(column)),
            message,
            {},
            {}};
}

// Every numeric box and grid cell of the windows built so far. The document edit windows add
// their header boxes and line cells here, and the split window its line cells, as rows of the
// same kind.
QList<NumberInput> numberInputs()
{
    const QString noNumber = QStringLiteral("提示:年龄只能填写数字!");
    return {
        {QStringLiteral("T_Account_Start"), NumberSign::Any,
         editWindow(QStringLiteral("F001_Account_Auto"), accountReady),
         box(QStringLiteral("T_Account_Start")), QStringLiteral("Cmd_Add"),
         countOf(QStringLiteral("T001_Account")),
         lastOf(QStringLiteral("T001_Account"), QStringLiteral("Account_Start"),
                QStringLiteral("Account_ID")),
         QStringLiteral("提示:初始金额必须是数字."), QString(), QString()},
        memberGradeBox("T_MemberGrade_Discount", "MemberGrade_Discount", QStringLiteral("折扣")),
        memberGradeBox("T_MemberGrade_Top", "MemberGrade_Top", QStringLiteral("积分上限")),
        memberGradeBox("T_MemberGrade_Floor", "MemberGrade_Floor", QStringLiteral("积分下限")),
        {QStringLiteral("T_MemberScore"), NumberSign::NotNegative,
         editWindow(QStringLiteral("F001_MemberScore_Auto"), [](QWidget *) {}),
         box(QStringLiteral("T_MemberScore")), QStringLiteral("Cmd_Add"),
         countOf(QStringLiteral("T001_MemberScore")),
         lastOf(QStringLiteral("T001_MemberScore"), QStringLiteral("Score_Change"),
                QStringLiteral("MemberScore_ID")),
         QStringLiteral("提示:每消费金额必须是数字."), QStringLiteral("提示:每消费金额不能为负数."),
         QString()},
        goodsBox("T_Goods_Cost", "Goods_Cost", "出错提示！金额必须要为有效型的数据",
                 "出错提示！金额必须要为有效型的数据"),
        goodsBox("T_Goods_Price", "Goods_Price", "出错提示！金额必须要为有效的数值型数据",
                 "出错提示！金额必须要为有效的数值型数据"),
        goodsBox("T_Goods_PricePer", "Goods_PricePer", "提示:销售百分比必须是数字.",
                 "提示:销售百分比不能为负数."),
        goodsBox("T_Goods_UpQty", "Goods_UpQty", "提示:库存上限必须是数字.",
                 "提示:库存上限不能为负数."),
        goodsBox("T_Goods_DownQty", "Goods_DownQty", "提示:库存下限必须是数字.",
                 "提示:库存下限不能为负数."),
        staffInput(QStringLiteral("T_Employee_Height"), box(QStringLiteral("T_Employee_Height")),
                   lastOf(QStringLiteral("T001_Employee"), QStringLiteral("Employee_Height"),
                          QStringLiteral("Employee_ID")),
                   QStringLiteral("提示:身高必须是数字."), QStringLiteral("提示:身高不能为负数.")),
        staffInput(QStringLiteral("T_Employee_weight"), box(QStringLiteral("T_Employee_weight")),
                   lastOf(QStringLiteral("T001_Employee"), QStringLiteral("Employee_weight"),
                          QStringLiteral("Employee_ID")),
                   QStringLiteral("提示:体重必须是数字."), QStringLiteral("提示:体重不能为负数.")),
        staffInput(QStringLiteral("FG(1) 年龄"),
                   cell(QStringLiteral("FG(1)"), 1, 3, QStringLiteral("CMD_TOP(1)")),
                   lastOf(QStringLiteral("T001_Family"), QStringLiteral("Family_Old"),
                          QStringLiteral("Family_ID")),
                   noNumber, noNumber),
        openingStockBox("T_InitialStorage_Qty", "InitialStorage_Qty", QStringLiteral("数量")),
        openingStockBox("T_InitialStorage_Cost", "InitialStorage_Cost", QStringLiteral("成本价格")),
        openingBalance(2, QStringLiteral("期初应收款"), "ClientSF_Moneys"),
        openingBalance(3, QStringLiteral("期初应付款"), "ClientSF_Moneyf"),
        {QStringLiteral("T_Split_Qty"), NumberSign::Positive, splitWindow(splitPage(true)),
         box(QStringLiteral("T_Split_Qty")), QStringLiteral("CMD_SPLIT_SAVE"),
         countOf(QStringLiteral("T001_GoodsSplit")),
         lastOf(QStringLiteral("T001_GoodsSplit"), QStringLiteral("GoodsSplit_Qty"),
                QStringLiteral("GoodsSplit_ID")),
         QStringLiteral("提示：被拆分的货品数量必须是大于0的数字"),
         QStringLiteral("提示：被拆分的货品数量必须是大于0的数字"),
         QStringLiteral("提示：被拆分的货品数量必须是大于0的数字")},
        {QStringLiteral("T_Compose_Qty"), NumberSign::Positive, splitWindow(splitPage(false)),
         box(QStringLiteral("T_Compose_Qty")), QStringLiteral("CMD_COMPOSE_SAVE"),
         countOf(QStringLiteral("T001_GoodsCompose")),
         lastOf(QStringLiteral("T001_GoodsCompose"), QStringLiteral("GoodsCompose_TigerQty"),
                QStringLiteral("GoodsCompose_ID")),
         QStringLiteral("提示：组合后的货品数量必须是大于0的数字"),
         QStringLiteral("提示：组合后的货品数量必须是大于0的数字"),
         QStringLiteral("提示：组合后的货品数量必须是大于0的数字")},
        {QStringLiteral("T_SumQty"), NumberSign::Positive, splitWindow(packingPage),
         box(QStringLiteral("T_SumQty")), QStringLiteral("CMD_BOX_SAVE"),
         countOf(QStringLiteral("T001_GoodsBOX")),
         lastOf(QStringLiteral("T001_GoodsBOX"), QStringLiteral("GoodsBox_SumQty"),
                QStringLiteral("GoodsBox_ID")),
         QStringLiteral("提示：拆分比率必须是大于0的数字"),
         QStringLiteral("提示：拆分比率必须是大于0的数字"),
         QStringLiteral("提示：拆分比率必须是大于0的数字")},
    };
}

// Texts no number box takes, whatever its sign.
const QStringList NoNumbers = {"1.2.3", "1..5", "inf", "nan", "1e3", "abc", "12,5"};

} // namespace

// The program's one number rule in every numeric box and grid cell of every window: a text
// that is no number (or of the wrong sign) is refused at the save with the window's message
// and nothing is written, as a later button finds it too; a number is stored as typed.
class TestNumberRule : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    // The text typed into the input and its save pressed: the message the save showed (empty
    // when it wrote) and whether the book changed.
    struct Outcome
    {
        QString message;
        bool written = false;
    };

    Outcome saveWith(const NumberInput &input, const QString &text)
    {
        QVariant before;
        Outcome outcome;
        input.open([&](QWidget *window) {
            before = value(input.written);
            input.type(window, text);
            msg::seam::takeShown();
            click(window, input.save);
            const QList<msg::seam::Shown> shown = msg::seam::shown();
            for (const msg::seam::Shown &box : shown) {
                if (box.icon == msg::Icon::Critical || !box.text.contains(QStringLiteral("成功"))) {
                    outcome.message = box.text;
                }
            }
        });
        outcome.written = value(input.written) != before;
        return outcome;
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        catalogs::registerWindows();
        goods::registerWindows();
        opening::registerWindows();
        staff::registerWindows();
        pickers::registerWindows();
        msg::seam::reset();
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    void everyNumberInputRefusesWhatIsNoNumber_data()
    {
        QTest::addColumn<int>("input");
        const QList<NumberInput> inputs = numberInputs();
        for (int i = 0; i < inputs.size(); ++i) {
            QTest::newRow(qPrintable(inputs.at(i).name)) << i;
        }
    }

    void everyNumberInputRefusesWhatIsNoNumber()
    {
        QFETCH(int, input);
        const NumberInput in = numberInputs().at(input);
        const auto refused = [&](const QString &text, const QString &message) {
            const Outcome outcome = saveWith(in, text);
            const QString expected = QString(message).replace(QStringLiteral("{t}"), text);
            QVERIFY2(
                outcome.message == expected,
                qPrintable(
                    QStringLiteral("%1: \"%2\" gave \"%3\"").arg(in.name, text, outcome.message)));
            QVERIFY2(!outcome.written, qPrintable(in.name + QStringLiteral(": ") + text));
        };
        const auto accepted = [&](const QString &text, double number) {
            const Outcome outcome = saveWith(in, text);
            QVERIFY2(
                outcome.message.isEmpty() && outcome.written,
                qPrintable(
                    QStringLiteral("%1: \"%2\" gave \"%3\"").arg(in.name, text, outcome.message)));
            QCOMPARE(value(in.stored).toDouble(), number);
        };
        for (const QString &text : NoNumbers) {
            refused(text, in.notNumber);
        }
        if (in.sign == NumberSign::Any) {
            accepted(QStringLiteral("-5"), -5);
        } else {
            refused(QStringLiteral("-5"),
                    in.sign == NumberSign::Positive ? in.notPositive : in.negative);
        }
        if (in.sign == NumberSign::Positive) {
            refused(QStringLiteral("0"), in.notPositive);
        } else {
            accepted(QStringLiteral("0"), 0);
        }
        accepted(QStringLiteral("2"), 2);
    }
};

NORLO_TEST(TestNumberRule)
#include "tst_numberrule.moc"
