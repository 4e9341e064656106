#include "support/testmain.h"

#include "platform/sql/embedded_engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/sql.h"

#include <QTest>

// The server setting picks the engine: empty or a folder the embedded one, a PostgreSQL
// address the server one.
class TestServerSetting : public QObject
{
    Q_OBJECT

private slots:
    void settingsPickTheEngine_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("host"); // empty: the embedded engine
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("admin");
        QTest::newRow("empty") << ""
                               << "" << 0 << "";
        QTest::newRow("folder") << "/srv/norlo/data"
                                << "" << 0 << "";
        QTest::newRow("address") << "postgresql://db1.example.com:5433"
                                 << "db1.example.com" << 5433 << "";
        QTest::newRow("admin role") << " postgres://dba@192.168.1.20/ "
                                    << "192.168.1.20" << 5432 << "dba";
        QTest::newRow("bare host") << "dbserver"
                                   << "dbserver" << 5432 << "";
        QTest::newRow("bare host and port") << "127.0.0.1:6543"
                                            << "127.0.0.1" << 6543 << "";
        QTest::newRow("IPv6") << "postgresql://[::1]:5434"
                              << "::1" << 5434 << "";
    }

    void settingsPickTheEngine()
    {
        QFETCH(QString, setting);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, admin);
        const std::unique_ptr<sql::Engine> engine = sql::makeEngine(setting);
        auto *server = dynamic_cast<sql::PostgresEngine *>(engine.get());
        if (host.isEmpty()) {
            QVERIFY(dynamic_cast<sql::EmbeddedEngine *>(engine.get()));
            QCOMPARE(engine->ownBackupFormat(), sql::BackupFormat::Embedded);
            return;
        }
        QVERIFY(server);
        QCOMPARE(server->server().host, host);
        QCOMPARE(server->server().port, port);
        QCOMPARE(server->server().admin, admin);
        QCOMPARE(engine->ownBackupFormat(), sql::BackupFormat::Server);
    }

    void badSettingsAreRefused()
    {
        // A password never goes into the setting; paths and statements are no host names.
        for (const char *setting : {"postgresql://dba:secret@host", "postgresql://host:99999",
                                    "host;drop", "postgresql://host/db?x=1", "relative/folder"}) {
            QVERIFY_THROWS_EXCEPTION(sql::Error, sql::makeEngine(setting));
        }
    }

    void aServerThatDoesNotAnswerIsNotRunning()
    {
        // Nothing listens on port 1; a remote server is never started from here.
        const auto engine = sql::makeEngine("postgresql://127.0.0.1:1");
        QVERIFY(!engine->isServiceRunning());
        const auto remote = sql::makeEngine("postgresql://192.0.2.1:5432");
        QVERIFY(!remote->startService()); // nothing to wait for
        QVERIFY_THROWS_EXCEPTION(sql::Error, engine->exists("cordel"));
    }

    // Why a server does not answer, as libpq says it, read as the user reads it.
    void aServerThatDoesNotAnswerSaysWhy_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no one listens") << "postgresql://127.0.0.1:1"
                                        << "服务器没有在这个地址和端口上接受连接: 它没有启动, "
                                           "或者地址、端口不对.";
        QTest::newRow("no such name") << "postgresql://no-such-server.invalid"
                                      << "找不到这个名称的服务器: 请检查服务器的名称.";
    }

    void aServerThatDoesNotAnswerSaysWhy()
    {
        QFETCH(QString, setting);
        QFETCH(QString, reason);
        const auto engine = sql::makeEngine(setting);
        QVERIFY(!engine->isServiceRunning());
        QCOMPARE(sql::readableReason(engine->whyNotRunning()), reason);
    }
};

NORLO_TEST(TestServerSetting)
#include "tst_serversetting.moc"
