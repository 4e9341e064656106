#include "support/testmain.h"

#include "support/bookfixture.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

class TestLocalStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        localstore::createDelivered(f->programFile(localstore::FileName));
    }
    void cleanup() { f.reset(); }

    void theDeliveredStoreReadsAsAFirstRun()
    {
        QVERIFY(localstore::exists());
        QCOMPARE(localstore::firstRunFlag(), QString("0"));
        QCOMPARE(localstore::lastOperator(), QString());
        const auto settings = localstore::connectionSettings();
        QVERIFY(settings.has_value());
        QCOMPARE(settings->server, QString());
        sql::exec(localstore::db(), "INSERT INTO \"0001\" (N1) VALUES ('1')");
        QCOMPARE(localstore::firstRunFlag(), QString("1"));
    }

    void aClearPasswordIsReadAndProtectedWhenWritten()
    {
        sql::exec(localstore::db(), "UPDATE \"0000\" SET SQL_PW = 'clear'");
        QCOMPARE(localstore::connectionSettings()->password, QString("clear"));
        localstore::writeServerSettings("/srv/data", "sa", "secret");
        const auto settings = localstore::connectionSettings();
        QCOMPARE(settings->server, QString("/srv/data"));
        QCOMPARE(settings->password, QString("secret"));
        QVERIFY(protect::isProtected(
            sql::scalar(localstore::db(), "SELECT SQL_PW FROM \"0000\"").toString()));
        // The store keeps that password: no other user of the computer reads it.
        QCOMPARE(int(QFileInfo(localstore::path()).permissions() & 0x0077), 0); // group, others
    }

    // A user who cleared the data folder lost the key: the stored password reads as lost, and
    // the start-up asks for it where a server needs one instead of failing.
    void aPasswordWhoseKeyIsGoneReadsAsLost()
    {
        localstore::writeServerSettings("db.example", "NorloKestrin", "secret");
        protect::setKeyFile(f->path("new/machine.key"));
        const auto settings = localstore::connectionSettings();
        QVERIFY(settings->passwordLost);
        QCOMPARE(settings->password, QString());
        QCOMPARE(settings->user, QString("NorloKestrin"));
    }

    void writesGoToTheFirstRowOrAddOne()
    {
        sql::exec(localstore::db(), "DELETE FROM \"0000\"");
        QVERIFY(!localstore::connectionSettings().has_value());
        localstore::writeConnection("", "D01", "u", "p");
        localstore::writeConnection("", "D02", "u", "p");
        QCOMPARE(sql::scalar(localstore::db(), "SELECT COUNT(*) FROM \"0000\"").toInt(), 1);
        QCOMPARE(localstore::connectionSettings()->database, QString("D02"));

        QVERIFY(localstore::writeLastOperator("001"));
        QCOMPARE(localstore::lastOperator(), QString("001"));
        sql::exec(localstore::db(), "DELETE FROM \"0009\"");
        QVERIFY(!localstore::writeLastOperator("002"));
        QCOMPARE(localstore::lastOperator(), QString());
    }

    // The program reads and writes the user's copy; the program folder's store is the shipped
    // default, copied again when the user's copy is gone, and an error when it is gone too.
    void theUsersCopyComesFromTheShippedStore()
    {
        QVERIFY(localstore::writeLastOperator("001"));
        QCOMPARE(QFileInfo(localstore::path()).path(), f->configFolder());
        {
            sql::ScopedConnection shipped(sql::SqliteFile{localstore::shippedPath(), true});
            QCOMPARE(sql::scalar(shipped.db(), "SELECT user_no FROM \"0009\"").toString(),
                     QString());
        }
        localstore::close();
        QVERIFY(QFile::remove(localstore::path()));
        QCOMPARE(localstore::lastOperator(), QString());

        localstore::close();
        QVERIFY(QFile::remove(localstore::path()));
        QVERIFY(QFile::remove(localstore::shippedPath()));
        QVERIFY(!localstore::exists());
        QVERIFY_THROWS_EXCEPTION(sql::Error, localstore::open());
        QVERIFY(!localstore::exists());
    }
};

NORLO_TEST(TestLocalStore)
#include "tst_localstore.moc"
