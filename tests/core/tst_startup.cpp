#include "support/testmain.h"

#include "support/roadfixture.h"

#include "core/admin/bookadmin.h"
#include "core/shell/mainwindow.h"
#include "core/shell/windowregistry.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/bookupgradewindow.h"
#include "core/startup/connectionsettingsdialog.h"
#include "core/startup/connectionwindow.h"
#include "core/startup/operatorsignin.h"
#include "core/startup/signinwindow.h"
#include "core/startup/splashwindow.h"
#include "core/startup/startuproad.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/install.h"
#include "platform/sql/serverwait.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

// The user's copy the program reads and writes.
QString systemIni()
{
    return iniPath();
}

// The demonstration book made anew as the build before the table of kinds made a book (its
// scripts up to 90), with what else a test puts there.
void makeBookOfThePreviousBuild(const QString &more = {})
{
    const QString name = QStringLiteral("Dnorlo_Sample");
    sql::engine().drop(name);
    sql::engine().create(name);
    sql::ScopedConnection made(name);
    book::migrate(made.db(), book::Schema::Book, 90);
    if (!more.isEmpty()) {
        sql::runScript(made.db(), more);
    }
}

int bookVersion()
{
    sql::ScopedConnection book(QStringLiteral("Dnorlo_Sample"));
    return book::schemaVersion(book.db(), book::Schema::Book);
}

// Calls `painted` at each paint of a widget of that name.
class PaintsOf : public QObject
{
public:
    PaintsOf(const char *name, std::function<void()> painted)
        : m_name(QLatin1String(name)), m_painted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }
    ~PaintsOf() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_name) {
            m_painted();
        }
        return false;
    }

private:
    QString m_name;
    std::function<void()> m_painted;
};

// What the upgrade window showed: its caption and first line when it came up, its step line
// and bar each time it was painted (a repeat once), the bar's values as it painted them, and how
// many messages had been said when it went.
class UpgradeWatch : public QObject
{
public:
    UpgradeWatch() { qApp->installEventFilter(this); }
    ~UpgradeWatch() override { qApp->removeEventFilter(this); }

    int shows = 0;
    QString caption;
    QString firstLine;
    QStringList painted;
    QList<int> bar;
    qsizetype messagesWhenGone = -1;

    // What was painted at the ends of steps (the bar on a whole step).
    QStringList paintedSteps() const
    {
        QStringList steps;
        for (const QString &seen : painted) {
            const QString value = seen.section(u'|', 1).section(u'/', 0, 0).trimmed();
            if (value.toInt() % TaskProgressWindow::StepUnits == 0) {
                steps.append(seen);
            }
        }
        return steps;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget) {
            return false;
        }
        if (widget->objectName() == QLatin1String("F000_BookUpgrade")) {
            if (event->type() == QEvent::Show) {
                ++shows;
                caption = widget->windowTitle();
                firstLine = widget->findChild<QLabel *>("L_Doing")->text();
            } else if (event->type() == QEvent::Hide) {
                messagesWhenGone = msg::seam::shown().size();
            }
        }
        QWidget *window = widget->window();
        if (event->type() != QEvent::Paint ||
            window->objectName() != QLatin1String("F000_BookUpgrade")) {
            return false;
        }
        const auto *progress = window->findChild<QProgressBar *>("PB_Progress");
        if (widget->objectName() == QLatin1String("L_Step")) {
            const QString seen = QStringLiteral("%1 | %2/%3")
                                     .arg(static_cast<QLabel *>(widget)->text())
                                     .arg(progress->value())
                                     .arg(progress->maximum());
            if (painted.isEmpty() || painted.last() != seen) {
                painted.append(seen);
            }
        } else if (widget == progress && (bar.isEmpty() || bar.last() != progress->value())) {
            bar.append(progress->value());
        }
        return false;
    }
};

} // namespace

// The process entry and the chooser's load.
class TestStartupRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadFixture> f;

    BookChooserWindow *start()
    {
        core::startRoad();
        return RoadFixture::shown<BookChooserWindow>();
    }

