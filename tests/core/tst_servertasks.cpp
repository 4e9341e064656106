#include "support/testmain.h"

#include "support/bookfixture.h"

#include <QTest>

#include <memory>

class TestServerTasks : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

    static int count(const QSqlDatabase &db, const QString &statement)
    {
        return sql::scalar(db, statement).toInt();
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

    void theProgramLoginIsStoredProtected()
    {
        localstore::createDelivered(f->programFile(localstore::FileName));
        ensureProgramLogin();
        const auto settings = localstore::connectionSettings();
        QVERIFY(settings.has_value());
        QCOMPARE(settings->user, QString("NorloKestrin"));
        QCOMPARE(settings->password, QString("R7T4Z9"));
        const QString stored =
            sql::scalar(localstore::db(), "SELECT SQL_PW FROM \"0000\"").toString();
        QVERIFY(protect::isProtected(stored));
        QVERIFY(!stored.contains("R7T4Z9"));

        // A store whose 0000 has no row takes the start-up's error road.
        sql::exec(localstore::db(), "DELETE FROM \"0000\"");
        if (testengine::onServer()) {
            // A login the server has already is neither created nor stored.
            ensureProgramLogin();
            testengine::dropRole("NorloKestrin");
        }
        QVERIFY_THROWS_EXCEPTION(sql::Error, ensureProgramLogin());
    }
};

NORLO_TEST(TestServerTasks)
#include "tst_servertasks.moc"
