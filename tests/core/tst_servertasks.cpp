#include "support/testmain.h"

#include "support/bookfixture.h"

#include "platform/ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>

class TestServerTasks : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

    // The rights rows of an embedded book's file, each leaf page's cells in reverse order: its
    // pages still read, and every row stands out of its order, a problem each.
    static void reverseRowsOfRights(const QString &file, QByteArray &bytes)
    {
        QList<int> leaves;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pages");
            db.setDatabaseName(file);
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            QSqlQuery pages(db);
            QVERIFY(pages.exec("SELECT pageno FROM dbstat "
                               "WHERE name = 'T001_Right' AND pagetype = 'leaf'"));
            while (pages.next()) {
                leaves.append(pages.value(0).toInt());
            }
        }
        QSqlDatabase::removeDatabase("pages");
        QVERIFY(!leaves.isEmpty());
        const int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
        for (const int page : std::as_const(leaves)) {
            const qsizetype head = qsizetype(page - 1) * pageSize;
            const int cells = (quint8(bytes.at(head + 3)) << 8) | quint8(bytes.at(head + 4));
            for (int i = 0, j = cells - 1; i < j; ++i, --j) {
                for (int b = 0; b < 2; ++b) {
                    std::swap(bytes[head + 8 + 2 * i + b], bytes[head + 8 + 2 * j + b]);
                }
            }
        }
    }

    static int count(const QSqlDatabase &db, const QString &statement)
    {
        return sql::scalar(db, statement).toInt();
    }

    // A process that still runs (an ended one may wait as a zombie for its reaper).
    static bool running(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close > 0 && text.mid(close + 2, 1) != "Z";
    }

