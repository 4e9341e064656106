/*
 * Drives the operator administration code through its real dialogs and rights window, and checks
 * both the messages shown and the rows left in the database. Each test starts on a fresh empty
 * book with user 0 signed in; helpers add accounts, change the session's user and read rights
 * strings. Clicks go through the testui functions, while the msg::seam functions record message
 * boxes, queue answers and hand the next dialog to a callback, so answers and callbacks must be
 * set before the action that needs them. The last tests add accounts from several threads, each on
 * its own connection, to check locking and duplicate handling.
 */
#include "support/testmain.h"

#include "support/bookfixture.h"
#include "support/ui.h"

#include "core/admin/addoperatordialog.h"
#include "core/admin/changeownpassworddialog.h"
#include "core/admin/operatorpropertiesdialog.h"
#include "core/admin/operators.h"
#include "core/admin/rightswindow.h"
#include "core/admin/setoperatorpassworddialog.h"
#include "platform/install.h"
#include "platform/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMutex>
#include <QSet>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

using namespace testui;

namespace {
// The rights window shown, with its two trees and its grid.
struct ShownRightsWindow
{
    // Must stay the first member: the three pointers below are looked up inside it while the
    // struct is being initialised, in declaration order. The window owns those widgets, so the
    // pointers are valid only as long as this struct lives.
    RightsWindow window;
    QTreeWidget *utv = child<QTreeWidget>(&window, "utv");
    QTreeWidget *mtv = child<QTreeWidget>(&window, "mtv");
    Grid *fg = child<Grid>(&window, "FG");

