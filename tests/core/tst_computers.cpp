#include "support/testmain.h"

#include "support/roadfixture.h"
#include "support/ui.h"

#include "core/admin/operators.h"
#include "core/shell/mainwindow.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/connection.h"
#include "core/startup/signinwindow.h"
#include "core/startup/startuproad.h"
#include "platform/grid/grid.h"
#include "platform/install.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace testui;

namespace {

// One computer of the firm: a copy of the installation (its program folder) and the folders of
// its user. Starting it starts the program there, as a new process: nothing of the program
// that ran before on another computer is left.
class Computer
{
public:
    Computer(const QString &root, const QString &installation) : m_root(root)
    {
        QDir().mkpath(program());
        for (const QString &name : QDir(installation).entryList(QDir::Files)) {
            QFile::copy(QDir(installation).filePath(name), QDir(program()).filePath(name));
        }
    }

    QString program() const { return m_root + QStringLiteral("/program"); }
    QString config() const { return m_root + QStringLiteral("/config/norlo"); }
    QString data() const { return m_root + QStringLiteral("/share/norlo"); }

    BookChooserWindow *start()
    {
        RoadFixture::closeWindows();
        localstore::close();
        QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
        session() = Session();
        sql::setEngine(nullptr);
        connection::setAppliedServer(QString());
        paths::setProgramFolder(program());
        paths::setUserFolders(config(), data());
        protect::setKeyFile(QString()); // this user's own, in the data folder
        core::processseam::reset();
        core::startRoad();
        return RoadFixture::shown<BookChooserWindow>();
    }

private:
    QString m_root;
};

} // namespace

// Two computers of a firm on one server: the first sets the server up (its user holds the
// server administrator's password), the second joins through the connection-settings window
// with the program login's password, and each sees what the other saves.
class TestComputersOnOneServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadFixture> f;
    QByteArray m_passFile;

    // 连接设置 in the chooser: the server typed in; the program starts again.
    void pointAt(BookChooserWindow *chooser, const QString &server)
    {
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(d->objectName(), QString("F000_SQL"));
            type(d, "T_SQLSERVER", server);
            type(d, "T_USER", programLogin());
            type(d, "T_PASSWORD", "");
            click(d, "CMD_Conn");
        });
        f->started.clear();
        click(chooser, "CMD_SQL");
        QCOMPARE(f->started.size(), 1);
    }

    // The book chosen and signed in to, up to the main window.
    void signInto(BookChooserWindow *chooser, const QString &database,
                  const QString &account = "admin", const QString &password = "admin")
    {
        QVERIFY(chooser);
        const int row = int(RoadFixture::bookNames(chooser).indexOf(database)) + 1;
        QVERIFY(row > 0);
        chooser->grid()->setCurrentCell(row, 1);
        click(chooser, "CMD_OK");
        f->passSplashTime();
        auto *signIn = RoadFixture::shown<SignInWindow>();
        QVERIFY2(signIn, qPrintable(msg::seam::lastText()));
        type(signIn, "T_User_No", account);
        type(signIn, "T_User_Password", password);
        QTest::mouseClick(signIn->findChild<QWidget *>("CMD_Login"), Qt::LeftButton);
        QVERIFY2(core::mainWindow(), qPrintable(msg::seam::lastText()));
    }

    static void addOperator(const QString &account)
    {
        operators::Operator op;
        op.account = account;
        op.name = account;
        QVERIFY(operators::add(sql::mainConnection(), op, QString()));
    }
    static QStringList operatorsOf(const QSqlDatabase &db)
    {
        QSqlQuery q = sql::exec(db, "SELECT user_no FROM T001_UserInfo ORDER BY user_no");
        QStringList accounts;
        while (q.next()) {
            accounts.append(q.value(0).toString());
        }
        return accounts;
    }