private slots:
    void init() { f = std::make_unique<RoadFixture>(); }
    void cleanup() { f.reset(); }

    void firstRunRestoresAndListsTheDemonstrationBook()
    {
        RoadFixture::closeDialogs(RoadFixture::loginNotice());
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QVERIFY(!core::processEnding());
        Grid *fg = chooser->grid();
        QCOMPARE(fg->rows(), BookChooserWindow::GridRows);
        QCOMPARE(fg->textMatrix(0, 2), QStringLiteral("套帐名称"));
        QCOMPARE(fg->textMatrix(1, 1), QStringLiteral("Dnorlo_Sample"));
        QCOMPARE(fg->textMatrix(1, 2), QStringLiteral("演示套帐"));
        QCOMPARE(fg->textMatrix(1, 3), QStringLiteral("演示"));
        QVERIFY(fg->textMatrix(2, 1).isEmpty());
        // Right after the listing the current cell is on the (empty) last row.
        QCOMPARE(fg->row(), BookChooserWindow::GridRows - 1);

        // The program's login was prepared once and the login flag set, in the user's copy of
        // system.ini; the program folder's stays as shipped.
        QCOMPARE(readIniValue("SYSTEM", "Crun", systemIni()), QStringLiteral("1"));
        QCOMPARE(readIniValue("SYSTEM", "Crun", f->programFile("system.ini")), QStringLiteral("0"));
        QCOMPARE(localstore::connectionSettings()->user, programLogin());
        QCOMPARE(session().sqlUser, programLogin());
        if (testengine::onServer()) {
            // A server's login has a password of its own, shown once to the administrator.
            QVERIFY(session().sqlPassword != programPassword());
            QCOMPARE(session().sqlPassword.size(), 24);
        } else {
            QCOMPARE(session().sqlPassword, programPassword());
        }
        // The shipped alert switch lets the alert window come up at sign-in.
        QCOMPARE(session().messOff, 0);
        QVERIFY(session().currentDatabase.isEmpty());
    }

    // The bounds on a server's answer as the program ships them (every test of the bounds sets
    // its own): whatever was read before, a start on the shipped settings reads 30 s for an
    // answer and 30 s idle inside a save. On a server the start's connections read them; the
    // embedded engine opens none, so they are read as such a connection reads them.
    void theServerBoundsAreTheShippedOnes()
    {
        const QString earlier = systemIni();
        QVERIFY(writeIniValue("Server", "AnswerSeconds", "7", earlier));
        QVERIFY(writeIniValue("Server", "IdleInSaveSeconds", "8", earlier));
        sql::readServerBounds();
        QCOMPARE(sql::answerSeconds(), 7);
        QCOMPARE(sql::idleInSaveSeconds(), 8);
        QVERIFY(QFile::remove(earlier)); // a fresh user: the shipped settings are copied again

        RoadFixture::closeDialogs(RoadFixture::loginNotice());
        QVERIFY(start());
        if (!testengine::onServer()) {
            sql::readServerBounds();
        }
        QCOMPARE(sql::answerSeconds(), 30);
        QCOMPARE(sql::idleInSaveSeconds(), 30);
    }

    // A first start stopped at any of its steps (a kill, a power cut) is completed by the next
    // start: the program's login, the system database with its administrators, the
    // demonstration book made and listed, nothing half-made left behind.
    void aFirstStartStoppedAtAnyStepIsCompletedByTheNext()
    {
        QStringList steps;
        sql::setStepHook([&](const QString &step) { steps.append(step); });
        RoadFixture::closeDialogs(RoadFixture::loginNotice());
        QVERIFY(start());
        sql::setStepHook({});
        QVERIFY2(steps.contains("system made") && steps.contains("sample claimed") &&
                     steps.contains("sample listed"),
                 qPrintable(steps.join(',')));
        QCOMPARE(steps.contains("login created"), testengine::onServer());
        // Stopped at the n-th step reached (the names of the engines' steps repeat).
        for (qsizetype n = 0; n < steps.size(); ++n) {
            const QString stop = steps.at(n);
            f.reset();
            f = std::make_unique<RoadFixture>(); // a fresh computer and server
            // The administrator sees the new login's password once, in either start.
            const bool shownBefore = n > steps.indexOf("login created");
            qsizetype reached = 0;
            sql::setStepHook([&](const QString &step) {
                if (reached++ == n) {
                    throw sql::Interrupted{step};
                }
            });
            RoadFixture::closeDialogs(shownBefore ? RoadFixture::loginNotice() : QStringList());
            try {
                start();
                QFAIL(qPrintable("the start did not reach " + stop));
            } catch (const sql::Interrupted &) {
            }
            f->restartProgram();
            RoadFixture::closeDialogs(shownBefore ? QStringList() : RoadFixture::loginNotice());
            BookChooserWindow *chooser = start();
            QVERIFY2(chooser && !core::processEnding(), qPrintable(stop));
            QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(stop + ": " + msg::seam::lastText()));
            QCOMPARE(RoadFixture::bookNames(chooser), QStringList{"Dnorlo_Sample"});
            QCOMPARE(bookadmin::administrators(), QStringList{"admin"});
            QCOMPARE(testengine::leftovers(f->path("data")), QStringList());
            sql::ScopedConnection sample(QLatin1String(book::SampleDatabase));
            QCOMPARE(sql::scalar(sample.db(), "SELECT COUNT(*) FROM T001_UserInfo").toInt(), 3);
            if (testengine::onServer()) {
                const auto stored = localstore::connectionSettings();
                QVERIFY(sql::engine().loginWorks(stored->user, stored->password));
            }
        }
    }

    // The first-start steps belong to a server: a computer that started on the embedded engine
    // and is then pointed at a server prepares that one (its login, the system database, the
    // demonstration book) and works there as the program's login.
    void aComputerMovedToAServerPreparesIt()
    {
        if (!testengine::onServer()) {
            QSKIP("needs a server to move to");
        }
        sql::setEngine(std::make_unique<sql::EmbeddedEngine>(f->path("embedded")));
        QVERIFY(start());
        QCOMPARE(msg::seam::unhandledDialogs(), QStringList());
        const QString server = qEnvironmentVariable("NORLO_TEST_PG");
        const QString shipped = localstore::connectionSettings()->password;
        f->restartProgram();
        // As the settings window stores what was typed into it.
        localstore::writeServerSettings(server, programLogin(), shipped);
        RoadFixture::closeDialogs({"F000_ProgramLogin"});
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList{"Dnorlo_Sample"});
        QCOMPARE(readIniValue("SYSTEM", "CrunServer", systemIni()), server);
        QVERIFY(localstore::connectionSettings()->password != shipped);
        sql::ScopedConnection cordel(QLatin1String(book::SystemDatabase));
        QCOMPARE(sql::scalar(cordel.db(), "SELECT current_user").toString(), programLogin());
    }

    void secondRunRestoresNothing()
    {
        QVERIFY(start());
        RoadFixture::closeWindows();
        core::processseam::reset();
        {
            // A book added since: a restore of the system database would lose it.
            book::SystemConnection cordel;
            sql::exec(cordel.db(), "INSERT INTO T0009 (T1, T2, t3, t4) VALUES (?, ?, ?, ?)",
                      {"Dother", "另一套帐", "", "备注"});
        }
        QCOMPARE(localstore::firstRunFlag(), QStringLiteral("0"));
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QCOMPARE(RoadFixture::bookNames(chooser), (QStringList{"Dnorlo_Sample", "Dother"}));
    }

    void demonstrationBookThatCannotBeMadeIsPassedOver()
    {
        // A database of that name already on the server stays untouched.
        QCOMPARE(
            restoreDatabase(f->programFile(book::EmptyBookTemplate), "Dnorlo_Sample", {}, 1, false),
            QString());
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QCOMPARE(msg::seam::shown().size(), 1);
        QCOMPARE(msg::seam::shown()[0].text, QStringLiteral("套帐建立失败!"));
        QCOMPARE(msg::seam::shown()[0].title, QStringLiteral("提示信息"));
        QVERIFY(!core::processEnding());
        QVERIFY(RoadFixture::bookNames(chooser).isEmpty());
        if (testengine::onServer()) {
            // The road went on as the program's new login; the book is its maker's.
            sql::engine().setLogin(testengine::Login, testengine::Login);
        }
        sql::ScopedConnection kept(QStringLiteral("Dnorlo_Sample"));
        QCOMPARE(sql::scalar(kept.db(), "SELECT COUNT(*) FROM T001_UserInfo").toInt(), 0);
    }

    void systemDatabaseThatCannotBeMadeEndsTheProcess()
    {
        QVERIFY(QFile::remove(f->programFile(book::SystemTemplate)));
        start();
        QCOMPARE(msg::seam::lastText(), QStringLiteral("内置套帐建立失败!"));
        QVERIFY(core::processEnding());
        QVERIFY(!sql::engine().exists(QLatin1String(book::SampleDatabase)));
    }

    void theGridHoldsAtMost499Books()
    {
        QVERIFY(start());
        RoadFixture::closeWindows();
        {
            book::SystemConnection cordel;
            sql::Transaction t(cordel.db());
            for (int i = 2; i <= 505; ++i) {
                sql::exec(cordel.db(), "INSERT INTO T0009 (T1, T2) VALUES (?, ?)",
                          {QStringLiteral("D%1").arg(i), QStringLiteral("套帐%1").arg(i)});
            }
            t.commit();
        }
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QCOMPARE(chooser->grid()->rows(), BookChooserWindow::GridRows);
        QCOMPARE(chooser->grid()->textMatrix(499, 1), QStringLiteral("D499"));
        // The last row holds a book now, so it is chosen at once.
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        QCOMPARE(session().currentDatabase, QStringLiteral("D499"));
    }

    void firstRunFlagSetSkipsTheRestore()
    {
        sql::exec(localstore::db(), "INSERT INTO \"0001\" (N1) VALUES ('1')");
        localstore::close();
        RoadFixture::closeDialogs(RoadFixture::loginNotice() << "F000_SQL");
        start();
        QVERIFY(!sql::engine().exists(QLatin1String(book::SystemDatabase)));
        QVERIFY(!sql::engine().exists(QLatin1String(book::SampleDatabase)));
        // Without a system database the listing takes the error road.
        QVERIFY(msg::seam::lastText().startsWith(QStringLiteral("数据库连接出错,")));
    }

    void missingLocalStoreEndsTheProcess()
    {
        localstore::close();
        QVERIFY(QFile::remove(f->programFile("LOCAL.dvt")));
        QVERIFY(!start());
        QVERIFY(core::processEnding());
        const auto shown = msg::seam::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("出错:文件") + f->programFolder() +
                                    QStringLiteral("/LOCAL.dvt未找到."));
        QCOMPARE(shown[0].title, QStringLiteral("提示"));
        QCOMPARE(shown[0].icon, msg::Icon::Warning);
        QVERIFY(!sql::engine().exists(QStringLiteral("cordel")));
    }

    void loginFlagSetDoesNoLoginWork()
    {
        writeIniValue("SYSTEM", "Crun", "1", systemIni());
        QVERIFY(start());
        QVERIFY(localstore::connectionSettings()->user.isEmpty());
    }

    // An emptied or garbled system.ini: the keys the start reads take their defaults, written
    // back, and the user is told once which file and key; the books are listed as ever.
    void aBadSystemKeyTakesItsDefault_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("notices");
        const QString missing = QStringLiteral("设置文件%1中 [SYSTEM] 的 %2 缺失, 已按默认值 %3 "
                                               "继续, 并已写回该文件.");
        QTest::newRow("emptied") << QString()
                                 << QStringList{missing.arg("%1", "Mess", "1"),
                                                missing.arg("%1", "Crun", "0")};
        QTest::newRow("garbled") << QStringLiteral("[SYSTEM]\nMess=是\nCrun=0\n")
                                 << QStringList{QStringLiteral("设置文件%1中 [SYSTEM] 的 Mess 不是"
                                                               "整数 (\"是\"), 已按默认值 1 继续,"
                                                               " 并已写回该文件.")};
    }
    void aBadSystemKeyTakesItsDefault()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, notices);
        for (QString &notice : notices) {
            notice = notice.arg(systemIni()); // the user's folders are the test's own
        }
        {
            QFile ini(systemIni());
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(content.toUtf8());
        }
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QVERIFY(!core::processEnding());
        QStringList shown;
        for (const auto &m : msg::seam::shown()) {
            shown.append(m.text);
        }
        QCOMPARE(shown, notices);
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList{QLatin1String(book::SampleDatabase)});
        QCOMPARE(readIniValue("SYSTEM", "Mess", systemIni()), QStringLiteral("1"));
        QCOMPARE(session().messOff, 1);

        // Told once: the next start says nothing.
        f->restartProgram();
        QVERIFY(start());
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
    }

    // A damaged LOCAL.dvt is named, with what to do, before SQLite's words; the start ends (new
    // settings could not be stored in it either).
    void aDamagedLocalStoreIsNamed()
    {
        localstore::close();
        const QString store = localstore::path();
        {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        }
        QVERIFY(!start());
        QVERIFY(core::processEnding());
        QCOMPARE(core::processExitCode(), 1);
        QCOMPARE(msg::seam::shown().size(), 1);
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("本机的连接设置文件%1已损坏, 不能读取. 请删除这个文件, 然后重新"
                                "启动本程序: 它会按安装时的样子重新建立这个文件, 再在\"连接设置\""
                                "中重新输入服务器、帐号和密码.\nfile is not a database")
                     .arg(store));
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());

        // As it says: removed, the next start makes it afresh.
        QVERIFY(QFile::remove(store));
        f->restartProgram();
        QVERIFY(start());
    }

    void serviceNotRunningIsStartedAndAwaited()
    {
        int asked = 0;
        int startedService = 0;
        const auto startIt = [&] { return ++startedService > 0; };
        sqlservice::setControl({[&] { return ++asked >= 3; }, startIt, 5000, 10});
        QVERIFY(start());
        QCOMPARE(startedService, 1);
        QCOMPARE(asked, 3);

        RoadFixture::closeWindows();
        asked = startedService = 0;
        sqlservice::setControl({[&] { return ++asked > 0; }, startIt, 5000, 10});
        QVERIFY(start());
        QCOMPARE(startedService, 0);
        QCOMPARE(asked, 1);
    }

    // A server that does not answer, where nothing was started that could come up (another
    // computer's, a wrong port): the chooser says at once where it connects, and fails at once
    // without waiting, naming the server, the engine's reason under it.
    void aServerThatDoesNotAnswerFailsAtOnce()
    {
        const QString server = QStringLiteral("postgresql://192.0.2.1:5432");
        localstore::writeServerSettings(server, programLogin(), QStringLiteral("x"));
        int asked = 0;
        int startedService = 0;
        QString said;
        sqlservice::setControl({[&] {
                                    ++asked;
                                    if (auto *chooser = RoadFixture::shown<BookChooserWindow>()) {
                                        said = chooser->serverLine()->text();
                                    }
                                    return false;
                                },
                                [&] { return ++startedService < 0; }, 60000, 60000,
                                [] { return QStringLiteral("timeout expired"); }});
        QString settings;
        msg::seam::onNextDialog([&](QDialog *d) { settings = d->objectName(); });
        start();
        QCOMPARE(said, QStringLiteral("正在连接数据库服务器 %1 ...").arg(server));
        QCOMPARE(startedService, 1);
        QCOMPARE(asked, 1); // no waiting for a service nobody started
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("数据库连接出错,数据库服务器 %1 没有响应. 请检查服务器的地址和"
                                "端口是否正确, 服务器是否已经启动, 网络是否通畅.\n"
                                "在规定的时间内没有连上服务器: 服务器没有应答.")
                     .arg(server));
        QCOMPARE(settings, QStringLiteral("F000_SQL"));
    }

    // A server name that no name service knows (mistyped in the settings): the start-up says
    // why under its sentence, as the engine found it, and opens the settings to mend it.
    void aServerNameThatIsNotFoundSaysSo()
    {
        const QString server = QStringLiteral("postgresql://no-such-server.invalid:5432");
        localstore::writeServerSettings(server, programLogin(), QStringLiteral("x"));
        QString settings;
        msg::seam::onNextDialog([&](QDialog *d) { settings = d->objectName(); });
        start();
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("数据库连接出错,数据库服务器 %1 没有响应. 请检查服务器的地址和"
                                "端口是否正确, 服务器是否已经启动, 网络是否通畅.\n"
                                "找不到这个名称的服务器: 请检查服务器的名称.")
                     .arg(server));
        QCOMPARE(settings, QStringLiteral("F000_SQL"));
    }

    void choosingAnEmptyRowSaysSo()
    {
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        QCOMPARE(msg::seam::lastText(), QStringLiteral("请选择套帐!"));
        QVERIFY(chooser->isVisible());
        QVERIFY(!RoadFixture::shown<SplashWindow>());
    }

    void choosingTheDemonstrationBookLeadsToTheSignIn()
    {
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        chooser->grid()->setCurrentCell(1, 1);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        QCOMPARE(session().currentDatabase, QStringLiteral("Dnorlo_Sample"));
        QCOMPARE(session().currentBookName, QStringLiteral("演示套帐"));
        QVERIFY(!RoadFixture::shown<BookChooserWindow>());
        SplashWindow *splash = RoadFixture::shown<SplashWindow>();
        QVERIFY(splash);
        QVERIFY(splash->testAttribute(Qt::WA_TranslucentBackground));

        QTest::mousePress(splash, Qt::LeftButton);
        QVERIFY(!RoadFixture::shown<SplashWindow>());
        // Connected at once: the connection window is never seen.
        QVERIFY(!RoadFixture::shown<ConnectionWindow>());
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QVERIFY(sql::mainConnection().isOpen());
        QVERIFY(RoadFixture::shown<SignInWindow>());
        QVERIFY(!core::processEnding());
    }

    // A listed book whose database is gone is listed by its name alone; choosing it is refused
    // on the connection's road, and the chooser's list keeps it.
    void aListedBookWithoutItsDatabaseIsChosenToTheConnectionsMessage()
    {
        {
            BookChooserWindow *first = start();
            QVERIFY(first);
            RoadFixture::closeWindows();
            book::SystemConnection cordel;
            sql::exec(cordel.db(), "INSERT INTO T0009 (T1, T2, t4) VALUES ('D09', '九号', '备注')");
        }
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QCOMPARE(chooser->grid()->textMatrix(2, 1), QStringLiteral("D09"));
        QCOMPARE(chooser->grid()->textMatrix(2, 2), QStringLiteral("九号"));
        chooser->grid()->setCurrentCell(2, 1);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        QCOMPARE(session().currentBookName, QStringLiteral("九号"));
        f->passSplashTime();
        QTRY_VERIFY(!msg::seam::shown().isEmpty());
        QVERIFY2(msg::seam::lastText().startsWith(QStringLiteral("数据库连接出错")),
                 qPrintable(msg::seam::lastText()));
        QVERIFY(RoadFixture::shown<ConnectionWindow>());
        QVERIFY(!RoadFixture::shown<SignInWindow>());
    }

    void theRoadRunsFromTheChooserToTheMainWindowAndBackToTheSignIn()
    {
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        chooser->grid()->setCurrentCell(1, 1);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        QVERIFY(RoadFixture::shown<SplashWindow>());
        QVERIFY(!RoadFixture::shown<BookChooserWindow>());

        f->passSplashTime();
        QVERIFY(!RoadFixture::shown<SplashWindow>());
        QVERIFY(!RoadFixture::shown<ConnectionWindow>()); // connected at once
        SignInWindow *signIn = RoadFixture::shown<SignInWindow>();
        QVERIFY(signIn);
        QVERIFY(!QApplication::quitOnLastWindowClosed());

        signIn->findChild<QLineEdit *>("T_User_No")->setText("admin");
        signIn->findChild<QLineEdit *>("T_User_Password")->setText("admin");
        QTest::mouseClick(signIn->findChild<QWidget *>("CMD_Login"), Qt::LeftButton);
        QPointer<MainWindow> first = core::mainWindow();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QVERIFY(!RoadFixture::shown<SignInWindow>());
        QVERIFY(QApplication::quitOnLastWindowClosed()); // closing it now ends the program

        // The log-out: the sign-in over the same connection, then a new main window.
        msg::seam::onNextDialog([](QDialog *again) {
            QCOMPARE(again->objectName(), QStringLiteral("F000_Login"));
            QVERIFY(!core::mainWindow());
            again->findChild<QLineEdit *>("T_User_No")->setText("001");
            again->findChild<QLineEdit *>("T_User_Password")->setText("123");
            QTest::mouseClick(again->findChild<QWidget *>("CMD_Login"), Qt::LeftButton);
        });
        first->findChild<QAction *>("M_Logout")->trigger();
        QTRY_VERIFY(!first);
        QVERIFY(core::mainWindow());
        QCOMPARE(session().currentUserNo, QStringLiteral("001"));
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QVERIFY(!core::processEnding());
    }

    // A book a newer program migrated is refused with what to do, left as it is, and the
    // books come back rather than the connection settings.
    void aBookOfANewerProgramIsRefusedAndLeftAsItIs()
    {
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        const auto rows = [] {
            sql::ScopedConnection sample(QStringLiteral("Dnorlo_Sample"));
            QStringList all;
            QStringList tables = sample.db().tables();
            tables.sort(Qt::CaseInsensitive);
            for (const QString &table : std::as_const(tables)) {
                QSqlQuery q = sql::exec(sample.db(), "SELECT * FROM " + table);
                QStringList lines;
                while (q.next()) {
                    QStringList values;
                    for (int c = 0; c < q.record().count(); ++c) {
                        values.append(q.value(c).toString());
                    }
                    lines.append(values.join(u'|'));
                }
                lines.sort();
                all.append(table.toLower() + ':' + lines.join(u'\n'));
            }
            return all;
        };
        {
            sql::ScopedConnection sample(QStringLiteral("Dnorlo_Sample"));
            sql::exec(sample.db(),
                      "INSERT INTO TSchema_Version (Version, Kind, Script, Applied_Date) "
                      "VALUES (?, 'book', '9999_later.sql', ?)",
                      {book::latestVersion(book::Schema::Book) + 1, QDateTime::currentDateTime()});
        }
        const QStringList before = rows();
        QVERIFY(before.size() > 20);

        chooser->grid()->setCurrentCell(1, 1);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        f->passSplashTime();
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("这个套帐已经被新版本的程序升级过, 本电脑上的程序版本较旧, "
                                "不能打开它. 请先升级本电脑上的程序, 再打开这个套帐. "
                                "套帐没有任何改动."));
        QCOMPARE(msg::seam::shown().size(), 1);
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
        QTRY_VERIFY(!RoadFixture::shown<ConnectionWindow>());
        QVERIFY(!RoadFixture::shown<SignInWindow>());
        QVERIFY(RoadFixture::shown<BookChooserWindow>());
        QVERIFY(!core::processEnding());
        QCOMPARE(rows(), before);
    }

    // A book of the previous build is brought up to date on its first opening under a window
    // that says so, shown at once (the splash goes without its second): painted before the
    // first step, at each step, and at the last, and gone before the sign-in. The next opening
    // needs no upgrade and shows no such window; one that finds what a stopped upgrade left to do
    // shows it again for the steps left.
    void aBookOfThePreviousBuildIsUpgradedUnderAWindowThatSaysSo()
    {
        QVERIFY(start());
        makeBookOfThePreviousBuild();
        // The scripts after 90, then the views and the procedures the scripts leave to run.
        int upgradeSteps = 2;
        for (const QString &script : QDir(":/book/schema").entryList({"*.sql"})) {
            upgradeSteps += script.section(u'_', 0, 0).toInt() > 90 ? 1 : 0;
        }
        QVERIFY(upgradeSteps > 20);
        // A step is ten thousand of the bar's units (a long step moves it as it goes).
        const auto paintedSteps = [](int steps) {
            QStringList painted;
            for (int done = 0; done <= steps; ++done) {
                painted.append(QStringLiteral("第 %1 步, 共 %2 步 | %3/%4")
                                   .arg(std::min(done + 1, steps))
                                   .arg(steps)
                                   .arg(done * 10000)
                                   .arg(steps * 10000));
            }
            return painted;
        };
        // Each opening: the steps its window shows (none: no window), and what the book holds
        // before it.
        const QList<std::pair<int, QString>> openings{
            {upgradeSteps, QString()},
            {0, QString()},
            // An upgrade stopped before the procedure its scripts left: the views and it.
            {2, "INSERT INTO TSchema_Tasks (Task_Procedure) VALUES ('P005_StockCostReplay')"},
        };
        for (const auto &[steps, left] : openings) {
            if (!left.isEmpty()) {
                sql::ScopedConnection book(QStringLiteral("Dnorlo_Sample"));
                sql::runScript(book.db(), left);
            }
            BookChooserWindow *chooser = RoadFixture::shown<BookChooserWindow>();
            QVERIFY(chooser);
            UpgradeWatch watch;
            chooser->grid()->setCurrentCell(1, 1);
            QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
            // An upgrade comes up at once, not after the splash's second.
            const int shownAtOnce = watch.shows;
            const bool signInAtOnce = RoadFixture::shown<SignInWindow>() != nullptr;
            f->passSplashTime();
            QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
            QVERIFY(RoadFixture::shown<SignInWindow>());
            QCOMPARE(bookVersion(), book::latestVersion(book::Schema::Book));
            QCOMPARE(shownAtOnce, steps > 0 ? 1 : 0);
            QCOMPARE(signInAtOnce, steps > 0);
            {
                sql::ScopedConnection book(QStringLiteral("Dnorlo_Sample"));
                QCOMPARE(sql::scalar(book.db(), "SELECT COUNT(*) FROM TSchema_Tasks").toInt(), 0);
            }
            if (steps > 0) {
                QCOMPARE(watch.shows, 1);
                QCOMPARE(watch.caption, QStringLiteral("升级套帐"));
                QCOMPARE(watch.firstLine, QStringLiteral("正在升级套帐……"));
                QCOMPARE(watch.paintedSteps(), paintedSteps(steps));
                // What the walk told between its step's ends moved the bar on, never back.
                QVERIFY(std::is_sorted(watch.bar.cbegin(), watch.bar.cend()));
                QCOMPARE(watch.messagesWhenGone, 0);
            } else {
                QCOMPARE(watch.shows, 0);
                QVERIFY(watch.painted.isEmpty());
            }
            QVERIFY(!RoadFixture::shown<BookUpgradeWindow>());
            f->restartProgram();
            QVERIFY(start());
        }
    }

    // An upgrade that stops at one of its scripts leaves the book at its version, and the
    // window goes before the connection's failure is told, as any other failure is.
    void anUpgradeThatStopsEndsInTheConnectionsMessage()
    {
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        // A table under the name a later script gives the kept stock stops that script.
        makeBookOfThePreviousBuild("CREATE TABLE T005_StoreGoodsStock (x INTEGER)");
        UpgradeWatch watch;
        chooser->grid()->setCurrentCell(1, 1);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_OK"), Qt::LeftButton);
        f->passSplashTime();
        QCOMPARE(watch.shows, 1);
        QCOMPARE(watch.messagesWhenGone, 0);
        QCOMPARE(msg::seam::shown().size(), 1);
        QVERIFY2(msg::seam::lastText().startsWith(QStringLiteral("数据库连接出错\n")),
                 qPrintable(msg::seam::lastText()));
        QVERIFY(RoadFixture::shown<ConnectionWindow>());
        QVERIFY(!RoadFixture::shown<BookUpgradeWindow>());
        QVERIFY(!RoadFixture::shown<SignInWindow>());
        QCOMPARE(bookVersion(), 90);
    }

    // On a server a statement of the upgrade that runs for seconds puts no waiting panel over
    // the upgrade window, which says what the program works on itself; over another window
    // the panel shows as ever.
    void theUpgradeWindowTakesNoWaitingPanel()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine's calls are not awaited");
        }
        const QSqlDatabase db = f->openEmpty();
        for (const bool upgrade : {true, false}) {
            std::unique_ptr<QDialog> window;
            if (upgrade) {
                auto *shown = new BookUpgradeWindow;
                shown->showProgress(0, 2);
                window.reset(shown);
            } else {
                window = std::make_unique<QDialog>();
                window->show();
            }
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            int panelPaints = 0;
            PaintsOf panel(sql::WaitPanelName, [&panelPaints] { ++panelPaints; });
            {
                const sql::LongServerTask task;
                sql::exec(db, "SELECT pg_sleep(1.5)");
            }
            QCOMPARE(panelPaints > 0, !upgrade);
        }
    }

    // The window is on the screen, painted, when the upgrade's first word returns, and every
    // word after it is painted before it returns: each step's end, and each word of a long step
    // that tells more of it done (the walk's movements walked of all) moves the bar on.
    void theUpgradeWindowPaintsEveryWordAtOnce()
    {
        std::unique_ptr<BookUpgradeWindow> window;
        const book::UpgradeProgress progress = BookUpgradeWindow::shownIn(window);
        UpgradeWatch watch;
        progress(0, 4, 0);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(watch.shows, 1);
        QCOMPARE(watch.caption, QStringLiteral("升级套帐"));
        QCOMPARE(watch.firstLine, QStringLiteral("正在升级套帐……"));
        QCOMPARE(watch.painted, QStringList{QStringLiteral("第 1 步, 共 4 步 | 0/40000")});
        QCOMPARE(watch.bar, QList<int>{0});
        progress(1, 4, 0);
        progress(2, 4, 0);
        progress(3, 4, 0);
        // The walk of 1,234,567 movements, as it tells them walked.
        const qint64 all = 1234567;
        const QList<qint64> walked{1000, 2000, 2500, 400000, 1234000, all};
        for (const qint64 movements : walked) {
            progress(3, 4, double(movements) / double(all));
        }
        progress(4, 4, 0);
        const QList<int> moved{0, 10000, 20000, 30000, 30008, 30016, 30020, 33240, 39995, 40000};
        QCOMPARE(watch.bar, moved);
        QCOMPARE(watch.painted.first(), QStringLiteral("第 1 步, 共 4 步 | 0/40000"));
        QCOMPARE(watch.painted.at(4), QStringLiteral("第 4 步, 共 4 步 | 30008/40000"));
        QCOMPARE(watch.painted.last(), QStringLiteral("第 4 步, 共 4 步 | 40000/40000"));
        QCOMPARE(watch.shows, 1);
    }

    void theSplashGoesAfterOneSecond()
    {
        QVERIFY(start());
        RoadFixture::closeWindows();
        session().currentDatabase = QStringLiteral("Dnorlo_Sample");
        core::road::showSplash();
        QCOMPARE(f->splashWait, 1000);
        QCoreApplication::processEvents();
        QVERIFY(RoadFixture::shown<SplashWindow>());
        QVERIFY(!RoadFixture::shown<SignInWindow>());
        f->passSplashTime();
        QVERIFY(RoadFixture::shown<SignInWindow>());
        QVERIFY(!RoadFixture::shown<SplashWindow>());
    }

    void cancelEndsTheProcess()
    {
        BookChooserWindow *chooser = start();
        QVERIFY(chooser);
        QTest::mouseClick(chooser->findChild<QPushButton *>("CMD_CANCEL"), Qt::LeftButton);
        QVERIFY(core::processEnding());
    }
};

