// The cash-and-bank documents driven as a user drives them: the transfer, the other expense
// and the other receipt added and changed through their windows, drop-downs opened with a key
// and picked from with Enter, message boxes answered through the seam, rows and money
// movements read back from the book.
#include "support/testmain.h"

#include "support/documentfixture.h"
#include "support/documentui.h"

#include "cash/cash.h"
#include "cash/cashkinds.h"

#include <QLabel>
#include <QPushButton>

using namespace documentui;
using documents::DocumentKind;
using testui::child;
using testui::click;

namespace {

class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(cash::registerWindows) {}
};

const DocumentKind &kindNamed(const QString &noun)
{
    return documentui::kindNamed(cash::cashKinds(), noun);
}

// A letter typed into the box opens the whole list with the focus in it, the letter staying in
// the box; Enter on the row showing the text picks it. Where the Enter that moved the focus
// into the box has opened the list already, the list is picked from at once.
void pickFromList(QWidget *w, const QString &box, const QString &grid, const QString &rowText)
{
    auto *line = child<QLineEdit>(w, box);
    auto *list = child<Grid>(w, grid);
    if (!list->isVisible()) {
        line->setFocus();
        line->clear();
        QTest::keyClick(line, Qt::Key_X);
        QCOMPARE(line->text(), QString("x"));
    }
    QVERIFY2(list->isVisible(), qPrintable(grid));
    QVERIFY2(list->hasFocus(), qPrintable(grid));
    for (int row = 1; row < list->rows(); ++row) {
        for (int col = 1; col < list->cols(); ++col) {
            if (list->textMatrix(row, col) == rowText) {
                list->setCurrentCell(row, col);
                QTest::keyClick(list, Qt::Key_Return);
                QCOMPARE(line->text(), rowText);
                QVERIFY(!list->isVisible());
                return;
            }
        }
    }
    QFAIL(qPrintable("not listed: " + rowText));
}

void focusedIs(const QString &name)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), name);
}

double balanceOf(int account)
{
    return value("SELECT Account_Balance FROM V005_AccountBalance WHERE Account_ID = ?", {account})
        .toDouble();
}

int rowsOf(const DocumentKind &k)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.headerTable)).toInt();
}

QVariant column(const DocumentKind &k, const QString &name, const QString &number)
{
    return value(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(name, k.headerTable, k.header.number),
        {number});
}

} // namespace

class TestCashDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    // A transfer from the bank into the cash box: the boxes checked in their order, an amount
    // that is no number refused, the picks saved by id, the money moved out of one account
    // and into the other.
    void transferThroughItsWindows()
    {
        const DocumentKind &k = cash::accountTurn();
        const double bank = balanceOf(2);
        const double cashBox = balanceOf(1);
        const int before = rowsOf(k);
        DocumentListWindow *list = openList(QStringLiteral("M006_AccountTurn"));
        QCOMPARE(list->windowTitle(), QString("帐户转账"));
        const QString number = "AT-" + today() + "0001";
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(w->windowTitle(), QString("帐户转账"));
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("录入账户转账"));
            QCOMPARE(text(w, "T_AccountTurn_No"), number);
            QVERIFY(child<QPushButton>(w, "CMD_ADD")->isVisible());
            QVERIFY(child<QPushButton>(w, "CMD_SAVE_AND_ADD")->isVisible());
            QVERIFY(!child<QPushButton>(w, "CMD_EDIT")->isVisible());
            QVERIFY(!child<QPushButton>(w, "CMD_PREVIEW")->isVisible());

            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:帐户名称不能为空."}));
            focusedIs("T_Account_NAME_IN");
            // The in account first, then the out account; each pick with Enter moves on.
            pickFromList(w, "T_Account_NAME_IN", "FG_Account2", "现金");
            focusedIs("T_AccountTurn_Amount");
            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:帐户名称不能为空."}));
            focusedIs("T_Account_NAME_Out");
            pickFromList(w, "T_Account_NAME_Out", "FG_Account", "工商银行基本户");
            focusedIs("T_Account_NAME_IN");
            QCOMPARE(text(w, "T_Account_NAME_IN"), QString("现金"));

            // Never saved as 1: a number with a group separator or letters is refused.
            for (const char *bad : {"1,200.50", "abc", "12abc"}) {
                testui::type(w, "T_AccountTurn_Amount", QString::fromLatin1(bad));
                click(w, "CMD_ADD");
                QCOMPARE(messages(),
                         QStringList({"提示|出错提示！你输入的金额必须为有效的数值型数据"}));
                focusedIs("T_AccountTurn_Amount");
                QCOMPARE(rowsOf(k), before);
            }
            testui::type(w, "T_AccountTurn_Amount", "1200.50");
            testui::type(w, "T_AccountTurn_NoteNO", "00123");
            QCOMPARE(child<Grid>(w, "FG_Operator")->textMatrix(0, 1), QString("工    号"));
            QCOMPARE(child<Grid>(w, "FG_Operator")->textMatrix(0, 2), QString("名    称"));
            pickFromList(w, "T_AccountTurn_Operator", "FG_Operator", "张敏");
            focusedIs("T_AccountTurn_Remark");
            testui::type(w, "T_AccountTurn_Remark", "备用金");
            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(rowsOf(k), before + 1);
        QCOMPARE(column(k, "Account_Out", number).toInt(), 2);
        QCOMPARE(column(k, "Account_IN", number).toInt(), 1);
        QCOMPARE(column(k, "AccountTurn_Amount", number).toDouble(), 1200.5);
        QCOMPARE(column(k, "AccountTurn_NoteNO", number).toString(), QString("00123"));
        QCOMPARE(column(k, "AccountTurn_Operator", number).toString(), QString("张敏"));
        QCOMPARE(column(k, "AccountTurn_CHECK", number).toInt(), 0);
        QCOMPARE(column(k, "Upd_User", number).toString(), QString("陈会计"));
        QCOMPARE(balanceOf(2), bank - 1200.5);
        QCOMPARE(balanceOf(1), cashBox + 1200.5);

        // Changed: number and date locked and kept, the amount moves the balances again.
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(child<QLabel>(w, "L_Title")->text(), QString("账户转账修改"));
            QVERIFY(!child<QPushButton>(w, "CMD_ADD")->isVisible());
            QVERIFY(child<QPushButton>(w, "CMD_EDIT")->isVisible());
            QCOMPARE(text(w, "T_Account_NAME_Out"), QString("工商银行基本户"));
            QCOMPARE(text(w, "T_AccountTurn_NoteNO"), QString("00123"));
            QVERIFY(!child<QLineEdit>(w, "T_AccountTurn_No")->isEnabled() ||
                    child<QLineEdit>(w, "T_AccountTurn_No")->isReadOnly());
            testui::type(w, "T_AccountTurn_Amount", "-100");
            click(w, "CMD_EDIT");
            QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        });
        press(list, "M_EDIT");
        QCOMPARE(column(k, "AccountTurn_Amount", number).toDouble(), -100.0);
        QCOMPARE(column(k, "AccountTurn_Date", number).toDate(), QDate::currentDate());
        QCOMPARE(balanceOf(2), bank + 100);
        QCOMPARE(balanceOf(1), cashBox - 100);
    }

    // The other expense and the other receipt: their three picks checked in order, the bill
    // number kept as typed, the amount out of or into the account.
    void otherDocumentsThroughTheirWindows_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<double>("sign");
        QTest::newRow("other expense") << "OtherExpense"
                                       << "OE-" << -1.0;
        QTest::newRow("other receipt") << "OtherReceipt"
                                       << "OR-" << 1.0;
    }
    void otherDocumentsThroughTheirWindows()
    {
        QFETCH(QString, noun);
        QFETCH(QString, prefix);
        QFETCH(double, sign);
        const DocumentKind &k = kindNamed(noun);
        const double account = balanceOf(3);
        DocumentListWindow *list = openList("M006_" + noun);
        const QString number = prefix + today() + "0001";
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_" + noun + "_No"), number);
            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:帐户名称不能为空."}));
            pickFromList(w, "T_Account_Name", "FG_Account", "建设银行一般户");
            focusedIs("T_PayType_Name");
            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:收款类型不能为空."}));
            pickFromList(w, "T_PayType_Name", "FG_PayType", "支票");
            focusedIs("T_IncomeType_Name");
            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:收支类别不能为空."}));
            pickFromList(w, "T_IncomeType_Name", "FG_IncomeType", "运杂费");
            focusedIs("T_" + noun + "_Amount");
            testui::type(w, "T_" + noun + "_Amount", "260.5");
            testui::type(w, "T_" + noun + "_NoteNO", "A-123");
            click(w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(column(k, "Account_ID", number).toInt(), 3);
        QCOMPARE(column(k, "PayType_ID", number).toInt(), 3);
        QCOMPARE(column(k, "IncomeType_ID", number).toInt(), 3);
        QCOMPARE(column(k, noun + "_NoteNO", number).toString(), QString("A-123"));
        QCOMPARE(balanceOf(3), account + sign * 260.5);

        // 保存并新增 with the account emptied by 置空: refused, the window as it was; filled,
        // saved, and a fresh window proposes the next number.
        const QString next = prefix + today() + "0002";
        const QString third = prefix + today() + "0003";
        onEditWindow([&](DocumentEditWindow *w) {
            pickFromList(w, "T_Account_Name", "FG_Account", "现金");
            child<QLineEdit>(w, "T_Account_Name")->setFocus();
            QTest::keyClick(child<QLineEdit>(w, "T_Account_Name"), Qt::Key_X);
            click(w, "CMD_Account_Clear");
            QCOMPARE(text(w, "T_Account_Name"), QString());
            pickFromList(w, "T_PayType_Name", "FG_PayType", "现金");
            pickFromList(w, "T_IncomeType_Name", "FG_IncomeType", "房租");
            testui::type(w, "T_" + noun + "_Amount", "10");
            click(w, "CMD_SAVE_AND_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:帐户名称不能为空."}));
            focusedIs("T_Account_Name");
            QCOMPARE(text(w, "T_" + noun + "_No"), next);
            pickFromList(w, "T_Account_Name", "FG_Account", "现金");
            onEditWindow([&](DocumentEditWindow *fresh) {
                QCOMPARE(text(fresh, "T_" + noun + "_No"), third);
                QCOMPARE(text(fresh, "T_Account_Name"), QString());
                click(fresh, "CMD_CANCEL");
            });
            click(w, "CMD_SAVE_AND_ADD");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(column(k, "Account_ID", next).toInt(), 1);
        QCOMPARE(column(k, noun + "_Amount", next).toDouble(), 10.0);
        QVERIFY(column(k, k.header.id, third).isNull());
    }

    // The number and the date checked as every document's; a name typed over the box without a
    // pick is never saved under another account's id; an account added from the drop-down is
    // listed the next time it opens, not picked.
    void checksNumberDateAndTypedNames()
    {
        const DocumentKind &k = cash::accountTurn();
        const int before = rowsOf(k);
        DocumentEditWindow w(k);
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString proposed = text(&w, "T_AccountTurn_No");
        pickFromList(&w, "T_Account_NAME_Out", "FG_Account", "现金");
        pickFromList(&w, "T_Account_NAME_IN", "FG_Account2", "建设银行一般户");
        testui::type(&w, "T_AccountTurn_Amount", "5");
        const auto refused = [&](const QString &message, const QString &focus) {
            click(&w, "CMD_ADD");
            QCOMPARE(messages(), QStringList({"提示|" + message}));
            focusedIs(focus);
            QCOMPARE(rowsOf(k), before);
        };
        testui::type(&w, "T_AccountTurn_No", "");
        refused("提示:单号不能为空!", "T_AccountTurn_No");
        testui::type(&w, "T_AccountTurn_No", "at-202403050001");
        refused("提示:单号重复!", "T_AccountTurn_No");
        testui::type(&w, "T_AccountTurn_No", proposed);
        testui::type(&w, "T_AccountTurn_Date", "2024-02-30");
        refused("提示:日期错误!", "T_AccountTurn_Date");
        testui::type(&w, "T_AccountTurn_Date", "2024-02-29");
        // A name no account has: said so, not that the box is empty.
        testui::type(&w, "T_Account_NAME_IN", "没有这个帐户");
        refused("提示:转入帐户“没有这个帐户”不存在,请从下拉列表中选择.", "T_Account_NAME_IN");
        testui::type(&w, "T_Account_NAME_IN", "");
        refused("提示:帐户名称不能为空.", "T_Account_NAME_IN");

        auto *in = child<QLineEdit>(&w, "T_Account_NAME_IN");
        in->setFocus();
        in->clear();
        QTest::keyClick(in, Qt::Key_X);
        msg::seam::onNextDialog([](QDialog *d) {
            session().listRefreshOnSave = false; // as a quick add saves
            testui::type(d, "T_Account_Name", QStringLiteral("新开户"));
            click(d, "Cmd_Add");
        });
        // Offered under the accounts' own rights key.
        QVERIFY(child<QPushButton>(&w, "CMD_Account_ADD2")->isEnabled());
        click(&w, "CMD_Account_ADD2");
        messages();
        QCOMPARE(in->text(), QString("x"));
        pickFromList(&w, "T_Account_NAME_IN", "FG_Account2", "新开户");
        click(&w, "CMD_ADD");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        QCOMPARE(column(k, "Account_IN", proposed),
                 value("SELECT Account_ID FROM T001_Account WHERE Account_Name = '新开户'"));
        QCOMPARE(column(k, "Account_Out", proposed).toInt(), 1);
        QCOMPARE(column(k, "AccountTurn_Date", proposed).toDate(), QDate(2024, 2, 29));
    }

    // A drop-down's quick add asks the add right under its catalog's own menu key: a key that
    // names no menu item would refuse it to every operator. The send types, which no menu item
    // opens, ask none.
    void quickAddsAskTheCatalogsRights()
    {
        for (const char *name :
             {"Account", "PayType", "IncomeType", "Employee", "Store", "Department", "SendType"}) {
            const documents::PickableCatalog *c = documents::pickableCatalog(name);
            QVERIFY(c);
            if (QLatin1String(name) == QLatin1String("SendType")) {
                QVERIFY(c->rightKey.isEmpty());
                continue;
            }
            QVERIFY2(!value("SELECT 1 FROM T001_MENU WHERE Menu_Key = ?", {c->rightKey}).isNull(),
                     name);
        }
    }

    // An audited document opens to be read with every box filled and 修改 disabled, and is
    // not deleted; once unaudited it is.
    void auditedOpensReadOnly()
    {
        const DocumentKind &k = cash::otherExpense();
        DocumentListWindow *list = openList(QStringLiteral("M006_OtherExpense"));
        const QString number = QStringLiteral("OE-202403100001");
        selectNumber(list, number);
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_Account_Name"), QString("工商银行基本户"));
            QCOMPARE(text(w, "T_PayType_Name"), QString("银行转账"));
            QCOMPARE(text(w, "T_IncomeType_Name"), QString("房租"));
            QCOMPARE(text(w, "T_OtherExpense_NoteNO"), QString("FP-0310"));
            QCOMPARE(text(w, "T_OtherExpense_Operator"), QString("李建国"));
            QVERIFY(!child<QPushButton>(w, "CMD_EDIT")->isEnabled());
            click(w, "CMD_CANCEL");
        });
        press(list, "M_EDIT");
        selectNumber(list, number);
        press(list, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|提示：该记录已经审核，不能删除."}));
        QVERIFY(!column(k, k.header.id, number).isNull());
        selectNumber(list, number);
        press(list, "M_UNCHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:反审成功"}));
        selectNumber(list, number);
        msg::seam::setNextAnswer(msg::Yes);
        press(list, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?"}));
        QVERIFY(column(k, k.header.id, number).isNull());
        QCOMPARE(value("SELECT COUNT(*) FROM T006_OtherExpense").toInt(), 1);
    }
};

NORLO_TEST(TestCashDocuments)
#include "tst_cashdocuments.moc"
