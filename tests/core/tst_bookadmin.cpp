/*
 * Drives the adding, importing and deleting of books, the administrator gate and the
 * administrators' password change, and checks the outcome in three places: the messages shown, the
 * databases the engine holds and the rows of the list T0009 in "cordel". A test queues its dialog
 * handlers and answers first and then calls a core::run function or clicks a chooser button, which
 * opens the gate and after it the form. The handlers run in the order queued, so a gate handler
 * goes in before a form handler. Each test starts with a fresh fixture, a restored system database
 * and a relist counter at zero. Some expectations differ by engine: on a server there is no folder
 * to choose and no book file in the folder.
 */
#include "support/testmain.h"

#include "support/bookfixture.h"
#include "support/ui.h"

#include "core/admin/administratorgatedialog.h"
#include "core/admin/bookadmin.h"
#include "core/admin/importbookdialog.h"
#include "core/admin/newbookdialog.h"
#include "core/admin/operators.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/operatorsignin.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/sql/engine.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace testui;

class TestBookAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    // Counts the calls of the callback from relist(), so a test can tell that the chooser's list
    // was refreshed, and how often. Compared with absolute numbers, hence the reset in init().
    int relists = 0;

    std::function<void()> relist()
    {
        // Holds a pointer to the test object, not a copy of the counter, so calls made from inside
        // a dialog show up in the test that started it.
        return [this] { ++relists; };
    }

    static int count(const QSqlDatabase &db, const QString &statement,
                     const QVariantList &params = {})
    {
        return sql::scalar(db, statement, params).toInt();
    }
    // Reads the list alone and opens a fresh connection for each call. Whether the database itself
    // is there is a separate question, asked with sql::engine().exists(), and the tests compare
    // the two.
    static int books(const QString &database)
    {
        book::SystemConnection cordel;
        return count(cordel.db(), "SELECT COUNT(*) FROM T0009 WHERE T1 = ?", {database});
    }

    // The gate answered with an account and password.
    static std::function<void(QDialog *)> gate(const QString &account, const QString &password)
    {
        // Copies its arguments: the handler runs after gate() has returned, when the strings
        // passed in may be gone.
        return [=](QDialog *d) {
            // A failed check returns from this handler only, so the dialog is then left without
            // its button being clicked.
            QCOMPARE(d->objectName(), QString("F000_Cpws"));
            child<QComboBox>(d, "C_User_ID")->setEditText(account);
            type(d, "T_User_Password", password);
            click(d, "CMD_Login");
        };
    }
    // A book form filled in and confirmed; a new book's with its administrator's password.
    static std::function<void(QDialog *)> bookForm(const QString &code, const QString &name,
                                                   const QString &folder, const QString &file = {},
                                                   const QString &password = "boss-1",
                                                   const QString &confirm = "boss-1")
    {
        return [=](QDialog *d) {
            // Null and empty differ here. The default {} is null and leaves the file box alone, as
            // a new book's form needs; an empty "" is not null and is typed, which is how a test
            // confirms an import without a file.
            if (!file.isNull()) {
                type(d, "T_Database_In", file);
            }
            type(d, "T_Database_ID", code);
            type(d, "T_Database_Name", name);
            if (child<QLineEdit>(d, "T_Database_Path")->isVisibleTo(d)) { // not on a server
                type(d, "T_Database_Path", folder);
            }
            type(d, "T_Database_Remark", "备注");
            // An import keeps the operators in its backup, so the passwords are typed for a new
            // book alone. The account box T_Admin_No is left as it is: a test that wants another
            // account types it before calling this handler.
            if (d->objectName() == QLatin1String("F000_AllSql_Add")) {
                type(d, "T_Admin_Password1", password);
                type(d, "T_Admin_Password2", confirm);
            }
            // The click comes last because it carries out the add or import before it returns; the
            // caller can read the resulting message straight after.
            click(d, "CMD_EDIT");
        };
    }
    // What a new book's dialog says after its success message.
    static QString newBookNote(const QString &account)
    {
        // Must match the dialog's wording to the character, since callers compare the whole
        // message. The account is the one thing that varies.
        return "\n\n新套帐的管理员帐号为 " + account +
               ", 密码是刚才输入的管理员密码, 拥有全部权限: 在套帐列表中选中该套帐, 单击 "
               "[登录套帐], 用它们登录. 其他操作员在该套帐的 文件 > 帐户权限 中添加.";
    }
    // Adds a book by the same road a user takes, for tests that need one to start from. Code "01"
    // becomes database "D01". The gate's handler is queued before the form's because runAddBook
    // asks in that order.
    void addBook(const QString &code, const QString &name)
    {
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog(bookForm(code, name, f->path("books/")));
        core::runAddBook(nullptr, relist());
        QCOMPARE(msg::seam::lastText(), "提示:套帐成功添加!." + newBookNote("admin"));
    }

