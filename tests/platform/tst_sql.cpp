#include "support/testmain.h"

#include "platform/sql/embedded_engine.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <unistd.h>

class TestSql : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    sql::EmbeddedEngine *m_engine = nullptr;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // A database with table T (id integer key, name text) holding the given names.
    void makeDatabase(const QString &name, const QStringList &rows)
    {
        m_engine->create(name);
        sql::ScopedConnection conn(name);
        sql::runScript(conn.db(), "CREATE TABLE T (id INTEGER NOT NULL PRIMARY KEY, "
                                  "name {ci_text} NOT NULL UNIQUE)");
        for (int i = 0; i < rows.size(); ++i) {
            sql::exec(conn.db(), "INSERT INTO T (id, name) VALUES (?, ?)", {i + 1, rows[i]});
        }
    }

    QStringList names(const QSqlDatabase &db)
    {
        QStringList out;
        QSqlQuery q = sql::exec(db, "SELECT name FROM T ORDER BY id");
        while (q.next()) {
            out.append(q.value(0).toString());
        }
        return out;
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        auto engine = std::make_unique<sql::EmbeddedEngine>(path("data"));
        m_engine = engine.get();
        sql::setEngine(std::move(engine));
    }

    void cleanup()
    {
        sql::setEngine(nullptr);
        delete m_dir;
    }

    void databasesResolveByNameWithoutCase()
    {
        QVERIFY(m_engine->isServiceRunning());
        QVERIFY(!m_engine->exists("D01"));
        makeDatabase("D01", {"a"});
        QVERIFY(m_engine->exists("d01"));
        QCOMPARE(m_engine->databases(), QStringList{"D01"});
        QVERIFY_THROWS_EXCEPTION(sql::Error, m_engine->create("d01"));
        QVERIFY_THROWS_EXCEPTION(sql::Error, m_engine->create("bad;name"));
        // Opening a name the server does not hold fails instead of making an empty file.
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::ScopedConnection("D02"));
        QVERIFY(!QFile::exists(path("data/D02.db")));

        m_engine->drop("D01");
        QVERIFY(!m_engine->exists("D01"));
        QVERIFY(!QFile::exists(path("data/D01.db")));
        QVERIFY(m_engine->databases().isEmpty());
    }

    // The start-up does not wait for a data folder that will never work: the first task says
    // what is wrong, in Chinese, with the system's reason after it.
    void anUnusableDataFolderIsSaidAtOnce()
    {
        const auto refused = [](const QString &folder) {
            sql::EmbeddedEngine engine(folder);
            if (!engine.isServiceRunning()) {
                return QString("not running");
            }
            try {
                engine.databases();
            } catch (const sql::Error &e) {
                return e.kind() == sql::Error::Kind::ReadOnly ? e.message()
                                                              : e.message() + " (kind)";
            }
            return QString("usable");
        };
        QFile blocker(path("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString message = refused(path("file/data"));
        QVERIFY2(message.startsWith("数据文件夹" + path("file/data") + "不能写入"),
                 qPrintable(message));
        QVERIFY2(message.contains('\n'), qPrintable(message)); // the system's reason after it

        // A folder this user may read but not write (root writes anywhere: a user without
        // rights stands in for the one being tested).
        QVERIFY(QDir().mkpath(path("readonly/data")));
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther);
        QFile::setPermissions(path("readonly"), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther);
        QFile::setPermissions(path("readonly/data"), QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther);
        const bool root = ::geteuid() == 0;
        if (root) {
            QCOMPARE(::seteuid(65534), 0);
        }
        message = refused(path("readonly/data"));
        if (root) {
            QCOMPARE(::seteuid(0), 0);
        }
        QFile::setPermissions(path("readonly/data"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(message.startsWith("数据文件夹" + path("readonly/data") + "不能写入"),
                 qPrintable(message));
    }

    void valuesAreBoundAsTheEngineStoresThem()
    {
        m_engine->create("D01");
        sql::ScopedConnection conn("D01");
        const QSqlDatabase &db = conn.db();
        sql::exec(db, "CREATE TABLE V (d TEXT, t TEXT, s TEXT, n TEXT)");
        sql::exec(db, "INSERT INTO V VALUES (?, ?, ?, ?)",
                  {QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), QString(),
                   QVariant()});
        QSqlQuery q = sql::exec(db, "SELECT d, t, s, n IS NULL FROM V");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("2024-03-05"));
        QCOMPARE(q.value(1).toString(), QString("2024-03-05 07:08:09"));
        QCOMPARE(q.value(2).toString(), QString(""));
        QVERIFY(!q.value(2).isNull());
        QCOMPARE(q.value(3).toInt(), 1);
        // A typed value stays a value: no quote of it reaches the statement.
        sql::exec(db, "INSERT INTO V (s) VALUES (?)", {"x'); DROP TABLE V; --"});
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM V").toInt(), 2);
        QCOMPARE(sql::scalar(db, "SELECT s FROM V WHERE d IS NULL"),
                 QVariant("x'); DROP TABLE V; --"));
        QVERIFY(sql::scalar(db, "SELECT s FROM V WHERE 1 = 0").isNull());
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::exec(db, "SELECT nothing FROM V"));
    }

    void namesAreCheckedBeforeTheyAreQuoted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("code") << "D01" << true;
        QTest::newRow("underscore") << "Dnorlo_Sample" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "D 1" << false;
        QTest::newRow("quote") << "D\"x" << false;
        QTest::newRow("statement") << "D1;DROP" << false;
        QTest::newRow("path") << "../D1" << false;
    }

    void namesAreCheckedBeforeTheyAreQuoted()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(sql::isValidDatabaseName(name), valid);
        if (valid) {
            QCOMPARE(sql::quoteName(name), '"' + name.toLower() + '"');
        } else {
            QVERIFY_THROWS_EXCEPTION(sql::Error, sql::quoteName(name));
        }
    }

    void scriptsSplitOutsideQuotesAndComments()
    {
        const QStringList parts =
            sql::splitStatements("-- a comment; not a statement\n"
                                 "INSERT INTO T VALUES ('a;b', \"c;d\");\n"
                                 "/* block; */ SELECT 'it''s;';\n  ;  -- trailing\n");
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts[0].endsWith("INSERT INTO T VALUES ('a;b', \"c;d\")"));
        QVERIFY(parts[1].endsWith("SELECT 'it''s;'"));
    }

    // An apostrophe in a comment must not turn the rest into a string, where the driver would
    // then take the ':' of a literal for a placeholder of its own.
    void commentsDoNotReachTheDriver()
    {
        m_engine->create("D01");
        sql::ScopedConnection conn("D01");
        sql::runScript(conn.db(), "CREATE TABLE N (t TEXT);\n"
                                  "-- the supplier's note, at 10:30\n"
                                  "INSERT INTO N VALUES ('at 10:30'); /* it's */\n"
                                  "INSERT INTO N /* a:b */ VALUES ('x--y');");
        QSqlQuery rows = sql::exec(conn.db(), "SELECT t FROM N ORDER BY t");
        QStringList texts;
        while (rows.next()) {
            texts.append(rows.value(0).toString());
        }
        QCOMPARE(texts, QStringList({"at 10:30", "x--y"}));
    }

    void tokensBecomeTheEnginesTypes()
    {
        m_engine->create("D01");
        sql::ScopedConnection conn("D01");
        QCOMPARE(sql::translate(conn.db(), "a {ci_text}, b {datetime}"),
                 QString("a TEXT COLLATE NOCASE, b TEXT"));
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::translate(conn.db(), "a {nocase_text}"));
    }

    void transactionsCommitRollBackAndNest()
    {
        makeDatabase("D01", {});
        sql::ScopedConnection conn("D01");
        const QSqlDatabase &db = conn.db();
        {
            sql::Transaction t(db);
            sql::exec(db, "INSERT INTO T VALUES (1, 'kept')");
            {
                sql::Transaction inner(db);
                sql::exec(db, "INSERT INTO T VALUES (2, 'undone')");
            } // not committed: only the inner work is undone
            QVERIFY(sql::inTransaction(db));
            {
                sql::Transaction inner(db);
                sql::exec(db, "INSERT INTO T VALUES (3, 'nested')");
                inner.commit();
            }
            t.commit();
        }
        QVERIFY(!sql::inTransaction(db));
        {
            sql::Transaction t(db);
            sql::exec(db, "INSERT INTO T VALUES (4, 'lost')");
        }
        QCOMPARE(names(db), (QStringList{"kept", "nested"}));
        // A failing statement leaves the transaction to its destructor, which rolls back.
        try {
            sql::Transaction t(db);
            sql::exec(db, "INSERT INTO T VALUES (5, 'first')");
            sql::exec(db, "INSERT INTO T VALUES (6, 'KEPT')"); // unique without case
            t.commit();
            QFAIL("the duplicate was written");
        } catch (const sql::Error &) {
        }
        QCOMPARE(names(db), (QStringList{"kept", "nested"}));
    }

    void writersWaitForEachOther()
    {
        makeDatabase("D01", {});
        std::atomic<int> failures{0};
        auto writer = [&](int base) {
            try {
                sql::ScopedConnection conn("D01");
                for (int i = 0; i < 40; ++i) {
                    sql::Transaction t(conn.db());
                    const int next =
                        sql::scalar(conn.db(), "SELECT COALESCE(MAX(id), 0) + 1 FROM T").toInt();
                    sql::exec(conn.db(), "INSERT INTO T VALUES (?, ?)",
                              {next, QString("w%1-%2").arg(base).arg(i)});
                    t.commit();
                }
            } catch (const sql::Error &) {
                ++failures;
            }
        };
        std::thread a(writer, 1), b(writer, 2);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        sql::ScopedConnection conn("D01");
        QCOMPARE(sql::scalar(conn.db(), "SELECT COUNT(*) FROM T").toInt(), 80);
    }

    void backupAndRestoreByName()
    {
        makeDatabase("D01", {"a", "b"});
        m_engine->backup("D01", path("D01.bak"));
        QVERIFY(QFile::exists(path("D01.bak")));
        QVERIFY(!QFile::exists(path("D01.bak.part")));

        // A new database from the backup, its file named after it in the chosen folder.
        m_engine->restore(path("D01.bak"), "D02", path("books"), false);
        QVERIFY(QFile::exists(path("books/D02.db")));
        QCOMPARE(m_engine->fileOf("D02"), path("books/D02.db"));
        {
            sql::ScopedConnection conn("D02");
            QCOMPARE(names(conn.db()), (QStringList{"a", "b"}));
        }
        QVERIFY_THROWS_EXCEPTION(sql::Error, m_engine->restore(path("D01.bak"), "d02", {}, false));
    }

    void restoreOverALiveDatabaseReopensItsConnections()
    {
        makeDatabase("D01", {"a"});
        m_engine->backup("D01", path("D01.bak"));
        sql::ScopedConnection live("D01");
        sql::exec(live.db(), "INSERT INTO T VALUES (2, 'after the backup')");
        QSqlQuery reading = sql::exec(live.db(), "SELECT name FROM T");
        QVERIFY(reading.next());
        reading.finish();

        m_engine->restore(path("D01.bak"), "D01", {}, true);
        QVERIFY(live.db().isOpen());
        QCOMPARE(names(live.db()), QStringList{"a"});
        sql::exec(live.db(), "INSERT INTO T VALUES (2, 'written again')");
        QCOMPARE(names(live.db()), (QStringList{"a", "written again"}));
    }

    void aFileThatIsNoBackupRestoresNothing()
    {
        QFile junk(path("junk.bak"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(sql::Error, m_engine->restore(path("junk.bak"), "D05", {}, false));
        QVERIFY_THROWS_EXCEPTION(sql::Error,
                                 m_engine->restore(path("missing.bak"), "D05", {}, false));
        QVERIFY(!m_engine->exists("D05"));
        QVERIFY(!QFile::exists(path("data/D05.db")));
    }

    // The server's refusals of a login and ends of a session, with a code or (libpq while
    // connecting) without one, have their kind, so the windows word them in Chinese.
    void serverFailuresHaveTheirKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const auto row = [](const char *name, const char *code, const char *text,
                            sql::Error::Kind kind) {
            QTest::newRow(name) << QString(code) << QString(text) << int(kind);
        };
        row("wrong password", "28P01", "password authentication failed for user \"a\"",
            sql::Error::Kind::LoginRefused);
        row("no password", "",
            "connection to server at \"127.0.0.1\", port 5432 failed: fe_sendauth: no password "
            "supplied",
            sql::Error::Kind::LoginRefused);
        row("no such login", "", "FATAL:  role \"NorloKestrin\" does not exist",
            sql::Error::Kind::LoginRefused);
        row("session ended", "57P01", "terminating connection due to administrator command",
            sql::Error::Kind::ConnectionLost);
        row("server gone", "", "server closed the connection unexpectedly",
            sql::Error::Kind::ConnectionLost);
        row("no such database", "", "FATAL:  database \"Dx\" does not exist",
            sql::Error::Kind::Other);
    }
    void serverFailuresHaveTheirKind()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, kind);
        const sql::Error error(QSqlError(QString(), text, QSqlError::ConnectionError, code));
        QCOMPARE(int(error.kind()), kind);
        if (error.kind() != sql::Error::Kind::Other) {
            QVERIFY2(error.message().at(0).unicode() > 0x2e80, qPrintable(error.message()));
            QVERIFY(error.message().endsWith(error.original()));
        }
    }
};

NORLO_TEST(TestSql)
#include "tst_sql.moc"
