/*
 * Opens the main window over one book with operators of different rights and checks what the menu,
 * the guide page, log-out, exit and the calls to outside programs do. The book and the ini file
 * are set up once, while the seams, the window registry and the session are put back before each
 * test and the main window is deleted after it. A test signs in and sets its session values first
 * and opens the window afterwards, because rights, caption and alert are settled while the window
 * loads. Dialogs, process end and program starts go through seams, so a test can answer or record
 * them and carry on.
 */
#include "support/testmain.h"

#include "core/process.h"
#include "core/session.h"
#include "core/shell/guidebuttons.h"
#include "core/shell/guidepage.h"
#include "core/shell/mainmenu.h"
#include "core/shell/mainwindow.h"
#include "core/shell/windowregistry.h"
#include "core/startup/startuproad.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/install.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/sql/sql.h"
#include "support/bookfixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A list window that counts how often it was made.
void registerDummy(const QString &name, const QString &menuKey, int *made)
{
    // The factory keeps the pointer, so the caller's counter has to live as long as the window can
    // still be opened. init() clears the registry before the next test, which drops the entry.
    windows::registerWindow({name, menuKey, windows::Kind::Child, [made, name](QWidget *) {
                                 ++*made;
                                 auto *w = new QLabel(name);
                                 // The tests recognise a window inside its MDI frame by this
                                 // object name.
                                 w->setObjectName(name);
                                 return static_cast<QWidget *>(w);
                             }});
}

// A menu action carries its menu key as object name. The result is null when no action has the
// key, and one of three for M008_Array, so tests that need all of those use findChildren.
QAction *menuAction(MainWindow *main, const char *key)
{
    return main->findChild<QAction *>(QLatin1String(key));
}