// The connection-settings window of the error road and the connection window.
class TestConnectionWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<RoadFixture>();
        localstore::open();
        QCOMPARE(restoreDatabase(f->programFile(book::SampleBookTemplate), "Dnorlo_Sample", {}, 1,
                                 false),
                 QString());
    }
    void cleanup() { f.reset(); }

    void emptyBoxesAreRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no user") << "srv"
                                 << ""
                                 << "提示：请输入SQL用户."
                                 << "T_USER";
        QTest::newRow("no server") << ""
                                   << "sa"
                                   << "提示：请输入SQL服务器."
                                   << "T_SQLSERVER";
    }

    void emptyBoxesAreRefused()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ConnectionSettingsDialog window;
        window.show();
        window.findChild<QLineEdit *>("T_SQLSERVER")->setText(server);
        window.findChild<QLineEdit *>("T_USER")->setText(user);
        window.storeAndRestart();
        QCOMPARE(msg::seam::lastText(), message);
        QCOMPARE(window.focusWidget()->objectName(), focus);
        QVERIFY(!core::processEnding());
    }

    void storesTheSettingsAndStartsAgain()
    {
        ConnectionSettingsDialog window;
        QCOMPARE(window.findChild<QLineEdit *>("T_PASSWORD")->echoMode(), QLineEdit::Password);
        {
            // A real host's full name and its port fit.
            ConnectionSettingsDialog other;
            const QString host = "postgresql://norlo@" + QString(63, 'a') + '.' + QString(63, 'b') +
                                 '.' + QString(40, 'c') + ".example.com:54321";
            QTest::keyClicks(other.findChild<QLineEdit *>("T_SQLSERVER"), host);
            QCOMPARE(other.findChild<QLineEdit *>("T_SQLSERVER")->text(), host);
        }
        window.show();
        QTest::keyClicks(window.findChild<QLineEdit *>("T_SQLSERVER"), " /srv/data ");
        QTest::keyClicks(window.findChild<QLineEdit *>("T_USER"), "sa");
        // A server login's password is as long as it is (the program makes ones of 24).
        const QString password = "geheim-" + QString(40, 'x');
        QTest::keyClicks(window.findChild<QLineEdit *>("T_PASSWORD"), password);
        QTest::mouseClick(window.findChild<QPushButton *>("CMD_Conn"), Qt::LeftButton);

        const auto stored = localstore::connectionSettings();
        QCOMPARE(stored->server, QStringLiteral("/srv/data"));
        QCOMPARE(stored->user, QStringLiteral("sa"));
        QCOMPARE(stored->password, password);
        // Protected at rest.
        const QString raw = sql::scalar(localstore::db(), "SELECT SQL_PW FROM \"0000\"").toString();
        QVERIFY(!raw.contains(QLatin1String("geheim")));
        QVERIFY(protect::isProtected(raw));
        QCOMPARE(f->started.size(), 1);
        QVERIFY(f->started[0].startsWith(f->programFolder()));
        QVERIFY(core::processEnding());
    }
    void failureStaysOpenAndTheCorrectionIsStored()
    {
        // A server checks the login: the tests' own there.
        const QString login =
            testengine::onServer() ? QString(testengine::Login) : QStringLiteral("NorloKestrin");
        session().sqlUser = login;
        session().sqlPassword = testengine::onServer() ? login : QString();
        session().currentDatabase = QStringLiteral("Dmissing");
        ConnectionWindow *window = core::road::showConnectionWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // The reason under the sentence.
        QVERIFY2(msg::seam::lastText().startsWith(QStringLiteral("数据库连接出错\n")) &&
                     msg::seam::lastText().contains(QStringLiteral("Dmissing")),
                 qPrintable(msg::seam::lastText()));
        QVERIFY(!RoadFixture::shown<SignInWindow>());
        QVERIFY(!localstore::connectionSettings()->user.size());

        auto *database = window->findChild<QLineEdit *>("T_DATABASE");
        database->setText(QStringLiteral(" Dnorlo_Sample "));
        QTest::keyClick(database, Qt::Key_F3);
        QVERIFY(RoadFixture::shown<SignInWindow>());
        QCOMPARE(session().currentDatabase, QStringLiteral("Dnorlo_Sample"));
        const auto stored = localstore::connectionSettings();
        QCOMPARE(stored->database, QStringLiteral("Dnorlo_Sample"));
        QCOMPARE(stored->user, login);
    }

    void successAtOnceStoresNothing()
    {
        session().currentDatabase = QStringLiteral("Dnorlo_Sample");
        QVERIFY(!core::road::showConnectionWindow() || !RoadFixture::shown<ConnectionWindow>());
        QVERIFY(RoadFixture::shown<SignInWindow>());
        QVERIFY(localstore::connectionSettings()->database.isEmpty());
    }

    void enterWalksToTheFirstEmptyBox_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<QString>("to");
        const QStringList all{"T_SQLSERVER", "T_USER", "T_PASSWORD", "T_DATABASE"};
        QTest::newRow("user, all filled") << "T_USER" << all << "CMD_Conn";
        QTest::newRow("user, no server")
            << "T_USER" << QStringList{"T_USER", "T_DATABASE"} << "T_SQLSERVER";
        QTest::newRow("user, no database")
            << "T_USER" << QStringList{"T_USER", "T_SQLSERVER"} << "T_DATABASE";
        QTest::newRow("password, no user")
            << "T_PASSWORD" << QStringList{"T_SQLSERVER"} << "T_USER";
        QTest::newRow("server, no database")
            << "T_SQLSERVER" << QStringList{"T_USER", "T_SQLSERVER"} << "T_DATABASE";
        QTest::newRow("database, no server")
            << "T_DATABASE" << QStringList{"T_USER"} << "T_SQLSERVER";
        QTest::newRow("database, all filled") << "T_DATABASE" << all << "CMD_Conn";
    }

    void enterWalksToTheFirstEmptyBox()
    {
        QFETCH(QString, from);
        QFETCH(QStringList, filled);
        QFETCH(QString, to);
        session().currentDatabase = QStringLiteral("Dmissing");
        ConnectionWindow *window = core::road::showConnectionWindow();
        QVERIFY(window);
        for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
            box->setText(filled.contains(box->objectName()) ? QStringLiteral("x") : QString());
        }
        auto *start = window->findChild<QLineEdit *>(from);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(window->focusWidget()->objectName(), to);
    }

    void escapeEndsTheProcess()
    {
        session().currentDatabase = QStringLiteral("Dmissing");
        ConnectionWindow *window = core::road::showConnectionWindow();
        QTest::keyClick(window->findChild<QLineEdit *>("T_USER"), Qt::Key_Escape);
        QVERIFY(core::processEnding());
    }
};