private slots:
    void init()
    {
        f = std::make_unique<RoadFixture>();
        m_passFile = qgetenv("PGPASSFILE");
    }
    void cleanup()
    {
        qputenv("PGPASSFILE", m_passFile);
        f.reset();
    }

    void theSecondJoinsThroughTheConnectionWindow()
    {
        if (!testengine::onServer()) {
            QSKIP("computers share a server");
        }
        const QString server = qEnvironmentVariable("NORLO_TEST_PG");
        Computer a(f->path("a"), f->programFolder());
        Computer b(f->path("b"), f->programFolder());

        // A: its first start on its own data folder, then pointed at the server, which it sets
        // up as the administrator's role, showing the program login's password once.
        BookChooserWindow *chooser = a.start();
        QVERIFY(chooser);
        pointAt(chooser, server);
        msg::seam::reset();
        QString password;
        msg::seam::onNextDialog([&](QDialog *notice) {
            QCOMPARE(notice->objectName(), QString("F000_ProgramLogin"));
            QCOMPARE(child<QLineEdit>(notice, "T_SQLSERVER")->text(), server);
            QCOMPARE(child<QLineEdit>(notice, "T_USER")->text(), programLogin());
            password = child<QLineEdit>(notice, "T_PASSWORD")->text();
            click(notice, "CMD_OK");
        });
        chooser = a.start();
        QVERIFY(chooser);
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QCOMPARE(password.size(), 24);
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList{"Dnorlo_Sample"});
        QFile store(localstore::path());
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(!store.readAll().contains(password.toUtf8())); // kept protected only
        signInto(chooser, "Dnorlo_Sample");
        addOperator("jia");

        // B: its user has no administrator's password. Pointed at the server, it says in
        // Chinese what to type and asks for the program login's password in the same window.
        qputenv("PGPASSFILE", f->path("no-such-file").toUtf8());
        chooser = b.start();
        QVERIFY(chooser);
        pointAt(chooser, server);
        msg::seam::reset();
        bool asked = false;
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(d->objectName(), QString("F000_SQL"));
            QCOMPARE(child<QLineEdit>(d, "T_SQLSERVER")->text(), server);
            QCOMPARE(child<QLineEdit>(d, "T_USER")->text(), programLogin());
            QCOMPARE(child<QLineEdit>(d, "T_PASSWORD")->text(), QString());
            type(d, "T_PASSWORD", password);
            click(d, "CMD_Conn");
            asked = true;
        });
        f->started.clear();
        b.start();
        QVERIFY(asked);
        QCOMPARE(f->started.size(), 1);
        const QString said = msg::seam::lastText();
        QVERIFY2(said.startsWith("数据库连接出错,本机没有服务器") &&
                     said.contains(programLogin()) && said.contains("登录密码"),
                 qPrintable(said));
        msg::seam::reset();
        chooser = b.start();
        QVERIFY(chooser);
        QVERIFY2(msg::seam::shown().isEmpty(), qPrintable(msg::seam::lastText()));
        QCOMPARE(msg::seam::unhandledDialogs(), QStringList());
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList{"Dnorlo_Sample"});

        // B works as the program's login, sees A's row, saves its own and makes a book.
        signInto(chooser, "Dnorlo_Sample");
        QCOMPARE(sql::scalar(sql::mainConnection(), "SELECT current_user").toString(),
                 programLogin());
        QVERIFY(operatorsOf(sql::mainConnection()).contains("jia"));
        addOperator("yi");
        chooser = b.start();
        msg::seam::onNextDialog([](QDialog *gate) {
            type(gate, "T_User_Password", "admin");
            click(gate, "CMD_Login");
        });
        msg::seam::onNextDialog([](QDialog *d) {
            type(d, "T_Database_ID", "02");
            type(d, "T_Database_Name", "二号");
            type(d, "T_Admin_Password1", "er-2");
            type(d, "T_Admin_Password2", "er-2");
            click(d, "CMD_EDIT");
        });
        click(chooser, "CMD_ADD");
        QVERIFY(msg::seam::lastText().startsWith("提示:套帐成功添加!."));
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList({"Dnorlo_Sample", "D02"}));

        // A sees B's row and B's book, which it may open and delete.
        qputenv("PGPASSFILE", m_passFile);
        chooser = a.start();
        QVERIFY(chooser);
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList({"Dnorlo_Sample", "D02"}));
        signInto(chooser, "D02", "admin", "er-2"); // the new book's administrator
        chooser = a.start();
        signInto(chooser, "Dnorlo_Sample");
        QVERIFY(operatorsOf(sql::mainConnection()).contains("yi"));
        chooser = a.start();
        chooser->grid()->setCurrentCell(2, 1);
        msg::seam::onNextDialog([](QDialog *gate) {
            type(gate, "T_User_Password", "admin");
            click(gate, "CMD_Login");
        });
        msg::seam::setNextAnswer(msg::Yes);
        click(chooser, "CMD_DEL");
        QCOMPARE(RoadFixture::bookNames(chooser), QStringList{"Dnorlo_Sample"});
        QVERIFY(!sql::engine().exists("D02"));
    }
};

NORLO_TEST(TestComputersOnOneServer)
#include "tst_computers.moc"