// Looks the main window up at each call instead of keeping a pointer, so it also finds the buttons
// of the window that replaced another after a log-out. Null when there is no main window or no
// such button.
QToolButton *guideButton(const char *name)
{
    MainWindow *main = core::mainWindow();
    return main ? main->findChild<QToolButton *>(QLatin1String(name)) : nullptr;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // One book serves the whole run: rows that a test adds are still there for the next one unless
    // it deletes them.
    BookFixture m_book;

    QString folder(const QString &name) const { return m_book.path(name); }

    // An operator of the book with exactly these rights rows.
    void addOperator(int id, const QString &no, const QList<QPair<QString, QString>> &rights)
    {
        // Other tests depend on both values: the sign-in test types this password, and the status
        // bar is expected to show the name built here, for example 操作员norows.
        BookFixture::addOperator(id, no, QStringLiteral("操作员") + no, rights,
                                 QStringLiteral("pw"));
    }

    // Puts the operator into the session without the sign-in window. The name is built as in
    // addOperator(), so session and book agree.
    void signIn(int id, const QString &no)
    {
        BookFixture::signInAs(id, no, QStringLiteral("操作员") + no);
    }

    // The window stays in the hands of core, and cleanup() deletes it. Whatever the window reads
    // while loading must be set before this call.
    MainWindow *openMain()
    {
        core::showMainWindow();
        return core::mainWindow();
    }

private slots:
    void initTestCase()
    {
        QFile::copy(QStringLiteral(NORLO_SOURCE_DIR "/app/system.ini"), iniPath());
        // QFile::copy takes over the permissions of the source, so a read-only source tree would
        // give an ini file that the next write could not change.
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
        // Loading the main window creates the backup folder, so the setting is pointed into the
        // fixture's folder before any window opens.
        writeIniValue(QStringLiteral("system"), QStringLiteral("BackupFolder"),
                      folder(QStringLiteral("backups")), iniPath());
        m_book.openEmpty();
        // An operator with no rights rows at all: the main menu enables its items for him, while
        // the guide page disables the buttons that need a right.
        addOperator(11, QStringLiteral("norows"), {});
        // The first character of a rights string is the browse flag. This operator has it off for
        // goods, for a whole top menu and for a key in lower case, and on for the alert window.
        addOperator(12, QStringLiteral("nogoods"),
                    {{QStringLiteral("M001_Goods"), QStringLiteral("000000000")},
                     {QStringLiteral("M_002"), QStringLiteral("000000000")},
                     {QStringLiteral("m001_client"), QStringLiteral("0")},
                     {QStringLiteral("M005_Message"), QStringLiteral("111111111")}});
        // Strings such as 100000000 and 011111111 differ from each other in every position, so a
        // check that read any character but the first would give the wrong result. The single "1"
        // shows that a string of one character is enough.
        addOperator(13, QStringLiteral("guide"),
                    {{QStringLiteral("M001_Goods"), QStringLiteral("100000000")},
                     {QStringLiteral("M001_Bank"), QStringLiteral("1")},
                     {QStringLiteral("M201_Pos2"), QStringLiteral("100000000")},
                     {QStringLiteral("M005_ReceiveSList"), QStringLiteral("111111111")},
                     {QStringLiteral("M001_Area"), QStringLiteral("011111111")},
                     {QStringLiteral("M005_Message"), QStringLiteral("011111111")}});
        // With interception on, an ended process is only recorded and can be read through
        // processEnding(), so the test program itself keeps running.
        core::processseam::intercept(true);
    }

    void init()
    {
        // The exit and log-out tests leave the process marked as ending, which would spoil the
        // same check in a later test.
        core::processseam::reset();
        windows::clearRegistry();
        files::seam::reset();
        // Keeps the alert window closed by default, and the test of its rule sets the value
        // itself.
        session().messOff = 1;
        // The default is the operator without rows. A test that needs another one signs in again
        // before openMain().
        signIn(11, QStringLiteral("norows"));
    }

    void cleanup()
    {
        // After a log-out that ended the process there is no main window left, and deleting null
        // does nothing.
        delete core::mainWindow();
        // An answer or dialog handler that was not used up, and the messages recorded so far, must
        // not reach the next test.
        msg::seam::reset();
    }

    void cleanupTestCase()
    {
        core::processseam::reset();
        core::processseam::intercept(false);
    }

    void operatorWithoutRowsSeesEveryItem()
    {
        MainWindow *main = openMain();
        QVERIFY(main->windowState() & Qt::WindowMaximized);
        QHash<QString, int> seen; // the three arrange items share one key
        int items = 0;
        for (const core::MenuEntry &e : core::mainMenu()) {
            if (e.kind == core::MenuKind::Separator) {
                continue;
            }
            // Children come in the order they were added, so the counter in seen pairs entries
            // with actions: the three M008_Array entries take indexes 0, 1 and 2. An index past
            // the end gives null, which the next check reports with the key.
            const auto actions = main->findChildren<QAction *>(QLatin1String(e.key));
            QAction *a = actions.value(seen[QLatin1String(e.key)]++);
            QVERIFY2(a, e.key);
            QVERIFY2(a->isEnabled(), e.key);
            QCOMPARE(a->text(), QString::fromUtf8(e.caption));
            ++items;
        }
        // Separators are not counted. Adding an entry to the menu or removing one means changing
        // this number.
        QCOMPARE(items, 122);
    }

    void browseFlagOffDisablesTheItemNotItsTopMenu()
    {
        signIn(12, QStringLiteral("nogoods"));
        MainWindow *main = openMain();
        QVERIFY(!menuAction(main, "M001_Goods")->isEnabled());
        QCOMPARE(menuAction(main, "M001_Goods")->text(), QStringLiteral("货品资料"));
        QVERIFY(menuAction(main, "M_002")->isEnabled()); // 资料(&D), whatever its row says
        QVERIFY(menuAction(main, "M_002002")->isEnabled());
        // There is no row for this key, and the switched-off M001_Goods does not reach it although
        // the key starts the same way: keys match as a whole.
        QVERIFY(menuAction(main, "M001_GoodsType")->isEnabled());
        QVERIFY(!menuAction(main, "M001_Client")->isEnabled()); // keys compare without case
    }

    // The own password, log-out, exit, help and the Window menu are there for every operator,
    // whatever rows the book holds for them.
    void alwaysUsableItemsStayEnabled()
    {
        const QSqlDatabase db = sql::mainConnection();
        const QStringList keys = {"M_ChangePWS", "M_Logout",   "M_EXIT",     "M009_Help",
                                  "M009_OnLine", "M009_About", "M008_Guide", "M008_Array"};
        QList<QPair<QString, QString>> rows;
        for (int i = 0; i < keys.size(); ++i) {
            // The rows get Menu_Keys 90 to 97 and Menu_id 900 to 907. The leading 9 is what the
            // DELETE at the end of the test finds them by.
            sql::exec(db,
                      QStringLiteral("INSERT INTO T001_MENU (Menu_Key, Menu_Keys, Menu_Name, "
                                     "Menu_id) VALUES (?, ?, ?, ?)"),
                      {keys.at(i), QStringLiteral("9%1").arg(i), keys.at(i), 900 + i});
            rows.append({keys.at(i), QStringLiteral("000000000")});
        }
        // The counter-check: this key gets the same switched-off string and does go grey, so the
        // other items are enabled by exception and not because the rows were ignored.
        rows.append({QStringLiteral("M_Right"), QStringLiteral("000000000")});
        addOperator(14, QStringLiteral("plain"), rows);
        signIn(14, QStringLiteral("plain"));
        MainWindow *main = openMain();
        for (const QString &key : keys) {
            // M008_Array stands for three actions, and each of them has to stay enabled.
            for (QAction *item : main->findChildren<QAction *>(key)) {
                QVERIFY2(item->isEnabled(), qPrintable(key));
            }
        }
        QVERIFY(!menuAction(main, "M_Right")->isEnabled());
        QVERIFY(guideButton("M_ChangePWS")->isEnabled());
        QVERIFY(!guideButton("M_Right")->isEnabled());
        sql::exec(db, QStringLiteral("DELETE FROM T001_MENU WHERE Menu_Keys LIKE '9%'"));
    }

    void superUserSeesEverything()
    {
        signIn(0, superUserAccount());
        // The row switches goods off for user 0 before the window loads. The item is still
        // enabled, so rows do not bind the super user.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                 "VALUES (0, 'M001_Goods', '000000000')"));
        MainWindow *main = openMain();
        QVERIFY(menuAction(main, "M001_Goods")->isEnabled());
        QVERIFY(guideButton("M_RestoreDatabase")->isEnabled()); // a key without rows
        // The book outlives this test, so the row is taken out again.
        sql::exec(sql::mainConnection(),
                  QStringLiteral("DELETE FROM T001_Right WHERE user_id = 0"));
    }

    // The window opens when the operator has a row with the browse flag on and messOff is 0. A
    // missing row counts as no here, although the main menu treats it as yes.
    void alertWindowOpensByItsRule_data()
    {
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<int>("messOff");
        QTest::addColumn<bool>("opens");
        QTest::newRow("browse right, Mess 0") << 12 << 0 << true;
        QTest::newRow("browse right, Mess 1") << 12 << 1 << false;
        QTest::newRow("row without browse") << 13 << 0 << false;
        QTest::newRow("no row") << 11 << 0 << false;
    }

    void alertWindowOpensByItsRule()
    {
        QFETCH(int, operatorId);
        QFETCH(int, messOff);
        QFETCH(bool, opens);
        int made = 0;
        registerDummy(QStringLiteral("F005_Message"), QStringLiteral("M005_Message"), &made);
        // Changing the id is enough for this rule, and the name from init() stays. Both values
        // must be set before openMain(), since the alert opens during loading.
        session().currentUserId = operatorId;
        session().messOff = messOff;
        openMain();
        QCOMPARE(made, opens ? 1 : 0);
        QCOMPARE(windows::findOpen(QStringLiteral("F005_Message")) != nullptr, opens);
    }

    void choosingAnItemTwiceBringsOneWindowToTheFront()
    {
        // Both windows share this counter, so it stands at 1 after the first window and at 2 after
        // the second, however often they are chosen.
        int made = 0;
        registerDummy(QStringLiteral("F002_PurchaseOrder"), QStringLiteral("M002_PurchaseOrder"),
                      &made);
        registerDummy(QStringLiteral("F005_ReceiveSList"), QStringLiteral("M005_ReceiveSList"),
                      &made);
        // This operator may browse M005_ReceiveSList. Without that right the guide buttons below
        // would be disabled, and click() on a disabled button does nothing.
        signIn(13, QStringLiteral("guide"));
        MainWindow *main = openMain();
        menuAction(main, "M002_PurchaseOrder")->trigger();
        // Brings the guide, the first window made, to the front. Otherwise the order window would
        // be active already and the second choice would prove nothing.
        main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
        menuAction(main, "M002_PurchaseOrder")->trigger();
        QCOMPARE(made, 1);
        QCOMPARE(main->mdiArea()->activeSubWindow()->widget()->objectName(),
                 QStringLiteral("F002_PurchaseOrder"));

        // The guide's buttons on several panels and the menu item share the one window.
        guideButton("M005_ReceiveSList1")->click();
        guideButton("M005_ReceiveSList3")->click();
        menuAction(main, "M005_ReceiveSList")->trigger();
        QCOMPARE(made, 2);
        int lists = 0;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) {
            // The comparison adds 1 for a match and 0 otherwise.
            lists += sub->widget()->objectName() == QLatin1String("F005_ReceiveSList");
        }
        QCOMPARE(lists, 1);

        // An item without a registered window does nothing.
        menuAction(main, "M003_SalesBill")->trigger();
        QCOMPARE(main->mdiArea()->subWindowList().size(), 3); // guide, two lists
    }

    void logoutAndSignInAsAnotherOperatorRebuildsTheMenu()
    {
        // A plain dialog takes the place of the sign-in window, so the handler below decides how
        // the sign-in ends.
        windows::registerWindow({QStringLiteral("F000_Login"), QString(), windows::Kind::Dialog,
                                 [](QWidget *parent) { return new QDialog(parent); }});
        signIn(12, QStringLiteral("nogoods"));
        // QPointer turns null when the window is destroyed, which lets the test wait for that
        // without touching a dead pointer.
        QPointer<MainWindow> first = openMain();
        QVERIFY(!menuAction(first, "M001_Goods")->isEnabled());
        // The handler has to be in place before the log-out shows its dialog. It signs in, shows
        // the new main window and then accepts; a rejected dialog ends the process, as the second
        // half shows.
        msg::seam::onNextDialog([this](QDialog *login) {
            QVERIFY(!core::mainWindow()); // the old window is gone before the sign-in
            signIn(11, QStringLiteral("norows"));
            core::showMainWindow();
            login->accept();
        });
        menuAction(first, "M_Logout")->trigger();
        // The old window may go only once events are handled, so this check keeps the event loop
        // running until it is gone.
        QTRY_VERIFY(!first);
        QVERIFY(core::mainWindow());
        QVERIFY(menuAction(core::mainWindow(), "M001_Goods")->isEnabled());
        QCOMPARE(core::mainWindow()->findChild<QLabel *>(QStringLiteral("SB_USER"))->text(),
                 QStringLiteral("当前用户:操作员norows"));
        QVERIFY(!core::processEnding());

        // Leaving the sign-in without signing in ends the process.
        msg::seam::onNextDialog([](QDialog *login) { login->reject(); });
        menuAction(core::mainWindow(), "M_Logout")->trigger();
        QTRY_VERIFY(core::processEnding());
        QVERIFY(!core::mainWindow());
    }

    void logoutShowsTheSignInWindowOverTheSameConnection()
    {
        // Registers the program's own start-up windows, so this log-out meets the real sign-in
        // window and its fields instead of a plain dialog.
        core::registerStartupWindows();
        signIn(12, QStringLiteral("nogoods"));
        QPointer<MainWindow> first = openMain();
        msg::seam::onNextDialog([](QDialog *login) {
            QCOMPARE(login->objectName(), QStringLiteral("F000_Login"));
            // The account and password are those that initTestCase() stored for operator 13.
            QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("T_User_No")), "guide");
            QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("T_User_Password")),
                             "pw");
            login->findChild<QAbstractButton *>(QStringLiteral("CMD_Login"))->click();
        });
        menuAction(first, "M_Logout")->trigger();
        QTRY_VERIFY(!first);
        QVERIFY(core::mainWindow());
        QCOMPARE(session().currentUserId, 13);
        QVERIFY(sql::mainConnection().isOpen());
        // Operator 12 had goods switched off and operator 13 has them on, so an enabled button
        // shows that the page was built anew.
        QVERIFY(guideButton("M001_Goods")->isEnabled()); // the guide page of the new operator
        QVERIFY(!core::processEnding());
    }

    void exitAsksItsQuestion()
    {
        MainWindow *main = openMain();
        // The answer is used for one question, so each of the two exits sets its own.
        msg::seam::setNextAnswer(msg::No);
        menuAction(main, "M_EXIT")->trigger();
        QVERIFY(!core::processEnding());
        msg::seam::setNextAnswer(msg::Yes);
        menuAction(main, "M_EXIT")->trigger();
        QVERIFY(core::processEnding());
        // Taking the messages also empties the record, which the last check of this test relies
        // on.
        const auto shown = msg::seam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("提示：确认要退出系统吗?"));
        QCOMPARE(shown[0].title, QStringLiteral("提示"));
        QCOMPARE(shown[0].icon, msg::Icon::Question);

        // Clears the end recorded by the second exit, so the next check can be met only by the
        // close itself.
        core::processseam::reset();
        main->close(); // the close box ends without asking
        QVERIFY(core::processEnding());
        QVERIFY(msg::seam::shown().isEmpty());
    }

    void loadFillsCaptionStatusBarAndSettings()
    {
        // The version must be set before the window opens, because loading writes it to the ini
        // file.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        session().currentBookName = QStringLiteral("演示套帐");
        // Starts from false, so the check for true further down proves that loading set it.
        session().listRefreshOnSave = false;
        // The folder is removed so that loading has to create it again.
        QDir(folder(QStringLiteral("backups"))).removeRecursively();
        MainWindow *main = openMain();
        // The version belongs to the whole application. It is put back before the first check,
        // since a failed check leaves the function at once.
        QCoreApplication::setApplicationVersion(QString());

        // The space at the end is part of the title.
        QCOMPARE(main->windowTitle(), QStringLiteral("Norlo企业管理系统 "));
        QCOMPARE(main->findChild<QLabel *>(QStringLiteral("SB_DATABASE"))->text(),
                 QStringLiteral("当前套帐:[演示套帐]"));
        const QRegularExpression clock(
            QStringLiteral("^当前时间:\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY(
            clock.match(main->findChild<QLabel *>(QStringLiteral("SB_TIME"))->text()).hasMatch());
        auto *timer = main->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);

        // The first dot stays and the later one is dropped: 1.2.3 is stored as 1.23.
        QCOMPARE(readIniValue(QStringLiteral("system"), QStringLiteral("VERSION"), iniPath()),
                 QStringLiteral("1.23"));
        QVERIFY(QFileInfo(folder(QStringLiteral("backups"))).isDir());
        QVERIFY(session().listRefreshOnSave);
        // The guide page is up, on its purchasing panel.
        auto *guide = main->findChild<GuidePage *>(QStringLiteral("F008_Guide"));
        QVERIFY(guide);
        QCOMPARE(guide->currentPanel(), 0);
    }

    // The rows are for operator 13. A button's name is first turned into a rights key, for example
    // M001_Goods3 into M001_Goods, and that key needs a row with the browse flag on. M001_Area1
    // leads to M001_Area with 011111111 and is disabled.
    void guideButtonsFollowTheBrowseRight_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("own key") << "M001_Goods" << true;
        QTest::newRow("digit dropped") << "M001_Goods3" << true;
        QTest::newRow("split follows goods") << "M001_Good_Split" << true;
        QTest::newRow("account follows bank") << "M001_Account" << true;
        QTest::newRow("bank2 follows bank") << "M001_Bank2" << true;
        QTest::newRow("front desk report") << "M301_Pos2" << true;
        QTest::newRow("receivables panel 3") << "M005_ReceiveSList3" << true;
        QTest::newRow("browse flag off") << "M001_Area1" << false;
        QTest::newRow("no row") << "M002_PurchaseOrder" << false;
        QTest::newRow("no menu entry") << "M_Right" << false;
        QTest::newRow("own password, always") << "M_ChangePWS" << true;
    }

    void guideButtonsFollowTheBrowseRight()
    {
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        signIn(13, QStringLiteral("guide"));
        MainWindow *main = openMain();
        auto *b = main->findChild<QToolButton *>(button);
        QVERIFY(b);
        QCOMPARE(b->isEnabled(), enabled);
        // The main menu enables an item without a row.
        if (QAction *item = menuAction(main, "M002_PurchaseOrder")) {
            QVERIFY(item->isEnabled());
        }
    }

    // By the general rule the leading M becomes F and a digit at the end is dropped, so
    // M005_ReceiveSList1 opens F005_ReceiveSList. The other rows are exceptions, where window and
    // rights key can differ: M001_Bank2 opens F001_Account but asks for the right to M001_Bank.
    void guideButtonsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("browseKey");
        QTest::newRow("rule") << "M005_ReceiveSList1"
                              << "F005_ReceiveSList"
                              << "M005_ReceiveSList";
        QTest::newRow("no digit") << "M001_GoodsType"
                                  << "F001_GoodsType"
                                  << "M001_GoodsType";
        QTest::newRow("bank2") << "M001_Bank2"
                               << "F001_Account"
                               << "M001_Bank";
        QTest::newRow("account") << "M001_Account"
                                 << "F001_Account"
                                 << "M001_Bank";
        QTest::newRow("dep2") << "M001_Dep2"
                              << "F001_Department"
                              << "M001_Dep";
        QTest::newRow("split") << "M001_Good_Split"
                               << "F001_Good_Split"
                               << "M001_Goods";
        // Here the digit is dropped for the window but kept in the rights key, which also changes
        // from M301 to M201.
        QTest::newRow("pos") << "M301_Pos2"
                             << "F301_Pos"
                             << "M201_Pos2";
        QTest::newRow("pos summary") << "M301_PosTmp2"
                                     << "F301_PosTmp"
                                     << "M201_PosTmp2";
        QTest::newRow("shift log") << "M301_PosLog2"
                                   << "F301_PosLog"
                                   << "M201_PosLog2";
        QTest::newRow("company") << "M001_Company"
                                 << "F001_Company"
                                 << "M001_Company";
        QTest::newRow("rights") << "M_Right"
                                << "File_Right"
                                << "M_Right";
        QTest::newRow("password") << "M_ChangePWS"
                                  << "File_ChangePWS"
                                  << "M_ChangePWS";
        // Backup is a registered action and not a window, so its target is its own key.
        QTest::newRow("backup") << "M_BackupDatabase"
                                << "M_BackupDatabase"
                                << "M_BackupDatabase";
        QTest::newRow("restore") << "M_RestoreDatabase"
                                 << "File_Restoredatabase"
                                 << "M_RestoreDatabase";
    }

    // Checks the two name mappings alone and needs neither a main window nor a signed-in operator.
    void guideButtonsOpenTheirWindows()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QString, browseKey);
        QCOMPARE(core::guideTarget(button), window);
        QCOMPARE(core::guideBrowseKey(button), browseKey);
    }

    void backupRunsTheRegisteredAction()
    {
        // The guide button needs a right that the default operator lacks, and the super user has
        // it without rows.
        signIn(0, superUserAccount());
        int runs = 0;
        // The menu item and the guide button must both end in this one action, which makes two
        // runs.
        windows::registerAction(QStringLiteral("M_BackupDatabase"), [&runs] { ++runs; });
        MainWindow *main = openMain();
        menuAction(main, "M_BackupDatabase")->trigger();
        guideButton("M_BackupDatabase")->click();
        QCOMPARE(runs, 2);
    }

    void frontDeskButtonStartsTheProgram()
    {
        signIn(0, superUserAccount());
        MainWindow *main = openMain();
        auto *guide = main->findChild<GuidePage *>(QStringLiteral("F008_Guide"));
        QPushButton *frontDesk = nullptr;
        QPushButton *warehouse = nullptr;
        // The panel buttons share one object name and are told apart by their index property.
        for (auto *b : guide->findChildren<QPushButton *>(QStringLiteral("CMD_MenuButton"))) {
            if (b->property("index").toInt() == 8) {
                frontDesk = b;
            } else if (b->property("index").toInt() == 2) {
                warehouse = b;
            }
        }
        // Moves off panel 0, where the guide starts, so that staying on panel 2 after the failed
        // start can be told from a jump back to the first panel.
        warehouse->click();
        QCOMPARE(guide->currentPanel(), 2);

        const QString program = paths::programFile(QStringLiteral("NorloPOS"));
        // Makes sure the program is missing, so the first click takes the path with the message.
        QFile::remove(program);
        frontDesk->click();
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("前台销售程序不存在：") + QDir::toNativeSeparators(program));
        QCOMPARE(guide->currentPanel(), 2); // the panel on show stays
        QVERIFY(frontDesk->styleSheet().contains(QLatin1String("background: white")));
        QVERIFY(warehouse->styleSheet().contains(QLatin1String("#1771A5;")));

        // An empty file will do: the button checks that the program exists, and the starter set
        // below takes the place of the real start.
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList started;
        files::seam::setProgramStarter([&started](const QString &p, const QStringList &) {
            started << p;
            return true;
        });
        // Drops the message of the first click, so the last check speaks for the second one.
        msg::seam::reset();
        frontDesk->click();
        QCOMPARE(started, QStringList{program});
        QVERIFY(msg::seam::shown().isEmpty());
    }

    void helpUpdateAndWebAddressesGoThroughSettings()
    {
        MainWindow *main = openMain();
        // The opener collects the addresses in the order of the clicks, and no browser is started.
        QStringList opened;
        files::seam::setDesktopOpener([&opened](const QString &what) {
            opened << what;
            return true;
        });
        menuAction(main, "M009_Help")->trigger();
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("帮助文件不存在：") +
                     QDir::toNativeSeparators(paths::programFile(QStringLiteral("Help.chm"))));
        menuAction(main, "M_AutoUpdate")->trigger();
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("升级程序不存在：") +
                     QDir::toNativeSeparators(paths::programFile(QStringLiteral("update"))));

        // The address is written while the window is already open, so the buttons must read it at
        // the click and not keep a value from loading. CMD_WEB opens it as it stands and CMD_VIP
        // adds /Vip/ to it.
        writeIniValue(QStringLiteral("Web"), QStringLiteral("SiteAddress"),
                      QStringLiteral("https://example.org/shop"), iniPath());
        menuAction(main, "M009_OnLine")->trigger();
        main->findChild<QPushButton *>(QStringLiteral("CMD_VIP"))->click();
        main->findChild<QPushButton *>(QStringLiteral("CMD_WEB"))->click();
        QCOMPARE(opened, QStringList({QStringLiteral("https://norlo.example.com/support/"),
                                      QStringLiteral("https://example.org/shop/Vip/"),
                                      QStringLiteral("https://example.org/shop")}));
        QCOMPARE(main->findChild<QPushButton *>(QStringLiteral("CMD_WEB"))->text(),
                 QStringLiteral("Norlo网站"));
    }

    void aboutAndArrange()
    {
        MainWindow *main = openMain();
        QString okCaption;
        msg::seam::onNextDialog([&okCaption](QDialog *about) {
            QCOMPARE(about->objectName(), QStringLiteral("F009_About"));
            auto *ok = about->findChild<QPushButton *>(QStringLiteral("CMD_OK"));
            // The caption is copied before the click closes the dialog. It would stay empty if the
            // dialog never came, so the comparison after the trigger also proves that it was
            // shown.
            okCaption = ok->text();
            ok->click();
        });
        menuAction(main, "M009_About")->trigger();
        QCOMPARE(okCaption, QStringLiteral("确  定(&O)"));

        const auto arrange = main->findChildren<QAction *>(QStringLiteral("M008_Array"));
        QCOMPARE(arrange.size(), 3);
        // Two modes are chosen one after the other to show that they exclude each other: the last
        // one keeps its check mark and the earlier one loses it.
        arrange[2]->trigger();
        arrange[0]->trigger();
        QVERIFY(arrange[0]->isChecked());
        QVERIFY(!arrange[1]->isChecked() && !arrange[2]->isChecked());
    }

    void guidePicturesAreShipped()
    {
        const QDir pictures(QStringLiteral(NORLO_PROGRAM_DIR "/pic/gus"));
        for (const QString &name : core::guidePictureFiles()) {
            // QImage is null for a file that is missing as well as for one it cannot read, so
            // either case is reported with the picture's name.
            QVERIFY2(!QImage(pictures.filePath(name)).isNull(), qPrintable(name));
        }
    }
};

NORLO_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