private slots:
    void init()
    {
        // The fixture comes first because the template's path is taken from it. An empty string
        // from restoreDatabase means that the restore succeeded.
        f = std::make_unique<BookFixture>();
        QCOMPARE(restoreDatabase(f->programFile(book::SystemTemplate), "cordel", {}, 1, false),
                 QString());
        relists = 0;
        msg::seam::reset();
    }
    void cleanup()
    {
        // The pickers that tests install refer to the fixture or to a test's locals, so they are
        // dropped before the fixture is.
        files::seam::reset();
        f.reset();
    }

    void theGateRefusesInOrder()
    {
        AdministratorGateDialog gate("Add");
        gate.show();
        auto *user = child<QComboBox>(&gate, "C_User_ID");
        // The account box is filled when the dialog is made, here with the one administrator in
        // the system database. Dropping that database further down therefore does not empty the
        // box.
        QCOMPARE(user->count(), 1);
        QCOMPARE(user->currentText(), QString("admin"));
        auto *password = child<QLineEdit>(&gate, "T_User_Password");
        QCOMPARE(password->maxLength(), 20);

        // An empty account is refused before anything is looked up.
        sql::engine().drop("cordel");
        // Blanks count as an empty account. With the system database already dropped, a lookup
        // would have brought the connection message instead of this one.
        user->setEditText("  ");
        type(&gate, "T_User_Password", "admin");
        click(&gate, "CMD_Login");
        QCOMPARE(msg::seam::lastText(), QString("提示:请输入帐号!"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Information);
        // The unreachable system database is said; the gate stays.
        user->setEditText("admin");
        click(&gate, "CMD_Login");
        QVERIFY(msg::seam::lastText().startsWith("提示:系统数据库连接出错,"));
        QVERIFY(gate.isVisible());
        // The same open dialog works again once the database is back, so the gate does its lookup
        // at each click and remembers no earlier failure.
        QCOMPARE(restoreDatabase(f->programFile(book::SystemTemplate), "cordel", {}, 1, false),
                 QString());

        // Both refusals use the same words but clear different boxes: an unknown account empties
        // the account and keeps the password, a wrong password does the reverse.
        user->setEditText("nobody");
        click(&gate, "CMD_Login");
        QCOMPARE(msg::seam::lastText(), QString("提示:帐号或密码出错!"));
        QCOMPARE(user->currentText(), QString());
        QCOMPARE(password->text(), QString("admin"));

        user->setEditText("admin");
        type(&gate, "T_User_Password", "wrong");
        click(&gate, "CMD_Login");
        QCOMPARE(msg::seam::lastText(), QString("提示:帐号或密码出错!"));
        QCOMPARE(user->currentText(), QString("admin"));
        QCOMPARE(password->text(), QString());
        QVERIFY(gate.isVisible());

        // Enter in the password box signs in.
        type(&gate, "T_User_Password", "admin");
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(!gate.isVisible());
        QCOMPARE(gate.result(), int(QDialog::Accepted));
    }

    void theBuiltInSuperUserPassesWithoutTheSystemDatabase()
    {
        // Dropped before the dialog is made, so the account box has nothing to offer and the name
        // must be typed. The missing database is not reported either: the test ends with no
        // message shown.
        sql::engine().drop("cordel");
        AdministratorGateDialog gate("Pw");
        QCOMPARE(child<QComboBox>(&gate, "C_User_ID")->count(), 0);
        gate.show();
        child<QComboBox>(&gate, "C_User_ID")->setEditText("QARIN");
        type(&gate, "T_User_Password", "8467093");
        click(&gate, "CMD_Login");
        QCOMPARE(gate.result(), int(QDialog::Accepted));
        QVERIFY(msg::seam::shown().isEmpty());
    }

    // Fills in the form by hand, not with bookForm(), to go through the folder button as well,
    // then checks the file, the book's contents and its row in the list.
    void code01MakesBookD01InTheChosenFolder()
    {
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog([this](QDialog *d) {
            QCOMPARE(d->objectName(), QString("F000_AllSql_Add"));
            // The folder button: a cancelled picker, then a folder. A server keeps its databases
            // itself: no folder is asked for there.
            QCOMPARE(child<QLineEdit>(d, "T_Database_Path")->isVisibleTo(d),
                     !testengine::onServer());
            if (!testengine::onServer()) {
                // No picker has been set yet, so this click acts as a cancelled choice.
                click(d, "CMD_SAVE");
                QCOMPARE(msg::seam::lastText(), QString("提示:文件夹不能为空!"));
                // Answers only to the expected title. With another title it returns an empty
                // string, which the form would treat as cancelled, and the path check below would
                // fail.
                files::seam::setFolderPicker([this](QWidget *, const QString &title) {
                    return title == QString("请选择保存目录") ? f->path("books") : QString();
                });
                click(d, "CMD_SAVE");
                // The picker returned "books" without a slash; the form adds it, because the path
                // is later joined to a file name such as D01.db.
                QCOMPARE(child<QLineEdit>(d, "T_Database_Path")->text(), f->path("books/"));
            }
            type(d, "T_Database_ID", "01");
            type(d, "T_Database_Name", "一号套帐");
            type(d, "T_Database_Remark", "备注");
            type(d, "T_Admin_Password1", "pw");
            type(d, "T_Admin_Password2", "pw");
            click(d, "CMD_EDIT");
            QVERIFY(!d->isVisible());
        });
        core::runAddBook(nullptr, relist());
        QCOMPARE(msg::seam::lastText(), "提示:套帐成功添加!." + newBookNote("admin"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
        QCOMPARE(relists, 1);
        // The server keeps its databases in its own place.
        QCOMPARE(QFile::exists(f->path("books/D01.db")), !testengine::onServer());
        {
            // The block closes both connections before the same code is tried again.
            sql::ScopedConnection d01("D01");
            QVERIFY(count(d01.db(), "SELECT COUNT(*) FROM T001_MENU") > 0);
            // Its administrator, and no one else.
            QCOMPARE(count(d01.db(), "SELECT COUNT(*) FROM T001_UserInfo"), 1);
            book::SystemConnection cordel;
            QSqlQuery row = sql::exec(cordel.db(), "SELECT T1, T2, t3, t4 FROM T0009");
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toString(), QString("D01"));
            QCOMPARE(row.value(1).toString(), QString("一号套帐"));
            // The folder is stored for the embedded engine alone; on a server the column reads as
            // an empty string.
            QCOMPARE(row.value(2).toString(),
                     testengine::onServer() ? QString() : f->path("books/"));
            QCOMPARE(row.value(3).toString(), QString("备注"));
        }

        // The same code again: the restore refuses and nothing is listed twice.
        msg::seam::onNextDialog(gate("admin", "admin"));
        // Another folder and another name, so the code is the one thing that clashes: the refusal
        // comes from the database name D01, not from a file already in the folder.
        msg::seam::onNextDialog(bookForm("01", "又一个", f->path("other/")));
        core::runAddBook(nullptr, relist());
        QCOMPARE(msg::seam::lastText(), QString("套帐建立失败!\n数据库已经存在!"));
        QCOMPARE(msg::seam::shown().last().title, QString("提示信息"));
        QCOMPARE(books("D01"), 1);
        // The callback runs after a refused add too, so the count goes from 1 to 2.
        QCOMPARE(relists, 2);
    }

    // Whoever makes a book through the chooser is told how to enter it, and can: its
    // administrator, the account the dialog names with the password typed there, signs in
    // holding every right; the password is kept as a hash only.
    void aNewBookIsEnteredWithWhatTheDialogSaid()
    {
        BookChooserWindow chooser;
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog([this](QDialog *d) {
            // Enter walks from the remark through the administrator's boxes, then the buttons.
            QVERIFY(QTest::qWaitForWindowActive(d));
            child<QLineEdit>(d, "T_Database_Remark")->setFocus();
            QStringList walked;
            // Each Enter goes to whichever widget has the focus at that moment. Four presses lead
            // from the remark to the confirm button; a fifth would press it before the form is
            // filled in.
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                walked.append(QApplication::focusWidget()->objectName());
            }
            QCOMPARE(walked, QStringList({"T_Admin_No", "T_Admin_Password1", "T_Admin_Password2",
                                          "CMD_EDIT"}));
            // The blanks around the account are dropped: the message names "boss". It is typed
            // before bookForm() runs, because that handler does not touch the account and ends by
            // confirming the form.
            type(d, "T_Admin_No", " boss ");
            bookForm("05", "五号", f->path("books/"), {}, "Secret-5", "Secret-5")(d);
        });
        click(&chooser, "CMD_ADD");
        const QString said = msg::seam::lastText();
        QCOMPARE(said, "提示:套帐成功添加!." + newBookNote("boss"));
        // Takes the account from the message itself, so the sign-in below uses what the user was
        // told and not what the test typed. From "管理员帐号为 boss, 密码…" the group captures "boss",
        // without the comma.
        const QRegularExpressionMatch told = QRegularExpression("管理员帐号为 (\\S+),").match(said);
        QVERIFY(told.hasMatch());

        // Chosen and signed in to, as the road does.
        QCOMPARE(chooser.grid()->textMatrix(1, 1), QString("D05"));
        // Column 1 of the grid holds the database name, here D05. The book has to be opened before
        // signing in, since its operators are stored in the book itself.
        session().currentDatabase = chooser.grid()->textMatrix(1, 1);
        book::openBook(session().currentDatabase);
        // The password that opened the gate does not open the book: the system's administrators
        // and a book's operators are separate accounts.
        QCOMPARE(signin::signIn(told.captured(1), "admin"), signin::Result::WrongPassword);
        QCOMPARE(signin::signIn(told.captured(1), "Secret-5"), signin::Result::SignedIn);
        QCOMPARE(session().currentUserName, QString("系统管理员"));
        QVERIFY(hasRight("F_SETREPORT", "M_Right"));
        QVERIFY(hasRight("F_UNCHECK", "M003_SalesBill"));
        const QSqlDatabase d05 = sql::mainConnection();
        // At least as many rows of rights as menu entries, and the next check finds no row that
        // lacks a right; together they stand for full rights without naming each menu.
        QVERIFY(count(d05, "SELECT COUNT(*) FROM T001_Right") >=
                count(d05, "SELECT COUNT(*) FROM T001_MENU"));
        QCOMPARE(count(d05, "SELECT COUNT(*) FROM T001_Right WHERE right_str <> '111111111'"), 0);
        // No WHERE is needed, as a new book has a single operator.
        QVERIFY(protect::isPasswordHash(
            sql::scalar(d05, "SELECT User_Password FROM T001_UserInfo").toString()));
    }

    // Each row gives the input, the message expected and the box that should have the focus
    // afterwards. The early rows leave later boxes empty as well, which fixes the order of the
    // checks: with code, name and folder all blank, the code is the one reported.
    void bookFormChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        // The defaults form a valid administrator, so a row spells these out only when they are
        // what it tests.
        const auto row = [](const char *tag, const QString &code, const QString &name,
                            const QString &folder, const QString &message, const QString &focus,
                            const QString &admin = "admin", const QString &password = "p",
                            const QString &confirm = "p") {
            QTest::newRow(tag) << code << name << folder << message << focus << admin << password
                               << confirm;
        };
        row("code", " ", "", "", "提示:套帐代号不能为空.", "T_Database_ID");
        row("code characters", "0-1", "N", "/tmp/", "提示:套帐代号只能由字母、数字和下划线组成.",
            "T_Database_ID");
        // This character is a letter in Unicode but still refused, so the rule accepts plain Latin
        // letters and not whatever counts as a letter.
        row("code letters only", "帐", "N", "/tmp/", "提示:套帐代号只能由字母、数字和下划线组成.",
            "T_Database_ID");
        row("name", "01", " ", "", "提示:套帐名称不能为空.", "T_Database_Name");
        row("folder", "01", "N", " ", "提示:存储路径不能为空.", "T_Database_Path");
        // The new book's administrator: an account, a password, typed twice alike.
        row("administrator", "01", "N", "/tmp/", "提示:管理员帐号不能为空.", "T_Admin_No", " ");
        row("no password", "01", "N", "/tmp/", "提示:管理员密码不能为空.", "T_Admin_Password1",
            "admin", "", "");
        // The passwords differ but contain nothing forbidden, while the next row has two equal
        // ones with an apostrophe. Each row thus trips a single check.
        row("passwords differ", "01", "N", "/tmp/", "提示:两次输入密码不一样!", "T_Admin_Password1",
            "admin", "p", "q");
        row("apostrophe", "01", "N", "/tmp/", "提示:密码含有非法字符!", "T_Admin_Password1",
            "admin", "a'b", "a'b");
    }
    void bookFormChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, admin);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        // The form is opened directly, without the gate, since these checks belong to the form
        // alone.
        NewBookDialog add(relist());
        add.show();
        QCOMPARE(child<QLineEdit>(&add, "T_Admin_No")->text(), QString("admin"));
        QCOMPARE(child<QLineEdit>(&add, "T_Admin_Password1")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(&add, "T_Admin_Password2")->maxLength(), 20);
        // bookForm() leaves the account as it finds it, so the row's value goes in first.
        type(&add, "T_Admin_No", admin);
        // On a server the blank folder is no error: that row is then a valid form, and its code
        // "01" really makes D01.
        if (testengine::onServer() && focus == "T_Database_Path") {
            // A server keeps its databases itself: no folder is asked for there.
            QVERIFY(!add.findChild<QPushButton *>("CMD_SAVE")->isVisible());
            bookForm(code, name, folder, {}, password, confirm)(&add);
            QVERIFY(msg::seam::lastText().startsWith("提示:套帐成功添加!."));
            // The filter is case-sensitive, so "cordel" does not match and just the books remain.
            QCOMPARE(sql::engine().databases().filter(QRegularExpression("^D")),
                     QStringList{"D01"});
            return;
        }
        bookForm(code, name, folder, {}, password, confirm)(&add);
        QCOMPARE(msg::seam::lastText(), message);
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Critical);
        // The focus goes to the box at fault, so the user can correct it at once.
        QCOMPARE(add.focusWidget()->objectName(), focus);
        QVERIFY(add.isVisible());
        // A refused form changes nothing: it stays open, the list is not refreshed and no database
        // has been made.
        QCOMPARE(relists, 0);
        QVERIFY(sql::engine().databases().filter(QRegularExpression("^D")).isEmpty());
    }

    // The longest code a server can name with its work names ("D", the code, "$new": 63 bytes)
    // makes its book on both engines; a longer one is not taken when typed.
    void theLongestCodeFitsTheServer()
    {
        NewBookDialog add(relist());
        add.show();
        const QString longest(bookadmin::MaxCodeLength, u'a');
        // Types four characters too many. The box stops at MaxCodeLength, so "bcdx" is lost and
        // the book is named "D" plus the longest code, not refused.
        bookForm(longest + "bcdx", "长", f->path("books/"))(&add);
        QVERIFY(msg::seam::lastText().startsWith("提示:套帐成功添加!."));
        QVERIFY(sql::engine().exists("D" + longest));
        QCOMPARE(books("D" + longest), 1);
        // The code check applies the limit by itself as well, for a code that did not come through
        // the box.
        QVERIFY(!bookadmin::isValidCode(longest + 'a'));
    }

    // An add stopped at any step (a kill) leaves no book nobody lists: the next start lists
    // it when its row was written, else drops it, and the code can be added again.
    void anAddStoppedAtAnyStepLeavesNoUnlistedBook()
    {
        const QString backup = f->programFile(book::EmptyBookTemplate);
        const auto add = [&] {
            QString error;
            const bookadmin::Added added =
                bookadmin::addBook(backup,
                                   {"07",
                                    "七",
                                    f->path("books/"),
                                    {},
                                    [](const QSqlDatabase &db) {
                                        operators::Operator op;
                                        op.account = "admin";
                                        op.name = "系统管理员";
                                        QVERIFY(operators::addAdministrator(db, op, "pw"));
                                    }},
                                   &error);
            QVERIFY2(added == bookadmin::Added::Yes, qPrintable(error));
        };
        QStringList steps;
        sql::setStepHook([&](const QString &step) { steps.append(step); });
        add();
        // Removed before the delete below, whose own steps would otherwise be recorded and never
        // reached by an add.
        sql::setStepHook({});
        // Guards the loop: with no steps recorded it would run zero times and the test would pass
        // without having tried a single stop.
        QVERIFY2(steps.contains("renamed") && steps.contains("prepared") &&
                     steps.contains("registered"),
                 qPrintable(steps.join(',')));
        // Frees the code, so that the first round of the loop does not fail on an existing D07.
        QVERIFY(bookadmin::deleteBook("D07").isEmpty());
        for (const QString &stop : std::as_const(steps)) {
            sql::setStepHook([&](const QString &step) {
                if (step == stop) {
                    // The exception stands in for the kill. The work is left as it was at that
                    // step, and the test can go on in the same process.
                    throw sql::Interrupted{step};
                }
            });
            QVERIFY_THROWS_EXCEPTION(sql::Interrupted, add());
            // Cleared before the restart, so that the recovery is not broken off by the same hook.
            sql::setStepHook({});
            // The next start.
            sql::setEngine(testengine::restart(f->path("data")));
            bookadmin::finishInterruptedAdds();
            // Either outcome is right, depending on how far the add had come. What must hold is
            // that list and engine agree: a row with a database, or neither.
            const bool listed = books("D07") == 1;
            QCOMPARE(sql::engine().exists("D07"), listed);
            // Looks in the data folder and in the folder chosen for the book, because a broken-off
            // add can leave work files in either.
            QCOMPARE(testengine::leftovers(f->path("data"), {f->path("books")}), QStringList());
            if (!listed) {
                add(); // the code is free
            }
            // By now D07 exists in both cases, finished by the recovery or added again just above.
            // Deleting it gives the next round the same starting point.
            QVERIFY2(bookadmin::deleteBook("D07").isEmpty(), qPrintable(stop));
        }
    }

    void importOntoAUsedCodeFailsAndLeavesThatBookAlone()
    {
        addBook("01", "一号");
        {
            // Marks the existing book with an operator that the sample backup does not have. If
            // the import replaced D01, the row would be gone, though the name and the list would
            // look the same.
            sql::ScopedConnection d01("D01");
            sql::exec(d01.db(), "INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                                "VALUES (2, 'kept', 'K')");
        }
        const QString sample = f->programFile(book::SampleBookTemplate);

        // The file is asked for first.
        ImportBookDialog form(relist());
        form.show();
        // The code and name are empty too, so this message shows that the file is checked before
        // them.
        bookForm("", "", "", "")(&form);
        QCOMPARE(msg::seam::lastText(), QString("提示:请输入引入文件."));
        // Returns the sample only when the dialog's filter offers *.bak files; otherwise the
        // choice counts as cancelled and the box stays empty.
        files::seam::setFilePicker([&](QWidget *, const QString &, const QString &filter) {
            return filter.contains("*.bak") ? sample : QString();
        });
        click(&form, "CMD_IN");
        QCOMPARE(child<QLineEdit>(&form, "T_Database_In")->text(), sample);

        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog(bookForm("01", "引入", f->path("in/"), sample));
        core::runImportBook(nullptr, relist());
        QCOMPARE(msg::seam::lastText(), QString("套帐引入失败!\n数据库已经存在!"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Information);
        {
            sql::ScopedConnection d01("D01");
            QCOMPARE(count(d01.db(), "SELECT COUNT(*) FROM T001_UserInfo WHERE user_no = 'kept'"),
                     1);
        }
        QCOMPARE(books("D01"), 1);

        // Empties the record, so that the two messages counted below belong to this import alone.
        msg::seam::takeShown();
        msg::seam::onNextDialog(gate("admin", "admin"));
        // Uses the same file as the refused import, now under a free code, so the refusal was due
        // to the code and not to the backup.
        msg::seam::onNextDialog(bookForm("02", "引入", f->path("in/"), sample));
        core::runImportBook(nullptr, relist());
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QString("提示:套帐成功添加!."));
        // The importer is told that the book's own operators sign in to it, and which.
        QCOMPARE(shown[1].text,
                 QString("套帐引入成功!\n\n引入的套帐保留它原有的操作员, 密码也是原来的: "
                         "请用其中的帐号和它的密码登录 (admin、001、002)."));
        QCOMPARE(shown[1].title, QString("提示信息"));
        QCOMPARE(books("D02"), 1);
        sql::ScopedConnection d02("D02");
        // Three operators, the same three accounts that the message lists: the import added none
        // of its own.
        QCOMPARE(count(d02.db(), "SELECT COUNT(*) FROM T001_UserInfo"), 3);
    }

    // An embedded backup imported onto the server shows how far the import has come in a window
    // of its own, from its first word: each step, the copy of the rows moving the bar on as it
    // goes; gone before the outcome is said. On the embedded engine the backup is the book's
    // file, copied at once: no window.
    void anImportShowsHowFarItHasCome()
    {
        // Installed on the application, so it sees the events of the progress window without the
        // test having a pointer to it. It returns false throughout and lets the events pass on
        // unchanged.
        struct Watch : QObject
        {
            int shows = 0;
            QString said; // its caption and first line
            // Messages already shown when the window was hidden. Stays at -1 if it was never
            // hidden, while 0 proves that it went away before the outcome was said.
            qsizetype messagesWhenGone = -1;
            QStringList painted;
            QList<int> bar;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                auto *widget = qobject_cast<QWidget *>(watched);
                // Child widgets count as well, through their window, since the step label and the
                // bar receive paint events of their own.
                if (!widget || widget->window()->objectName() != QLatin1String("F000_BookImport")) {
                    return false;
                }
                QWidget *window = widget->window();
                if (widget == window && event->type() == QEvent::Show) {
                    ++shows;
                    // Read while the window is being shown, because it may no longer exist once
                    // the import has returned.
                    said = window->windowTitle() + '/' + child<QLabel>(window, "L_Doing")->text();
                } else if (widget == window && event->type() == QEvent::Hide) {
                    // Counted at the moment of hiding; afterwards it could not be told which came
                    // first.
                    messagesWhenGone = msg::seam::shown().size();
                } else if (event->type() == QEvent::Paint) {
                    // Records what was really painted and not merely set: a value changed without
                    // a repaint would never reach the user's eyes and is missing here.
                    const auto *progress = child<QProgressBar>(window, "PB_Progress");
                    if (widget->objectName() == QLatin1String("L_Step")) {
                        const QString seen = static_cast<QLabel *>(widget)->text() + " | " +
                                             QString::number(progress->value()) + '/' +
                                             QString::number(progress->maximum());
                        // A widget may be painted several times with the same contents, so a
                        // repeat of the last entry is skipped.
                        if (painted.isEmpty() || painted.last() != seen) {
                            painted.append(seen);
                        }
                    } else if (widget == progress &&
                               (bar.isEmpty() || bar.last() != progress->value())) {
                        bar.append(progress->value());
                    }
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        // Starts the message count at zero, which both messagesWhenGone and the total of two below
        // rely on.
        msg::seam::takeShown();
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog(
            bookForm("04", "引入", f->path("in/"), f->programFile(book::SampleBookTemplate)));
        core::runImportBook(nullptr, relist());
        qApp->removeEventFilter(&watch);
        QCOMPARE(msg::seam::shown().size(), 2);
        QCOMPARE(msg::seam::lastText().section(u'\n', 0, 0), QString("套帐引入成功!"));
        QCOMPARE(books("D04"), 1);
        if (!testengine::onServer()) {
            QCOMPARE(watch.shows, 0);
            return;
        }
        QCOMPARE(watch.shows, 1);
        QCOMPARE(watch.said, QString("引入套帐/正在引入套帐……"));
        QCOMPARE(watch.messagesWhenGone, 0);
        // The backup checked, the tables of its version made, its rows copied, the book
        // brought up to date: each step's end painted, and the copy between them.
        QStringList steps;
        for (const QString &seen : std::as_const(watch.painted)) {
            // Each step takes 10000 of the bar, so multiples of 10000 are the boundaries between
            // steps. "第 3 步, 共 4 步 | 20000/40000" is kept, whereas 25000 leaves a remainder of
            // 5000 and is dropped as progress within the copy.
            if (seen.section(u'|', 1).section(u'/', 0, 0).toInt() % 10000 == 0) {
                steps.append(seen);
            }
        }
        // Four steps of 10000 give the maximum of 40000. The fourth step appears twice, at its
        // start and at its end, as there is no fifth to change the label.
        QCOMPARE(steps,
                 QStringList({"第 1 步, 共 4 步 | 0/40000", "第 2 步, 共 4 步 | 10000/40000",
                              "第 3 步, 共 4 步 | 20000/40000", "第 4 步, 共 4 步 | 30000/40000",
                              "第 4 步, 共 4 步 | 40000/40000"}));
        // Equal neighbours were never recorded, so sorted here means that the bar moved forward at
        // each change and never back.
        QVERIFY(std::is_sorted(watch.bar.cbegin(), watch.bar.cend()));
    }

    // Why an import failed, under its message: a backup of the system database, a damaged
    // or cut-short book backup.
    void aBackupThatIsNoBookIsNotImported_data()
    {
        QTest::addColumn<QString>("made");
        QTest::newRow("system database") << "system";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("damaged") << "damaged";
    }
    // The system template is a sound backup of the wrong kind, while the other two are spoiled
    // copies of a good one. Hence there are two reasons to expect, and in both cases nothing may
    // be left behind.
    void aBackupThatIsNoBookIsNotImported()
    {
        QFETCH(QString, made);
        QString file = f->programFile(book::SystemTemplate);
        QString reason =
            "文件" + QDir::toNativeSeparators(file) + "是系统数据库的备份, 不是套帐的备份.";
        if (made != QLatin1String("system")) {
            QFile sample(f->programFile(book::SampleBookTemplate));
            QVERIFY(sample.open(QIODevice::ReadOnly));
            QByteArray bytes = sample.readAll();
            if (made == QLatin1String("cut")) {
                bytes.truncate(bytes.size() / 2);
            } else {
                // Changes every seventh byte from 4096 on (4096, 4103, 4110 and so forth) and
                // keeps the length. The start stays intact, so the damage has to be found in the
                // contents and not by the first bytes or the size.
                for (qsizetype i = 4096; i < bytes.size(); i += 7) {
                    bytes[i] = char(bytes[i] ^ 0x5a);
                }
            }
            file = f->path("in/" + made + ".bak");
            QDir().mkpath(f->path("in"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            // Closed before the import reads it, so that the bytes are written out in full.
            out.close();
            reason = "备份文件" + QDir::toNativeSeparators(file) +
                     "已损坏, 或者不是本系统的备份文件, 不能还原.";
        }
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog(bookForm("03", "系统", f->path("in/"), file));
        core::runImportBook(nullptr, relist());
        // The engine's own words may follow on the next line.
        const QString shown = msg::seam::lastText();
        QVERIFY2(shown == "套帐引入失败!\n" + reason ||
                     shown.startsWith("套帐引入失败!\n" + reason + "\n"),
                 qPrintable(shown));
        // Neither a database nor a row may remain, whichever of the three files was given.
        QVERIFY(!sql::engine().exists("D03"));
        QCOMPARE(books("D03"), 0);
    }

    void aBookThatCannotBeListedIsNotLeftBehind()
    {
        // With the list gone an ordinary administrator could not pass the gate, so this test uses
        // the built-in account, which needs no list. The add then gets as far as registering the
        // book and must take the new database away again.
        sql::engine().drop("cordel");
        msg::seam::onNextDialog(gate("QARIN", "8467093"));
        msg::seam::onNextDialog(bookForm("05", "五", f->path("books/")));
        core::runAddBook(nullptr, relist());
        QVERIFY(msg::seam::lastText().startsWith("提示:系统数据库连接出错,"));
        QVERIFY(!sql::engine().exists("D05"));
    }

    void deletingABookDropsItThenItsRow()
    {
        addBook("01", "一号");
        msg::seam::takeShown();
        // No keeps everything.
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::setNextAnswer(msg::No);
        // The database name says what to delete; the book's name appears in the question, where it
        // is what the user recognises.
        core::runDeleteBook(nullptr, "D01", "一号", relist());
        QCOMPARE(msg::seam::lastText(), QString("确认要删除套帐一号吗?"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Question);
        QCOMPARE(msg::seam::shown().last().defaultButton, msg::No);
        QVERIFY(sql::engine().exists("D01"));

        // The adding of the book has already raised the counter, so this part compares with a
        // starting value and not with 1.
        const int before = relists;
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::setNextAnswer(msg::Yes);
        core::runDeleteBook(nullptr, "D01", "一号", relist());
        QVERIFY(!sql::engine().exists("D01"));
        QCOMPARE(books("D01"), 0);
        QCOMPARE(relists, before + 1);

        // A listed book whose database is gone already loses its row.
        {
            book::SystemConnection cordel;
            // Writes the row directly, which gives a listed book without a database. Deleting it
            // still succeeds, shown by the empty error text.
            sql::exec(cordel.db(), "INSERT INTO T0009 (T1, T2) VALUES ('D09', '九')");
        }
        QVERIFY(bookadmin::deleteBook("D09").isEmpty());
        QCOMPARE(books("D09"), 0);
        // The system database is refused even though it exists: it holds the list of books and is
        // not one of them.
        QVERIFY(!bookadmin::deleteBook("cordel").isEmpty());
        QVERIFY(sql::engine().exists("cordel"));

        // An empty chooser row asks for a book before the gate.
        core::runDeleteBook(nullptr, "", "", relist());
        QCOMPARE(msg::seam::lastText(), QString("请选择套帐!"));
        // No gate handler was queued here, so a gate that opened would turn up among the unhandled
        // dialogs.
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());

        // Without the list nothing is dropped.
        addBook("02", "二号");
        sql::engine().drop("cordel");
        QVERIFY(!bookadmin::deleteBook("D02").isEmpty());
        QVERIFY(sql::engine().exists("D02"));
    }

    // A delete stopped at any step (a kill) never leaves a book listed without its database: the
    // next start finds it listed with its database, or unlisted and gone.
    void aDeleteStoppedAtAnyStepLeavesNoBookListedWithoutItsDatabase()
    {
        addBook("03", "三号");
        QStringList steps;
        sql::setStepHook([&](const QString &step) { steps.append(step); });
        QVERIFY(bookadmin::deleteBook("D03").isEmpty());
        sql::setStepHook({});
        QVERIFY2(steps.contains("marked") && steps.contains("unlisted") &&
                     steps.contains("dropped"),
                 qPrintable(steps.join(',')));
        for (const QString &stop : std::as_const(steps)) {
            // Each round needs a book to delete. The code is free again, because the previous
            // round ended with D03 gone from both the list and the engine.
            addBook("03", "三号");
            sql::setStepHook([&](const QString &step) {
                if (step == stop) {
                    throw sql::Interrupted{step};
                }
            });
            QVERIFY_THROWS_EXCEPTION(sql::Interrupted, bookadmin::deleteBook("D03"));
            sql::setStepHook({});
            // The next start.
            sql::setEngine(testengine::restart(f->path("data")));
            // Despite its name this also settles a delete that was broken off.
            bookadmin::finishInterruptedAdds();
            const bool listed = books("D03") == 1;
            QVERIFY2(sql::engine().exists("D03") == listed, qPrintable(stop));
            QCOMPARE(testengine::leftovers(f->path("data"), {f->path("books")}), QStringList());
            // A start after that changes nothing more: a listed book keeps its database.
            sql::setEngine(testengine::restart(f->path("data")));
            bookadmin::finishInterruptedAdds();
            QCOMPARE(books("D03") == 1, listed);
            QVERIFY2(sql::engine().exists("D03") == listed, qPrintable(stop));
            // When the book is not listed, the checks above have shown its database to be gone
            // too, and nothing remains to be deleted.
            if (listed) {
                QVERIFY2(bookadmin::deleteBook("D03").isEmpty(), qPrintable(stop));
            }
        }
    }

    // A listed book whose database is gone stays listed, by its name, until 删除套帐 takes it
    // off.
    void aListedBookWithoutItsDatabaseStaysListedUntilDeleted()
    {
        addBook("01", "一号");
        {
            book::SystemConnection cordel;
            sql::exec(cordel.db(), "INSERT INTO T0009 (T1, T2, t4) VALUES ('D09', '九', '备注')");
        }
        BookChooserWindow chooser;
        chooser.listBooks();
        Grid *fg = chooser.grid();
        QCOMPARE(fg->textMatrix(1, 2), QString("一号"));
        QCOMPARE(fg->textMatrix(2, 1), QString("D09"));
        QCOMPARE(fg->textMatrix(2, 2), QString("九"));
        // The recovery at startup leaves such a row alone. Its database is missing without any
        // delete having been begun, and the entry may be the one trace of the book the user has
        // left.
        bookadmin::finishInterruptedAdds();
        QCOMPARE(books("D09"), 1);

        // The delete button works on the current row, so D09 in row 2 has to be selected first.
        fg->setCurrentCell(2, 1);
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::setNextAnswer(msg::Yes);
        click(&chooser, "CMD_DEL");
        QCOMPARE(msg::seam::lastText(), QString("确认要删除套帐九吗?"));
        QCOMPARE(books("D09"), 0);
        // The chooser refreshed itself after the delete: row 2 is empty and D01 still stands in
        // row 1.
        QCOMPARE(fg->textMatrix(2, 1), QString());
        QCOMPARE(fg->textMatrix(1, 2), QString("一号"));
    }

    // Several administrators adding one code at once: one book, listed once; the others are
    // told it exists.
    void oneCodeAddedAtOnceIsAddedOnce()
    {
        QMutex mutex;
        QList<bookadmin::Added> outcomes;
        QStringList errors;
        std::vector<std::thread> administrators;
        for (int a = 0; a < 3; ++a) {
            administrators.emplace_back([&, a] {
                QString error;
                const bookadmin::Added added = bookadmin::addBook(
                    f->programFile(book::EmptyBookTemplate),
                    {"07", QString("七%1").arg(a), f->path(QString("books%1/").arg(a)), ""},
                    &error);
                // Taken after addBook has returned, so the adds themselves can overlap; the lock
                // protects just the two result lists.
                QMutexLocker lock(&mutex);
                outcomes.append(added);
                if (!error.isEmpty()) {
                    errors.append(error);
                }
            });
        }
        // The threads refer to this function's locals, so they must have ended before the results
        // are read or the function returns.
        for (std::thread &t : administrators) {
            t.join();
        }
        QCOMPARE(outcomes.count(bookadmin::Added::Yes), 1);
        QCOMPARE(outcomes.count(bookadmin::Added::RestoreFailed), 2);
        // Both losers get the same text, so the order in which they finish does not matter.
        QCOMPARE(errors, QStringList({"数据库已经存在!", "数据库已经存在!"}));
        QCOMPARE(books("D07"), 1);
        // The filter matches part of a name, so a leftover such as "D07$new" would show up here as
        // a second entry.
        QCOMPARE(sql::engine().databases().filter("D07"), QStringList{"D07"});

        // A list an older build left with a book listed twice keeps it once.
        {
            // Takes the list back to its older shape. The unique index has to go first, and the
            // plain one takes its place, so that a second row for the same book can be put in.
            // "d07" differs from D07 in case only and still counts as the same book.
            sql::ScopedConnection older("cordel");
            sql::exec(older.db(), "DROP INDEX UX_T0009_T1");
            sql::exec(older.db(), "CREATE INDEX IX_T0009_T1 ON T0009 (T1)");
            sql::exec(older.db(), "DROP TABLE TSetup_State");
            sql::exec(older.db(), "DELETE FROM TSchema_Version WHERE Version > 1");
            sql::exec(older.db(), "INSERT INTO T0009 (T1, T2) VALUES ('d07', 'b'), ('D08', 'c')");
        }
        // books() opens the list through SystemConnection, unlike the block above, and finds the
        // duplicate gone. D08 was there once and must survive.
        QCOMPARE(books("D07"), 1);
        QCOMPARE(books("D08"), 1);
        book::SystemConnection cordel; // the first row stays
        // Tells which of the two rows was kept: the name given by the threads begins with "七", the
        // row added later has "b".
        QVERIFY(sql::scalar(cordel.db(), "SELECT T2 FROM T0009 WHERE T1 = 'D07'")
                    .toString()
                    .startsWith("七"));
    }

    // A book another program has open is not deleted under it: its operators would go on
    // saving into nothing.
    void aBookInUseIsNotDeleted()
    {
        addBook("01", "一号");
        msg::seam::takeShown();
        {
            // Keeps D01 open for as long as the block lasts. It is asked whether it works both
            // before and after the refused delete, so the attempt must not have cut its
            // connection.
            testengine::OtherProgram other(f->path("data"), "D01");
            QVERIFY(other.works());
            msg::seam::onNextDialog(gate("admin", "admin"));
            msg::seam::setNextAnswer(msg::Yes);
            core::runDeleteBook(nullptr, "D01", "一号", relist());
            // Compares just the beginning, as further text may follow the reason.
            QVERIFY2(msg::seam::lastText().startsWith(
                         "提示:套帐删除失败,该套帐正在被其他用户使用, 不能删除."),
                     qPrintable(msg::seam::lastText()));
            QVERIFY(sql::engine().exists("D01"));
            QCOMPARE(books("D01"), 1);
            QVERIFY(other.works());
        }
        // The other program has let go of the book, and the same delete now succeeds: the refusal
        // left nothing behind that blocks it.
        QVERIFY(bookadmin::deleteBook("D01").isEmpty());
        QVERIFY(!sql::engine().exists("D01"));
        QCOMPARE(books("D01"), 0);
    }

    void theChoosersButtonsRunTheTasksAndRelist()
    {
        BookChooserWindow chooser;
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog(bookForm("01", "一号", f->path("books/")));
        click(&chooser, "CMD_ADD");
        Grid *fg = chooser.grid();
        QCOMPARE(fg->textMatrix(1, 1), QString("D01"));
        QCOMPARE(fg->textMatrix(1, 2), QString("一号"));

        // The delete button takes its book from the current row, and the refresh after the add is
        // not relied on to select it.
        fg->setCurrentCell(1, 1);
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::setNextAnswer(msg::Yes);
        click(&chooser, "CMD_DEL");
        QCOMPARE(fg->textMatrix(1, 1), QString());
        QVERIFY(!sql::engine().exists("D01"));

        QStringList opened;
        msg::seam::onNextDialog(gate("admin", "admin"));
        // Notes which dialog came up and confirms nothing, because the point here is which task a
        // button starts, not what the task does.
        msg::seam::onNextDialog([&](QDialog *d) { opened << d->objectName(); });
        click(&chooser, "CMD_IN");
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog([&](QDialog *d) { opened << d->objectName(); });
        click(&chooser, "CMD_EDITPW");
        QCOMPARE(opened, QStringList({"F000_AllSql_In", "F000_AdminPw"}));
    }

    void anAdministratorsPasswordIsStoredHashed()
    {
        msg::seam::onNextDialog(gate("admin", "admin"));
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(d->objectName(), QString("F000_AdminPw"));
            const QString twenty = "abcdefghij0123456789";
            // Both faults at once, a mismatch and an apostrophe: the mismatch is reported first.
            // The apostrophe is named only when the two entries are alike.
            type(d, "T_user_password1", "a'b");
            type(d, "T_user_password2", "x");
            click(d, "CMD_OK");
            QCOMPARE(msg::seam::lastText(), QString("提示:两次输入密码不一样!"));
            type(d, "T_user_password2", "a'b");
            click(d, "CMD_OK");
            QCOMPARE(msg::seam::lastText(), QString("提示:密码含有非法字符!"));
            // Types 21 characters into boxes that take 20, so the "Z" is lost in both. The check
            // further down passes with the 20 characters alone.
            type(d, "T_user_password1", twenty + "Z");
            type(d, "T_user_password2", twenty + "Z");
            click(d, "CMD_OK");
            QCOMPARE(msg::seam::lastText(), QString("提示:密码修改成功!"));
            QVERIFY(!d->isVisible());
        });
        core::runAdminPassword(nullptr);
        {
            book::SystemConnection cordel;
            const QString stored =
                sql::scalar(cordel.db(), "SELECT T2 FROM T0001 WHERE T1 = 'admin'").toString();
            QVERIFY(protect::isPasswordHash(stored));
        }
        // The old password is refused from now on, while the new one passes, also with blanks
        // around the account.
        QCOMPARE(bookadmin::checkAdministrator("admin", "admin"), bookadmin::Gate::WrongPassword);
        QCOMPARE(bookadmin::checkAdministrator(" admin ", "abcdefghij0123456789"),
                 bookadmin::Gate::Passed);

        // The built-in super user has no row to change.
        msg::seam::onNextDialog(gate("QARIN", "8467093"));
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_user_password1", "x");
            type(d, "T_user_password2", "x");
            click(d, "CMD_OK");
            QVERIFY(d->isVisible());
        });
        core::runAdminPassword(nullptr);
        QCOMPARE(msg::seam::lastText(), QString("提示:该帐号不是套帐管理员,密码不能在此修改!"));
    }
};

// The class is declared in a source file and uses Q_OBJECT, so moc's output has to be included
// after it; without that its meta-object would be missing when linking.
NORLO_TEST(TestBookAdmin)
#include "tst_bookadmin.moc"