    ShownRightsWindow() { window.show(); }
    void pickOperator(const QString &account) { clickNode(utv, node(utv, account)); }
    // Needs an operator picked first. With none selected a group click does nothing, and with one
    // selected it saves the grid's current group before loading the next.
    void pickGroup(const QString &name) { clickNode(mtv, node(mtv, name)); }
};
} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so no test may rely
// on accounts or messages left by another.
class TestOperators : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    // A handle on the connection the fixture opened. It has to be released before the fixture
    // goes, which is why cleanup clears it first.
    QSqlDatabase db;

    int count(const QString &statement, const QVariantList &params = {})
    {
        return sql::scalar(db, statement, params).toInt();
    }
    // Reads the stored rights string, one character per right: character i belongs to grid column
    // i + 2. Ticks in columns 2 and 10 alone are therefore stored as "100000001".
    QString rightsOf(int userId, const QString &menuKey)
    {
        return sql::scalar(db, "SELECT right_str FROM T001_Right WHERE user_id = ? AND Menu_id = ?",
                           {userId, menuKey})
            .toString();
    }
    // The account must still be free, because operators::add returns no id for a taken one and the
    // result is dereferenced here. A database error passes through as sql::Error, which the
    // busy-time test relies on.
    int addOperator(const QString &account, const QString &password = "pw", bool fixed = false)
    {
        operators::Operator op;
        op.account = account;
        // The name is derived from the account, so op1 is called "op1名"; the properties test
        // compares against exactly that.
        op.name = account + "名";
        op.mayNotChangePassword = fixed;
        return *operators::add(db, op, password);
    }
    // Only the session fields change: no password is checked and the id need not have a row, which
    // is how user 0 can be signed in on an empty book.
    void signInAs(int id, const QString &account)
    {
        session().currentUserId = id;
        session().currentUserNo = account;
        session().currentUserName = account + "名";
    }
    // Fills the new-operator dialog and presses its add button.
    static void fillNewOperator(QDialog *d, const QString &no, const QString &name,
                                const QString &pw1, const QString &pw2)
    {
        type(d, "T_User_No", no);
        type(d, "T_User_Name", name);
        type(d, "T_User_Password1", pw1);
        type(d, "T_User_Password2", pw2);
        click(d, "CMD_OK");
    }

    // The outcome of one race. Each attempted account ends in exactly one place: its new id in
    // ids, one more in taken when the account already existed, or the message in errors when the
    // engine failed.
    struct Race
    {
        QList<int> ids;
        int taken = 0;
        QStringList errors;
    };
    // Administrators on several connections add the accounts at once, each its share.
    Race raceAdds(const QList<QStringList> &accountsPerAdministrator)
    {
        Race race;
        // Guards race alone. The other things the threads share, the book name and the lists of
        // accounts, are only read while they run.
        QMutex mutex;
        std::vector<std::thread> administrators;
        const QString book = session().currentDatabase;
        for (int a = 0; a < accountsPerAdministrator.size(); ++a) {
            // The index is captured by copy because the loop changes it while earlier threads are
            // still running. Everything else is captured by reference and outlives the threads,
            // which are joined before the function returns.
            administrators.emplace_back([&, a] {
                // Qt lets a connection be used only in the thread that opened it and identifies it
                // by name, so each thread opens its own under a distinct name.
                const QString name = QString("administrator_%1").arg(a);
                {
                    // The handle lives in an inner block so that it is gone before removeDatabase
                    // below; Qt warns and leaves queries unusable when a connection is removed
                    // while still in use.
                    const QSqlDatabase own = sql::engine().open(book, name);
                    for (const QString &account : accountsPerAdministrator.at(a)) {
                        operators::Operator op;
                        op.account = account;
                        op.name = account;
                        try {
                            // Called without holding the mutex, so that the adds really compete in
                            // the database; the lock is taken only to record the result.
                            const auto id = operators::add(own, op, "pw");
                            QMutexLocker lock(&mutex);
                            // An empty result means the account was taken. The cast to void gives
                            // both branches of the conditional the same type, since append returns
                            // nothing.
                            id ? race.ids.append(*id) : void(++race.taken);
                        } catch (const sql::Error &e) {
                            // Caught inside the loop, so one failed account is recorded and the
                            // rest of this thread's share is still tried.
                            QMutexLocker lock(&mutex);
                            race.errors.append(e.message());
                        }
                    }
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        // The threads write to locals of this function, so all must have finished before race is
        // read or returned.
        for (std::thread &t : administrators) {
            t.join();
        }
        return race;
    }

private slots:
    // The session can be set only once the book is open in this order, and the message record is
    // cleared last so that each test counts its own messages from zero.
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        signInAs(0, superUserAccount());
        // Replaces the name signInAs has just made from the account. The first test expects this
        // text in Upd_User of the operator it adds.
        session().currentUserName = "超级管理员";
        msg::seam::reset();
    }
    void cleanup()
    {
        // Two tests shorten the busy time. Restoring it here rather than in them also covers a
        // test that stops early at a failed check.
        sql::setBusyTimeoutMs(10000);
        db = QSqlDatabase();
        f.reset();
    }

    void aNewOperatorGetsOneEmptyRightsRowPerMenuEntry()
    {
        ShownRightsWindow r;
        // Registered before the action is triggered, because the dialog is worked by this callback
        // and the messages are read only after trigger returns.
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->objectName(), QString("File_AccNum_Add"));
            // The remark and the tick box are set first, since fillNewOperator ends by pressing
            // the add button.
            type(d, "T_User_Remark", "仓库");
            child<QCheckBox>(d, "Ck_User_IsChangePW")->setChecked(true);
            // The blanks around the account are deliberate: the stored value must be "op1", and
            // the second try as "OP1" must still count as the same account.
            fillNewOperator(d, " op1 ", "一号", "secret", "secret");
            // The dialog stays open for the next one; a second add of the same account fails.
            fillNewOperator(d, "OP1", "又一号", "", "");
        });
        child<QAction>(&r.window, "M_Accnum_Add")->trigger();
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QString("提示:用户添加成功!"));
        QCOMPARE(shown[0].icon, msg::Icon::Warning);
        QCOMPARE(shown[1].text, QString("提示:用户编号重复!"));

        const int menuEntries = count("SELECT COUNT(*) FROM T001_MENU");
        // Without this an empty menu table would let the next comparison pass as 0 == 0.
        QVERIFY(menuEntries > 0);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE user_id = 1"), menuEntries);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE right_str <> '000000000'"), 0);
        QSqlQuery row = sql::exec(db, "SELECT user_no, user_remark, User_Password, "
                                      "User_IsChangePW, User_IsFalse, Upd_User FROM T001_UserInfo");
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QString("op1")); // stored trimmed
        QCOMPARE(row.value(1).toString(), QString("仓库"));
        QVERIFY(protect::isPasswordHash(row.value(2).toString()));
        QVERIFY(protect::passwordMatches("secret", row.value(2)));
        QCOMPARE(row.value(3).toInt(), 1);
        QCOMPARE(row.value(4).toInt(), 0);
        QCOMPARE(row.value(5).toString(), QString("超级管理员"));
        // Exactly one row: the refused second add stored nothing.
        QVERIFY(!row.next());

        // Each press reloaded the tree; selecting the operator adds no rows.
        QVERIFY(node(r.utv, "op1"));
        r.pickOperator("op1");
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE user_id = 1"), menuEntries);
        QVERIFY(node(r.mtv, "采购"));
    }

    // The rows fix the order of the checks, because most of them break later rules as well. The
    // first has an empty account, an empty name and differing passwords, yet must report the
    // account; "a'b" against "x" must report the difference before the apostrophe.
    void newOperatorRefusals_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw1");
        QTest::addColumn<QString>("pw2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty account") << "  "
                                       << ""
                                       << "a"
                                       << "b"
                                       << "提示:用户编号不能为空!"
                                       << "T_User_No";
        QTest::newRow("account with blanks") << " taken "
                                             << ""
                                             << "a"
                                             << "b"
                                             << "提示:用户编号重复!"
                                             << "T_User_No";
        QTest::newRow("empty name") << "new"
                                    << " "
                                    << "a"
                                    << "b"
                                    << "提示:用户名称不能为空!"
                                    << "T_User_Name";
        QTest::newRow("differ before apostrophe") << "new"
                                                  << "N"
                                                  << "a'b"
                                                  << "x"
                                                  << "提示:两次输入密码不一样!"
                                                  << "T_User_Password1";
        QTest::newRow("apostrophe") << "new"
                                    << "N"
                                    << "a'b"
                                    << "a'b"
                                    << "提示:密码含有非法字符!"
                                    << "T_User_Password1";
    }
    void newOperatorRefusals()
    {
        QFETCH(QString, no);
        QFETCH(QString, name);
        QFETCH(QString, pw1);
        QFETCH(QString, pw2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Gives the duplicate row something to collide with. It is also the single account the
        // count below expects, so a refused add that wrote a row would make it 2.
        addOperator("taken");
        int reloads = 0;
        AddOperatorDialog add([&] { ++reloads; });
        add.show();
        fillNewOperator(&add, no, name, pw1, pw2);
        QCOMPARE(msg::seam::lastText(), message);
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Critical);
        // When no widget has the focus an empty name is compared, so the test fails with a
        // readable message instead of dereferencing null.
        QCOMPARE(add.focusWidget() ? add.focusWidget()->objectName() : QString(), focus);
        QCOMPARE(reloads, 1); // every press reloads the operator tree
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), 1);
        QCOMPARE(child<QLineEdit>(&add, "T_User_No")->text(), no); // what was typed stays
    }

    void missingRowsAreAddedWhenTheOperatorIsSelected()
    {
        const int id = addOperator("op1");
        // Puts the operator in the state of having a menu entry without a rights row. Selecting it
        // in the tree must put back that one row with nine zeros and leave one row per menu entry.
        sql::exec(db, "DELETE FROM T001_Right WHERE user_id = ? AND Menu_id = 'M003_SalesBill'",
                  {id});
        ShownRightsWindow r;
        r.pickOperator("op1");
        QCOMPARE(rightsOf(id, "M003_SalesBill"), QString("000000000"));
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE user_id = ?", {id}),
                 count("SELECT COUNT(*) FROM T001_MENU"));
    }

    void ticksAreSavedOnAGroupClickAndLostOnAnOperatorClick()
    {
        const int op1 = addOperator("op1");
        addOperator("op2");
        // Shortens the string for both operators to a single character, to see how the grid reads
        // it and what a later save makes of it.
        sql::exec(db, "UPDATE T001_Right SET right_str = '1' WHERE Menu_id = 'M003_SalesOrder'");
        ShownRightsWindow r;
        r.pickOperator("op1");
        QCOMPARE(r.fg->rows(), 1); // the grid waits for a group

        r.pickGroup("销售");
        // Row 0 is the header, so eight rows are seven menu entries.
        QCOMPARE(r.fg->rows(), 8);
        QCOMPARE(r.fg->textMatrix(1, 0), QString("M003_Quotation"));
        QCOMPARE(r.fg->textMatrix(1, 1), QString("报价单"));
        // A rights string shorter than nine characters grants nothing past its end.
        QCOMPARE(r.fg->textMatrix(2, 2), QString("√"));
        QCOMPARE(r.fg->textMatrix(2, 3), QString());
        doubleClickCell(r.fg, 1, 2);
        doubleClickCell(r.fg, 1, 10);
        doubleClickCell(r.fg, 1, 1); // the name column does nothing
        QCOMPARE(r.fg->textMatrix(1, 2), QString("√"));
        QCOMPARE(r.fg->textMatrix(1, 1), QString("报价单"));

        r.pickGroup("采购"); // saves the sales rows first
        // Columns 2 and 10 were double-clicked, which are the first and the ninth character. The
        // double-click on column 1 left no trace.
        QCOMPARE(rightsOf(op1, "M003_Quotation"), QString("100000001"));
        // The untouched row is saved too, and its stored "1" comes back filled up to nine
        // characters.
        QCOMPARE(rightsOf(op1, "M003_SalesOrder"), QString("100000000"));
        QVERIFY(msg::seam::shown().isEmpty()); // saved without a message

        doubleClickCell(r.fg, 1, 3);
        QCOMPARE(r.fg->textMatrix(1, 3), QString("√"));
        // Picking another operator drops the tick just made in column 3 instead of saving it; the
        // checks after op1 is picked again show it gone from both the grid and the table.
        r.pickOperator("op2");
        QCOMPARE(r.fg->rows(), 1);
        r.pickOperator("op1");
        r.pickGroup("采购");
        QCOMPARE(r.fg->textMatrix(1, 3), QString());
        QCOMPARE(rightsOf(op1, "M002_PurchaseOrder"), QString("000000000"));
    }

    void columnButtonsActOnTheTickedColumns()
    {
        const int op1 = addOperator("op1");
        ShownRightsWindow r;
        r.pickOperator("op1");
        r.pickGroup("仓库");
        const int rows = r.fg->rows() - 1;
        QCOMPARE(rows, 7);
        // Ck_col(0) to Ck_col(8) stand for grid columns 2 to 10, and all start ticked. A column
        // button changes only the columns whose box is ticked.
        for (int i = 0; i < 9; ++i) {
            QVERIFY(child<QCheckBox>(&r.window, QStringLiteral("Ck_col(%1)").arg(i).toLatin1())
                        ->isChecked());
        }
        child<QCheckBox>(&r.window, "Ck_col(8)")->setChecked(false);
        // Ticked by hand in a column the buttons now skip. After select-all, row 1 is "111111110",
        // while row 2 keeps this tick and is "111111111".
        doubleClickCell(r.fg, 2, 10);

        click(&r.window, "CMD_All_select");
        click(&r.window, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示：权限修改成功!"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
        QCOMPARE(rightsOf(op1, "M004_StoreEntry"), QString("111111110"));
        QCOMPARE(rightsOf(op1, "M004_StoreReceipt"), QString("111111111"));

        // This button inverts the ticked columns rather than clearing them. Column 2 goes from
        // ticked to empty, and the hand-made tick in column 10 stays because its box is off.
        click(&r.window, "CMD_unAll_select");
        QCOMPARE(r.fg->textMatrix(1, 2), QString());
        QCOMPARE(r.fg->textMatrix(2, 10), QString("√"));
        child<QCheckBox>(&r.window, "Ck_col(8)")->setChecked(true);
        // With all nine boxes ticked the inversion reaches every column: column 9, emptied by the
        // first press, is ticked again, and in column 10 row 2 loses its tick while row 1 gains
        // one.
        click(&r.window, "CMD_unAll_select");
        QCOMPARE(r.fg->textMatrix(3, 9), QString("√"));
        QCOMPARE(r.fg->textMatrix(2, 10), QString());
        QCOMPARE(r.fg->textMatrix(1, 10), QString("√"));
        click(&r.window, "CMD_All_clear");
        for (int row = 1; row <= rows; ++row) {
            for (int col = 2; col <= 10; ++col) {
                QCOMPARE(r.fg->textMatrix(row, col), QString());
            }
        }
        // Nothing is written until OK or the next group.
        QCOMPARE(rightsOf(op1, "M004_StoreEntry"), QString("111111110"));
    }

    void okAfterTheTreeWasReloadedWritesForTheGridsOperator()
    {
        const int op1 = addOperator("op1");
        ShownRightsWindow r;
        r.pickOperator("op1");
        r.pickGroup("现金银行");
        click(&r.window, "CMD_All_select");
        r.window.listOperators(); // as the new-operator window does: the root is selected again
        r.pickGroup("采购");      // no operator selected: nothing happens
        // The grid remembers whose rights it holds apart from the tree's selection, so OK still
        // writes to op1 although the root is now selected.
        QCOMPARE(r.window.gridOperator(), op1);
        click(&r.window, "CMD_OK");
        QCOMPARE(rightsOf(op1, "M006_AccountTurn"), QString("111111111"));
        // The selected root must not be taken for an operator: nothing may be written under user
        // id 0.
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE user_id = 0"), 0);
    }

    void theAccountMenuOffersOnlyAddOnTheRoot()
    {
        addOperator("op1");
        ShownRightsWindow r;
        const auto visible = [&](const char *name) {
            return child<QAction>(&r.window, name)->isVisible();
        };
        // The signal is emitted directly, and at the same point both times. What the menu offers
        // therefore follows the selected node, not the position.
        emit r.utv->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(visible("M_Accnum_Add"));
        QVERIFY(!visible("M_Accnum_Del") && !visible("M_Accnum_Attr") && !visible("M_ChangePW"));
        child<QMenu>(&r.window, "M_Accnum")->close();
        r.pickOperator("op1");
        emit r.utv->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(visible("M_Accnum_Add") && visible("M_Accnum_Del") && visible("M_Accnum_Attr") &&
                visible("M_ChangePW"));
        child<QMenu>(&r.window, "M_Accnum")->close();

        // A double-click on the root switches the grid off; on an operator it opens its
        // properties and switches the grid on again.
        doubleClickNode(r.utv, r.utv->topLevelItem(0));
        QVERIFY(!r.fg->isEnabled());
        // Stays empty if no dialog opens, so the comparison after the double-click also proves
        // that the callback ran.
        QString opened;
        msg::seam::onNextDialog([&](QDialog *d) {
            opened = d->objectName();
            QCOMPARE(child<QLineEdit>(d, "T_User_No")->text(), QString("op1"));
            QVERIFY(!child<QLineEdit>(d, "T_User_No")->isEnabled());
        });
        doubleClickNode(r.utv, node(r.utv, "op1"));
        QCOMPARE(opened, QString("File_AccNum_Attr"));
        QVERIFY(r.fg->isEnabled());
    }

    void propertiesChangeEverythingButTheAccount()
    {
        const int id = addOperator("op1");
        OperatorPropertiesDialog attr(id);
        attr.show();
        QCOMPARE(child<QLineEdit>(&attr, "T_User_Name")->text(), QString("op1名"));
        // A name of blanks only counts as empty and is refused.
        type(&attr, "T_User_Name", " ");
        click(&attr, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示:用户名称不能为空!"));
        type(&attr, "T_User_Name", "新名");
        type(&attr, "T_User_Remark", "备注");
        child<QCheckBox>(&attr, "Ck_User_IsFalse")->setChecked(true);
        click(&attr, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示:用户修改成功!"));
        QVERIFY(attr.isVisible()); // stays open
        // Read back from the database, so the checks cover what was saved and not what the dialog
        // shows.
        const auto op = operators::find(db, id);
        QCOMPARE(op->name, QString("新名"));
        QCOMPARE(op->remark, QString("备注"));
        QVERIFY(op->disabled);
        QCOMPARE(op->account, QString("op1"));
    }

    void passwordBoxesTakeTwentyCharacters()
    {
        const QString twenty = "abcdefghij0123456789";
        const int id = addOperator("op1");
        SetOperatorPasswordDialog set(id);
        set.show();
        for (const char *box : {"T_user_password1", "T_user_password2"}) {
            // Twenty-one characters are typed and the last is dropped. The stored password must
            // then match the twenty that fitted.
            type(&set, box, twenty + "X");
            QCOMPARE(child<QLineEdit>(&set, box)->text(), twenty);
            QCOMPARE(child<QLineEdit>(&set, box)->echoMode(), QLineEdit::Password);
        }
        click(&set, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示:密码修改成功!"));
        QVERIFY(!set.isVisible()); // closes after setting
        QVERIFY(operators::passwordMatches(db, id, twenty));

        AddOperatorDialog add;
        ChangeOwnPasswordDialog own;
        for (QDialog *d : std::initializer_list<QDialog *>{&add, &own}) {
            for (QLineEdit *box : d->findChildren<QLineEdit *>()) {
                if (box->echoMode() == QLineEdit::Password) {
                    QCOMPARE(box->maxLength(), 20);
                }
            }
        }
        // Makes sure the loop above had boxes to look at in this dialog: the old password and the
        // new one twice.
        QCOMPARE(own.findChildren<QLineEdit *>().size(), 3);
    }

    void ownPasswordRefusedForAFixedOperatorBeforeTheOldOne()
    {
        const int fixed = addOperator("fixed", "old", true);
        signInAs(fixed, "fixed");
        ChangeOwnPasswordDialog own;
        own.show();
        // Wrong on purpose: the message must be the one about not being allowed to change the
        // password, which shows that this check comes before the old password is compared.
        type(&own, "T_pw_old", "wrong");
        type(&own, "T_pw_new1", "new");
        type(&own, "T_pw_new2", "new");
        click(&own, "CMD_OK");
        QCOMPARE(msg::seam::takeShown().size(), 1);
        // The click's message has been taken from the record, so the text checked next comes from
        // this direct call.
        QVERIFY(!own.checkInput());
        QCOMPARE(msg::seam::lastText(), QString("提示:操作用户不能更改密码!"));
        QVERIFY(operators::passwordMatches(db, fixed, "old"));
    }

    void ownPasswordChecksInOrder()
    {
        const int id = addOperator("op1", "old");
        // Needs no WHERE, as op1 is the only account in this test. Read before any change, for
        // comparison after the successful one.
        const QString stamp = sql::scalar(db, "SELECT Upd_Date FROM T001_UserInfo").toString();
        signInAs(id, "op1");
        ChangeOwnPasswordDialog own;
        own.show();
        struct Case
        {
            const char *old, *new1, *new2, *message;
        };
        // One dialog goes through the cases in turn, and only the last may store anything: "old"
        // must still be accepted after each refusal. The second pair differs only in letter case,
        // which is enough to be refused.
        const Case cases[] = {
            {"wrong", "new", "new", "提示:密码错误!"},
            {"old", "new", "neW", "提示:两次输入密码不一样!"},
            {"old", "n'w", "n'w", "提示:密码含有非法字符!"},
            {"old", "new", "new", "提示:密码修改成功!"},
        };
        for (const Case &c : cases) {
            type(&own, "T_pw_old", c.old);
            type(&own, "T_pw_new1", c.new1);
            type(&own, "T_pw_new2", c.new2);
            click(&own, "CMD_OK");
            QCOMPARE(msg::seam::lastText(), QString(c.message));
        }
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::None);
        QVERIFY(own.isVisible());
        QVERIFY(operators::passwordMatches(db, id, "new"));
        // The own password leaves the save stamp as it was.
        QCOMPARE(sql::scalar(db, "SELECT Upd_Date FROM T001_UserInfo").toString(), stamp);

        // A clear password from a template matches until it is next set.
        sql::exec(db, "UPDATE T001_UserInfo SET User_Password = 'plain'");
        type(&own, "T_pw_old", "plain");
        type(&own, "T_pw_new1", "hashed");
        type(&own, "T_pw_new2", "hashed");
        click(&own, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示:密码修改成功!"));
        // Setting the password replaced the clear text with a hash.
        QVERIFY(protect::isPasswordHash(
            sql::scalar(db, "SELECT User_Password FROM T001_UserInfo").toString()));

        // The dialog is already open when the user changes, so it must look at the session when
        // the button is pressed, not when it was created.
        signInAs(0, superUserAccount());
        click(&own, "CMD_OK");
        QCOMPARE(msg::seam::lastText(), QString("提示:内置超级用户的密码不能在此修改!"));
    }

    void deletingAnOperatorIsAllOrNothing()
    {
        const int id = addOperator("op1");
        const int me = addOperator("me");
        signInAs(me, "me");
        const int rows = count("SELECT COUNT(*) FROM T001_Right WHERE user_id = ?", {id});
        ShownRightsWindow r;

        // The signed-in operator cannot delete its own account.
        r.pickOperator("me");
        child<QAction>(&r.window, "M_Accnum_Del")->trigger();
        QCOMPARE(msg::seam::lastText(), QString("提示:不能删除当前登录的操作员!"));
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo WHERE user_id = ?", {me}), 1);

        // A failing second statement takes the first back with it.
        testengine::refuse(db, "keep_op", "DELETE", "T001_UserInfo", "locked");
        r.pickOperator("op1");
        // Empties the record, so that the two messages counted below are the question and the
        // error of this attempt alone.
        msg::seam::takeShown();
        msg::seam::setNextAnswer(msg::Yes);
        child<QAction>(&r.window, "M_Accnum_Del")->trigger();
        auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QString("提示:确认要删除操作员op1吗?"));
        QCOMPARE(shown[0].icon, msg::Icon::Question);
        QCOMPARE(shown[0].defaultButton, msg::No);
        QVERIFY(shown[1].text.contains("locked"));
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE user_id = ?", {id}), rows);
        QVERIFY(node(r.utv, "op1"));

        testengine::dropRefusal(db, "keep_op", "T001_UserInfo");
        r.pickOperator("op1");
        // Answering No must leave the account in place; the same action is then repeated with Yes.
        msg::seam::setNextAnswer(msg::No);
        child<QAction>(&r.window, "M_Accnum_Del")->trigger();
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo WHERE user_id = ?", {id}), 1);
        msg::seam::setNextAnswer(msg::Yes);
        child<QAction>(&r.window, "M_Accnum_Del")->trigger();
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo WHERE user_id = ?", {id}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_Right WHERE user_id = ?", {id}), 0);
        QVERIFY(!node(r.utv, "op1"));
        // With its operator gone the selection falls back to the root, and the group tree is
        // emptied so that no rights of the deleted account stay on view.
        QCOMPARE(r.utv->currentItem(), r.utv->topLevelItem(0));
        QCOMPARE(r.mtv->topLevelItemCount(), 0);
    }

    // Operators added on several connections at once all get in, each once: the password is
    // hashed before the write lock, and a connection that waits takes its turn within the busy
    // time.
    void simultaneousAddsAllGetIn()
    {
        // Far shorter than the 10000 ms cleanup sets, so a write lock held too long by one add
        // would show up as a busy error in another.
        sql::setBusyTimeoutMs(1000);
        QList<QStringList> shares;
        for (int a = 0; a < 4; ++a) {
            shares.append(QStringList());
            for (int i = 0; i < 8; ++i) {
                // The names run from op0_0 to op3_7, 32 different accounts, so none may be
                // reported as taken.
                shares.last().append(QString("op%1_%2").arg(a).arg(i));
            }
        }
        const Race race = raceAdds(shares);
        QCOMPARE(race.errors, QStringList());
        QCOMPARE(race.ids.size(), 32);
        // Putting the ids in a set removes repeats; a size still at 32 proves that no id was given
        // twice.
        QCOMPARE(QSet<int>(race.ids.begin(), race.ids.end()).size(), 32);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), 32);
    }

    // One account added by several administrators at once: one row, and the others are told
    // it is taken (the window's duplicate message), never the engine's unique-key error.
    void oneAccountAddedAtOnceIsAddedOnce()
    {
        // Four threads try one account, once in capitals with a trailing blank. That spelling
        // counts as the same account, so one add succeeds and three find it taken.
        const Race race = raceAdds({{"same"}, {"same"}, {"SAME "}, {"same"}});
        QCOMPARE(race.errors, QStringList());
        QCOMPARE(race.ids.size(), 1);
        QCOMPARE(race.taken, 3);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), 1);
    }

    // A save that waited longer than the busy time says so in Chinese, the engine's words after.
    void aSaveThatWaitsTooLongSaysWhy()
    {
        sql::setBusyTimeoutMs(200);
        const QString name = "other_administrator";
        {
            const QSqlDatabase other = sql::engine().open(session().currentDatabase, name);
            // Never committed: the transaction is undone when the block ends, so the "holder" row
            // vanishes and the final count is 0.
            sql::Transaction holding(other);
            sql::lockForAllocation(other, "T001_UserInfo");
            sql::exec(other, "INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                             "VALUES (99, 'holder', 'H')");
            try {
                // Runs on the fixture's connection, so it has to wait for the lock held by the
                // other one and gives up after 200 ms.
                addOperator("waiting");
                QFAIL("saved under another connection's lock");
            } catch (const sql::Error &e) {
                QCOMPARE(e.kind(), sql::Error::Kind::Busy);
                QVERIFY2(e.message().startsWith("其他操作员正在保存数据, 请稍后再试.\n") &&
                             !e.original().isEmpty(),
                         qPrintable(e.message()));
            }
        }
        // Placed after the block because the handle and the transaction on this connection must be
        // gone before it is removed.
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(count("SELECT COUNT(*) FROM T001_UserInfo"), 0);
    }
};

NORLO_TEST(TestOperators)
#include "tst_operators.moc"