// The sign-in window.
class TestSignIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadFixture> f;
    SignInWindow *login = nullptr;

    QLineEdit *account() { return login->findChild<QLineEdit *>("T_User_No"); }
    QLineEdit *password() { return login->findChild<QLineEdit *>("T_User_Password"); }

    void type(const QString &user, const QString &pw)
    {
        account()->setText(user);
        password()->setText(pw);
    }

private slots:
    void init()
    {
        f = std::make_unique<RoadFixture>();
        localstore::open();
        f->openSample();
        login = core::road::showSignIn();
    }
    void cleanup()
    {
        login = nullptr;
        f.reset();
    }

    void boxes()
    {
        QCOMPARE(password()->echoMode(), QLineEdit::Password);
        QCOMPARE(password()->maxLength(), 20);
        QCOMPARE(account()->maxLength(), 20);
        QCOMPARE(login->windowTitle(), QStringLiteral("用户登录"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pw");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("userAfter");
        QTest::addColumn<QString>("pwAfter");
        QTest::newRow("wrong password") << "admin"
                                        << "wrong"
                                        << "提示:帐号或密码出错!"
                                        << "admin"
                                        << "";
        QTest::newRow("unknown account") << "nobody"
                                         << "admin"
                                         << "提示:帐号或密码出错!"
                                         << ""
                                         << "admin";
        QTest::newRow("no account") << ""
                                    << "admin"
                                    << "提示:请输入帐号!"
                                    << ""
                                    << "admin";
        QTest::newRow("super user, wrong case") << "qarin"
                                                << "8467093"
                                                << "提示:帐号或密码出错!"
                                                << ""
                                                << "8467093";
        QTest::newRow("empty password, stored one set") << "admin"
                                                        << ""
                                                        << "提示:帐号或密码出错!"
                                                        << "admin"
                                                        << "";
    }

    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, pw);
        QFETCH(QString, message);
        QFETCH(QString, userAfter);
        QFETCH(QString, pwAfter);
        type(user, pw);
        QTest::keyClick(password(), Qt::Key_Return);
        QCOMPARE(msg::seam::lastText(), message);
        QCOMPARE(account()->text(), userAfter);
        QCOMPARE(password()->text(), pwAfter);
        QVERIFY(login->isVisible());
        QVERIFY(session().currentUserNo.isEmpty());
    }

    void disabledAccountIsRefused()
    {
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_UserInfo SET User_IsFalse = 1 WHERE user_no = '002'");
        type("002", "123");
        QVERIFY(!login->signIn());
        QCOMPARE(msg::seam::lastText(), QStringLiteral("提示:该帐户已停用!"));
        QCOMPARE(password()->text(), QString());
        QCOMPARE(account()->text(), QStringLiteral("002"));
        QVERIFY(session().currentUserNo.isEmpty());
    }

    void templateOperatorSignsInAndIsRemembered()
    {
        type(" 001 ", "123");
        QTest::keyClick(account(), Qt::Key_L, Qt::AltModifier);
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QCOMPARE(session().currentUserId, 2);
        QCOMPARE(session().currentUserNo, QStringLiteral("001"));
        QCOMPARE(session().currentUserName, QStringLiteral("张敏"));
        QCOMPARE(localstore::lastOperator(), QStringLiteral("001"));
        QVERIFY(!RoadFixture::shown<SignInWindow>());

        // The next sign-in window offers the last operator and waits for the password.
        SignInWindow next;
        next.show();
        QCOMPARE(next.findChild<QLineEdit *>("T_User_No")->text(), QStringLiteral("001"));
        QCOMPARE(next.focusWidget()->objectName(), QStringLiteral("T_User_Password"));
    }

    void logOutSignsInAgainModally()
    {
        RoadFixture::closeWindows(); // as the main window's log-out leaves it
        core::registerStartupWindows();
        msg::seam::onNextDialog([](QDialog *d) {
            d->findChild<QLineEdit *>("T_User_No")->setText("admin");
            d->findChild<QLineEdit *>("T_User_Password")->setText("admin");
            QTest::mouseClick(d->findChild<QWidget *>("CMD_Login"), Qt::LeftButton);
        });
        windows::open(QStringLiteral("F000_Login"));
        QCOMPARE(session().currentUserNo, QStringLiteral("admin"));
        QCOMPARE(session().currentUserName, QStringLiteral("系统管理员"));
        QVERIFY(!core::processEnding());
    }

    void passwordSetLaterIsHashed()
    {
        QCOMPARE(signin::signIn("001", "123"), signin::Result::SignedIn);
        signin::setOperatorPassword("001", "neu-456");
        const QString stored =
            sql::scalar(sql::mainConnection(),
                        "SELECT User_Password FROM T001_UserInfo WHERE user_no = '001'")
                .toString();
        QVERIFY(protect::isPasswordHash(stored));
        QCOMPARE(signin::signIn("001", "123"), signin::Result::WrongPassword);
        QCOMPARE(signin::signIn("001", "neu-456"), signin::Result::SignedIn);
    }

    void superUserSignsInOnABookWithoutOperators()
    {
        RoadFixture::closeWindows();
        f->openEmpty();
        sql::exec(sql::mainConnection(), "DELETE FROM T001_UserInfo");
        localstore::writeLastOperator("someone");
        login = core::road::showSignIn();
        type(superUserAccount(), "8467093");
        QVERIFY(login->signIn());
        QCOMPARE(session().currentUserId, 0);
        QCOMPARE(session().currentUserNo, superUserAccount());
        QCOMPARE(session().currentUserName, QStringLiteral("超级管理员"));
        // The super user is never recorded as the last operator.
        QCOMPARE(localstore::lastOperator(), QStringLiteral("someone"));
        QVERIFY(!core::processEnding());
    }

    // Capitals are typed with Shift as anywhere else: they are text, in both boxes; the keys
    // of the window are Alt+L and Alt+Q.
    void capitalsAreText()
    {
        const auto typeShifted = [](QLineEdit *box, const QString &text) {
            box->clear();
            for (const QChar c : text) {
                const bool capital = c.isUpper();
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c),
                                    capital ? Qt::ShiftModifier : Qt::NoModifier);
            }
        };
        typeShifted(account(), QStringLiteral("QuiLL"));
        typeShifted(password(), QStringLiteral("LQx"));
        QCOMPARE(account()->text(), QStringLiteral("QuiLL"));
        QCOMPARE(password()->text(), QStringLiteral("LQx"));
        QVERIFY(!core::processEnding());
        QVERIFY(msg::seam::shown().isEmpty());
        QVERIFY(session().currentUserNo.isEmpty());
        QVERIFY(login->isVisible());
    }

    void exitEndsTheProcess()
    {
        QTest::keyClick(password(), Qt::Key_Q, Qt::AltModifier);
        QVERIFY(core::processEnding());
    }
};

NORLO_TEST(TestStartupRoad)
NORLO_TEST(TestConnectionWindows)
NORLO_TEST(TestSignIn)
#include "tst_startup.moc"