private slots:
    void init() { f = std::make_unique<BookFixture>(); }
    void cleanup() { f.reset(); }

    void templatesRestoreUnderNewNames()
    {
        QVERIFY(isSqlServiceRunning());
        QCOMPARE(restoreDatabase(f->programFile(book::SystemTemplate), "cordel", {}, 1, false),
                 QString());
        QCOMPARE(restoreDatabase(f->programFile(book::SampleBookTemplate), book::SampleDatabase,
                                 f->path("books"), 1, false),
                 QString());
        QCOMPARE(restoreDatabase(f->programFile(book::EmptyBookTemplate), "D01", {}, 1, false),
                 QString());
        // Files are named after the database in the folder given (the server keeps its own).
        QCOMPARE(QFile::exists(f->path("books/Dnorlo_Sample.db")), !testengine::onServer());
        {
            sql::ScopedConnection sample(book::SampleDatabase);
            QCOMPARE(count(sample.db(), "SELECT COUNT(*) FROM T001_UserInfo"), 3);
            sql::ScopedConnection empty("D01");
            QCOMPARE(count(empty.db(), "SELECT COUNT(*) FROM T001_UserInfo"), 0);
            book::SystemConnection system;
            QCOMPARE(count(system.db(), "SELECT COUNT(*) FROM T0001"), 1);
        }
    }

    void anExistingNameIsRefusedAndLeftUntouched()
    {
        const QSqlDatabase db = f->openEmpty();
        sql::exec(db,
                  "INSERT INTO T001_UserInfo (user_id, user_no, user_name) VALUES (1, 'a', 'A')");
        QCOMPARE(restoreDatabase(f->programFile(book::SampleBookTemplate), "DEMPTY", {}, 1, false),
                 QString("数据库已经存在!"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_UserInfo"), 1);
        QVERIFY(!restoreDatabase(f->path("missing.bak"), "D09", {}, 1, false).isEmpty());
        QVERIFY(!restoreDatabase(f->programFile(book::EmptyBookTemplate), "D 09", {}, 1, false)
                     .isEmpty());
        QVERIFY(!restoreDatabase(f->programFile(book::EmptyBookTemplate), "D09", {}, 2, false)
                     .isEmpty());
        QVERIFY(!sql::engine().exists("D09"));
    }

    void aBackupRestoresOverTheChosenBook()
    {
        const QSqlDatabase db = f->openSample();
        const QString file = f->path("Norlo_DB_20240105093000.bak");
        QCOMPARE(backupDatabase(file, "Dsample", false), QString());
        sql::exec(db, "DELETE FROM T001_UserInfo");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_UserInfo"), 0);

        QCOMPARE(restoreDatabase(file, "Dsample", {}, 1, true), QString());
        // MainConnection was reopened and reads the restored book at once.
        const QSqlDatabase main = sql::mainConnection();
        QVERIFY(main.isOpen());
        QCOMPARE(count(main, "SELECT COUNT(*) FROM T001_UserInfo"), 3);
        QVERIFY(!backupDatabase(f->path("no/such/folder/x.bak"), "Dsample", false).isEmpty());
        QVERIFY(!backupDatabase(f->path("x.bak"), "Dnothing", false).isEmpty());
    }

    void aRestoredBackupOfAnOlderBuildIsUpgraded()
    {
        const int latest = book::latestVersion(book::Schema::Book);
        sql::engine().create("Dold");
        {
            // A build before books had an identity: its backups go onto any book.
            sql::ScopedConnection old("Dold");
            book::migrate(old.db(), book::Schema::Book, 6);
        }
        QCOMPARE(backupDatabase(f->path("old.bak"), "Dold", false), QString());
        const QSqlDatabase db = f->openSample();
        QCOMPARE(restoreDatabase(f->path("old.bak"), "Dsample", {}, 1, true), QString());
        QCOMPARE(book::schemaVersion(sql::mainConnection(), book::Schema::Book), latest);
    }

    // The program's login: on the embedded engine only stored; on a server made once, as the
    // admin role, with a password of its own that is kept only protected.
    void theProgramLoginIsStoredProtected()
    {
        localstore::createDelivered(f->programFile(localstore::FileName));
        const ProgramLoginNotice notice = ensureProgramLogin();
        const auto settings = localstore::connectionSettings();
        QVERIFY(settings.has_value());
        QCOMPARE(settings->user, QString("NorloKestrin"));
        const QString stored =
            sql::scalar(localstore::db(), "SELECT SQL_PW FROM \"0000\"").toString();
        QVERIFY(protect::isProtected(stored));
        QVERIFY(!stored.contains(settings->password));
        if (!testengine::onServer()) {
            QCOMPARE(settings->password, QString("R7T4Z9"));
            QVERIFY(notice.password.isEmpty());
        } else {
            QCOMPARE(notice.login, QString("NorloKestrin"));
            QCOMPARE(notice.password, settings->password);
            QVERIFY(settings->password != "R7T4Z9");
            QVERIFY(sql::engine().loginWorks("NorloKestrin", settings->password));
            QVERIFY(!sql::engine().loginWorks("NorloKestrin", ""));
            // Until the notice has been shown every start shows it again; then nothing is made.
            QCOMPARE(ensureProgramLogin().password, settings->password);
            programLoginNoticeShown();
            QCOMPARE(ensureProgramLogin().password, QString());

            // Another computer finds the login without its password: it asks for it, in Chinese.
            sql::exec(localstore::db(), "UPDATE \"0000\" SET SQL_USER = '', SQL_PW = ''");
            try {
                ensureProgramLogin();
                QFAIL("the login was made again");
            } catch (const sql::Error &e) {
                QCOMPARE(e.kind(), sql::Error::Kind::LoginRefused);
                QVERIFY2(e.message().contains("已经有本程序的登录 NorloKestrin"),
                         qPrintable(e.message()));
            }
            localstore::writeProgramLogin("NorloKestrin", settings->password);

            // The server's administrator is never taken for the program's login.
            // The password file holds a line per test server: this server's is under its port.
            const auto server = sql::PostgresServer::parse(qEnvironmentVariable("NORLO_TEST_PG"));
            QFile passFile(qEnvironmentVariable("PGPASSFILE"));
            QVERIFY(passFile.open(QIODevice::ReadOnly));
            QString adminPassword;
            for (const QString &line : QString(passFile.readAll()).split(u'\n')) {
                if (line.section(':', 1, 1) == QString::number(server->port)) {
                    adminPassword = line.section(':', 4).trimmed();
                }
            }
            QVERIFY(!adminPassword.isEmpty());
            const QString admin = server->admin;
            try {
                sql::engine().loginWorks(admin, adminPassword);
                QFAIL("the administrator passed for the program's login");
            } catch (const sql::Error &e) {
                QCOMPARE(e.kind(), sql::Error::Kind::LoginRefused);
            }
        }
        // A store whose 0000 has no row takes the start-up's error road.
        sql::exec(localstore::db(), "DELETE FROM \"0000\"");
        QVERIFY_THROWS_EXCEPTION(sql::Error, ensureProgramLogin());
    }

    // An installation without the program's password still gives a server's login one of its
    // own; without the login's name it is refused, naming the file and the key.
    void aDamagedBackupIsRefusedInChinese_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("embeddedFile"); // a backup of the embedded engine, on either
        QTest::newRow("cut short") << "cut" << false;
        QTest::newRow("bytes flipped inside") << "flipped" << false;
        if (testengine::onServer()) {
            QTest::newRow("16 bytes flipped at 3000") << "at3000" << false;
            QTest::newRow("embedded backup damaged, imported") << "flipped" << true;
        }
    }

    // A damaged backup is refused in Chinese, naming the file, with a few lines of the engine's
    // words after it (a book's check finds a hundred problems, one a line), as a new book and
    // over the book; nothing is made or changed. A dump's damage that makes the tool ask for
    // more memory than there is (a length read from flipped bytes) is the file's too.
    void aDamagedBackupIsRefusedInChinese()
    {
        QFETCH(QString, damage);
        QFETCH(bool, embeddedFile);
        QCOMPARE(restoreDatabase(f->programFile(book::EmptyBookTemplate), "D01", {}, 1, false),
                 QString());
        // The demonstration book's backup where an embedded file's rows are damaged: its many
        // rights rows.
        QString whole = f->path("D01.bak");
        if (embeddedFile || (damage == "flipped" && !testengine::onServer())) {
            whole = f->programFile(book::SampleBookTemplate);
        } else {
            QCOMPARE(backupDatabase(whole, "D01", false), QString());
        }
        QFile in(whole);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const QString damaged = f->path("damaged.bak");
        if (damage == "cut") {
            bytes = bytes.left(bytes.size() * 6 / 10);
        } else if (damage == "at3000") {
            // In a dump its list of contents: the tool reads a table's statement garbled.
            QVERIFY(bytes.size() > 3016);
            for (qsizetype i = 3000; i < 3016; ++i) {
                bytes[i] = char(~bytes.at(i));
            }
        } else if (bytes.startsWith("SQLite format 3")) {
            reverseRowsOfRights(whole, bytes);
        } else {
            // The length of the dump's first block of table data, before its compressed rows.
            const qsizetype rows = bytes.indexOf(QByteArrayLiteral("\x78\x9c"));
            QVERIFY(rows > 4);
            for (qsizetype i = rows - 4; i < rows; ++i) {
                bytes[i] = char(~bytes.at(i));
            }
        }
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const QString sentence =
            QStringLiteral("备份文件%1已损坏, 或者不是本系统的备份文件, 不能还原.\n")
                .arg(QDir::toNativeSeparators(damaged));
        const QStringList targets = embeddedFile ? QStringList{"D02"} : QStringList{"D02", "D01"};
        for (const QString &target : targets) {
            const QString error = restoreDatabase(damaged, target, {}, 1, target == "D01");
            QVERIFY2(error.startsWith(sentence) && error.size() > sentence.size(),
                     qPrintable(target + ": " + error));
            QVERIFY2(error.count(u'\n') <= 6, qPrintable(target + ": " + error));
        }
        QVERIFY(!sql::engine().exists("D02"));
        sql::ScopedConnection book("D01");
        QCOMPARE(count(book.db(), "SELECT COUNT(*) FROM T001_UserInfo"), 0);
        QCOMPARE(testengine::leftovers(f->path("data")), QStringList());
    }

    // The program's login is made with its password hashed on this computer: a server that logs
    // every DDL statement logs no password.
    void theLoginsPasswordIsSentHashed()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine has no logins");
        }
        // scripts/test keeps each server's log in the folder of its number, beside the
        // password file.
        const QString slot = qEnvironmentVariable("NORLO_TEST_PG_SLOT", QStringLiteral("1"));
        const QString log = QFileInfo(qEnvironmentVariable("PGPASSFILE"))
                                .dir()
                                .filePath(slot + QStringLiteral("/server.log"));
        if (!QFileInfo(log).isReadable()) {
            QSKIP("the test server's log is not at hand (scripts/test starts a server with one)");
        }
        localstore::createDelivered(f->programFile(localstore::FileName));
        testengine::asAdmin({"ALTER SYSTEM SET log_statement = 'ddl'", "SELECT pg_reload_conf()"});
        QTest::qWait(500); // the server reads its settings again
        const qint64 before = QFileInfo(log).size();
        ProgramLoginNotice notice;
        try {
            notice = ensureProgramLogin();
        } catch (...) {
            testengine::asAdmin({"ALTER SYSTEM RESET log_statement", "SELECT pg_reload_conf()"});
            throw;
        }
        testengine::asAdmin({"ALTER SYSTEM RESET log_statement", "SELECT pg_reload_conf()"});
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.seek(before);
        const QString logged = QString::fromUtf8(file.readAll());
        QVERIFY2(logged.contains("CREATE ROLE \"NorloKestrin\""), qPrintable(logged));
        QVERIFY(logged.contains("SCRAM-SHA-256$"));
        QVERIFY(!notice.password.isEmpty());
        QVERIFY(!logged.contains(notice.password));
        QVERIFY(sql::engine().loginWorks("NorloKestrin", notice.password));
    }

    // A program killed while its restore tool works takes the tool with it, and the next start
    // leaves nothing of the restore behind. The program is this test run again as a child
    // process, with a restore tool that never ends.
    void aKilledProgramLeavesNoToolRunning()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine runs no tools");
        }
        const QString pidFile = qEnvironmentVariable("NORLO_TEST_TOOL_PID");
        if (!pidFile.isEmpty()) {
            // The child: a backup of a book restored as another one, until it is killed.
            QCOMPARE(restoreDatabase(f->programFile(book::EmptyBookTemplate), "D01", {}, 1, false),
                     QString());
            QCOMPARE(backupDatabase(f->path("D01.bak"), "D01", false), QString());
            restoreDatabase(f->path("D01.bak"), "D02", {}, 1, false);
            QFAIL("the restore tool ended");
        }
        QTemporaryDir tools;
        QFile tool(QDir(tools.path()).filePath("pg_restore"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        const QString pids = QDir(tools.path()).filePath("pid");
        tool.write("#!/bin/sh\necho $$ > \"$NORLO_TEST_TOOL_PID.part\"\n"
                   "mv \"$NORLO_TEST_TOOL_PID.part\" \"$NORLO_TEST_TOOL_PID\"\nexec sleep 120\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", tools.path() + ':' + env.value("PATH"));
        env.insert("NORLO_TEST_TOOL_PID", pids);
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(),
                      {"TestServerTasks", "aKilledProgramLeavesNoToolRunning"});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pids) || program.state() == QProcess::NotRunning,
                                 testwait::ms(120000));
        QVERIFY2(QFile::exists(pids), program.readAll().constData());
        QFile pidText(pids);
        QVERIFY(pidText.open(QIODevice::ReadOnly));
        const qint64 pid = pidText.readAll().trimmed().toLongLong();
        QVERIFY(running(pid));
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!running(pid), testwait::ms(10000));

        // The next start.
        sql::setEngine(testengine::restart(f->path("data")));
        sql::engine().recover();
        QVERIFY(sql::engine().exists("D01"));
        QVERIFY(!sql::engine().exists("D02"));
        QCOMPARE(testengine::leftovers(f->path("data")), QStringList());
    }

    void missingInstallSettings()
    {
        localstore::createDelivered(f->programFile(localstore::FileName));
        const QString ini = f->programFile("install.ini");
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
        writeIniValue("Install", "ProgramPassword", "", ini);
        if (testengine::onServer()) {
            const QString password = ensureProgramLogin().password;
            QVERIFY(!password.isEmpty());
            QVERIFY(!sql::engine().loginWorks("NorloKestrin", ""));
            QVERIFY_THROWS_EXCEPTION(sql::Error, sql::engine().createLogin("norlo_other", ""));
        }
        writeIniValue("Install", "ProgramLogin", "", ini);
        try {
            ensureProgramLogin();
            QFAIL("a login without a name");
        } catch (const sql::Error &e) {
            QVERIFY2(e.message().contains(ini) && e.message().contains("ProgramLogin"),
                     qPrintable(e.message()));
        }
    }
};

NORLO_TEST(TestServerTasks)
#include "tst_servertasks.moc"
