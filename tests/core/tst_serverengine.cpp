#include "support/testmain.h"

#include "core/admin/operators.h"
#include "core/numbering.h"
#include "core/startup/operatorsignin.h"
#include "platform/install.h"
#include "support/bookfixture.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <memory>

#include <libpq-fe.h>

// What the books do alike on both engines, and what only the server engine does: its login,
// importing books of the embedded engine, ending sessions at a restore.
class TestServerEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

    static int count(const QSqlDatabase &db, const QString &statement)
    {
        return sql::scalar(db, statement).toInt();
    }

    // Every row of a table as text, sorted: dates and times as yyyy-MM-dd HH:mm:ss, bytes in hex.
    static QStringList rowsOf(const QSqlDatabase &db, const QString &table)
    {
        QSqlQuery q = sql::exec(db, "SELECT * FROM " + sql::quoteName(table));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull()) {
                    cells.append("<null>");
                } else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
                           (v.typeId() == QMetaType::QString && sql::dateTime(v).isValid())) {
                    // A date the embedded engine keeps as text ("2024-01-02") is a timestamp
                    // or a date on the server.
                    cells.append(sql::dateTime(v).toString("yyyy-MM-dd HH:mm:ss"));
                } else if (v.typeId() == QMetaType::QByteArray) {
                    cells.append(v.toByteArray().toHex());
                } else {
                    cells.append(v.toString());
                }
            }
            rows.append(cells.join('|'));
        }
        rows.sort();
        return rows;
    }

    static void addSampleRows(const QSqlDatabase &db)
    {
        sql::Transaction t(db);
        sql::exec(db,
                  "INSERT INTO T001_UserInfo (user_id, user_no, user_name, User_Password, "
                  "Upd_User, Upd_Date) VALUES (?, ?, ?, ?, ?, ?)",
                  {4, "Zhao", "赵六", QVariant(), "超级管理员",
                   QDateTime(QDate(2024, 3, 9), QTime(17, 45, 30))});
        sql::exec(db, "UPDATE T001_Company SET Company_Logo = ?, Company_LogoExt = 'png'",
                  {QByteArray("\x89PNG\0\x01\xff", 7)});
        sql::exec(db,
                  "INSERT INTO TFile_Bak (Bak_ID, Bak_DBName, Bak_DBpath, Bak_time, "
                  "Bak_user) VALUES (1, 'Norlo_DB', 'Norlo_DB_20240105093000.bak', ?, ?)",
                  {QDateTime(QDate(2024, 1, 5), QTime(9, 30)), "系统管理员"});
        sql::exec(db, "INSERT INTO T021_QuickPrintB (QP_Report_Lei, QP_Report_FilesPath, "
                      "QP_Report_IsUpdate) VALUES ('EMS', 'Report/ems.grf', 1)");
        t.commit();
    }

private slots:
    void init() { f = std::make_unique<BookFixture>(); }
    void cleanup() { f.reset(); }

    void aSaveThatFailsHalfWayLeavesNothingWritten()
    {
        const QSqlDatabase db = f->openSample();
        const int before = count(db, "SELECT COUNT(*) FROM T001_UserInfo");
        try {
            sql::Transaction save(db);
            const qint64 id = nextId("T001_UserInfo", "user_id");
            sql::exec(db,
                      "INSERT INTO T001_UserInfo (user_id, user_no, user_name) VALUES (?, ?, ?)",
                      {id, "new", "新"});
            sql::exec(db, "INSERT INTO T001_Right (user_id, Menu_id) VALUES (?, 'M_File')", {id});
            // The same account in other letters: the key compares without case.
            sql::exec(db,
                      "INSERT INTO T001_UserInfo (user_id, user_no, user_name) VALUES (?, ?, ?)",
                      {id + 1, "NEW", "新"});
            save.commit();
            QFAIL("the second operator was written");
        } catch (const sql::Error &) {
        }
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_UserInfo"), before);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_Right WHERE user_id = 4"), 0);
        // The connection goes on working after the failed save.
        QCOMPARE(nextId("T001_UserInfo", "user_id"), qint64(4));
    }

    // A table is locked for allocation once in a transaction however often it is allocated
    // from; a savepoint rolled back gives up the locks it took, and the next allocation takes
    // its table again, while a savepoint released hands its locks on.
    void allocationLocksLastAsLongAsTheirTransaction()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine's write transaction holds the whole book");
        }
        const QSqlDatabase db = f->openEmpty();
        const QString database = session().currentDatabase;
        const auto lockedElsewhere = [&database] {
            sql::ScopedConnection other(database);
            try {
                sql::Transaction t(other.db());
                sql::exec(other.db(), "LOCK TABLE T001_Store IN SHARE ROW EXCLUSIVE MODE NOWAIT");
                return false;
            } catch (const sql::Error &) {
                return true;
            }
        };
        sql::Transaction save(db);
        {
            sql::Transaction step(db);
            sql::lockForAllocation(db, "T001_Store");
            QVERIFY(lockedElsewhere());
        } // rolled back, and its lock with it
        QVERIFY(!lockedElsewhere());
        {
            sql::Transaction step(db);
            sql::lockForAllocation(db, "T001_Store");
            step.commit();
        }
        {
            sql::Transaction step(db);
            sql::lockForAllocation(db, "T001_Store"); // held already
        }
        QVERIFY(lockedElsewhere());
        save.commit();
        QVERIFY(!lockedElsewhere());
    }

    // A read is planned for its values at every execution, however often it runs: the
    // server's generic plan after the fifth would read the value of most rows as a rare one.
    // A write transaction's statements keep generic plans, which spare the planning.
    void aReadIsPlannedForItsValuesEveryTime()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine plans every statement for its values");
        }
        const QSqlDatabase db = f->openEmpty();
        // 19,000 rows of one value and 1,000 of values of their own.
        sql::exec(db, "CREATE TABLE plan_probe AS SELECT CASE WHEN g <= 19000 THEN 0 "
                      "ELSE g END AS k FROM generate_series(1, 20000) g");
        sql::exec(db, "CREATE INDEX plan_probe_k ON plan_probe (k)");
        sql::exec(db, "ANALYZE plan_probe");
        const auto plans = [&db](const QString &marker) {
            QSqlQuery q =
                sql::exec(db,
                          "SELECT generic_plans, custom_plans FROM pg_prepared_statements "
                          "WHERE statement LIKE ? AND statement NOT LIKE '%pg_prep%'",
                          {"%" + marker + "%"});
            return q.next() ? QPair<int, int>(q.value(0).toInt(), q.value(1).toInt())
                            : QPair<int, int>(-1, -1);
        };
        const QList<int> values{19001, 19500, 19002, 19999, 19003, 19004, 19005, 0};
        for (const int k : values) {
            sql::scalar(db, "SELECT COUNT(*) AS read_probe FROM plan_probe WHERE k = ?", {k});
        }
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM plan_probe WHERE k = ?", {0}).toInt(),
                 19000);
        QCOMPARE(plans("read_probe"), (QPair<int, int>(0, 8)));

        sql::Transaction save(db);
        for (const int k : values) {
            sql::scalar(db, "SELECT COUNT(*) AS write_probe FROM plan_probe WHERE k = ?", {k});
        }
        const QPair<int, int> written = plans("write_probe");
        QVERIFY2(
            written.first > 0,
            qPrintable(QString("generic %1, custom %2").arg(written.first).arg(written.second)));
        save.commit();
        // The transaction's setting ends with it.
        for (const int k : values) {
            sql::scalar(db, "SELECT COUNT(*) AS after_probe FROM plan_probe WHERE k = ?", {k});
        }
        QCOMPARE(plans("after_probe"), (QPair<int, int>(0, 8)));
    }

    void backupsTheEngineCannotReadGiveAClearMessage()
    {
        f->openSample();
        QFile text(f->path("notes.bak"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a backup");
        text.close();
        const QString damaged =
            QString("备份文件%1已损坏, 或者不是本系统的备份文件, 不能还原.").arg(text.fileName());
        QCOMPARE(restoreDatabase(text.fileName(), "D08", {}, 1, false), damaged);

        // A backup of the other engine's kind.
        QFile other(f->path("other.bak"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(testengine::onServer() ? QByteArray("SQLite format 3\0garbage", 23)
                                           : QByteArray("PGDMP\x01\x0e\0garbage", 15));
        other.close();
        const QString replaced = restoreDatabase(other.fileName(), "Dsample", {}, 1, true);
        const QString imported = restoreDatabase(other.fileName(), "D08", {}, 1, false);
        if (testengine::onServer()) {
            // A damaged embedded file: one message, whether restored over a book or imported.
            const QString sentence =
                QString("备份文件%1已损坏, 或者不是本系统的备份文件, 不能还原.")
                    .arg(other.fileName());
            QCOMPARE(replaced.section(u'\n', 0, 0), sentence);
            QCOMPARE(imported.section(u'\n', 0, 0), sentence);
        } else {
            QVERIFY2(replaced.contains("数据库服务器"), qPrintable(replaced));
            QVERIFY(!imported.isEmpty());
        }
        QVERIFY(!sql::engine().exists("D08"));
        QCOMPARE(count(sql::mainConnection(), "SELECT COUNT(*) FROM T001_UserInfo"), 3);
    }

    void anEmbeddedBookImportedIntoTheServerListsTheSameRows()
    {
        if (!testengine::onServer()) {
            QSKIP("the server engine's import");
        }
        // A book made on the embedded engine of another computer, and its backup.
        const QString file = f->path("Norlo_DB_20240309174530.bak");
        QStringList tables;
        QMap<QString, QStringList> embeddedRows;
        QStringList embeddedRights;
        {
            sql::EmbeddedEngine embedded(f->path("embedded"));
            embedded.restore(f->programFile(book::SampleBookTemplate), "D01", {}, false);
            sql::ScopedConnection book("D01", embedded);
            book::migrate(book.db(), book::Schema::Book);
            addSampleRows(book.db());
            for (const QString &table : book.db().tables()) {
                tables.append(table);
                embeddedRows[table.toLower()] = rowsOf(book.db(), table);
            }
            QSqlQuery rights = sql::callProcedure(book.db(), "P001_UserRights", {2});
            while (rights.next()) {
                embeddedRights.append(rights.value("Menu_Key").toString() + '=' +
                                      rights.value("right_str").toString());
            }
            embedded.backup("D01", file);
        }
        QCOMPARE(restoreDatabase(file, "D01", {}, 1, false), QString());
        QCOMPARE(restoreDatabase(file, "d01", {}, 1, false), QString("数据库已经存在!"));
        {
            // Names compare without case, as on the embedded engine.
            sql::ScopedConnection lower("d01");
            QCOMPARE(lower.db().databaseName(), QString("D01"));
        }
        session().currentDatabase = "D01";
        const QSqlDatabase db = book::openBook("D01");
        QVERIFY(tables.size() >= 6);
        for (const QString &table : std::as_const(tables)) {
            if (table.compare("TSchema_Version", Qt::CaseInsensitive) == 0) {
                // One row per script, as the embedded book has them (their times differ).
                QCOMPARE(count(db, "SELECT COUNT(*) FROM TSchema_Version"),
                         int(embeddedRows.value(table.toLower()).size()));
                continue;
            }
            if (table.compare("TBook_Identity", Qt::CaseInsensitive) == 0) {
                // An imported book is a book of its own: its backups are not the source's.
                QCOMPARE(count(db, "SELECT COUNT(*) FROM TBook_Identity"), 1);
                continue;
            }
            QCOMPARE(rowsOf(db, table), embeddedRows.value(table.toLower()));
        }
        QStringList rights;
        QSqlQuery listed = sql::callProcedure(db, "P001_UserRights", {2});
        while (listed.next()) {
            rights.append(listed.value("Menu_Key").toString() + '=' +
                          listed.value("right_str").toString());
        }
        QCOMPARE(rights, embeddedRights);
        // The server numbers on after the imported rows (the shipped style and EMS).
        sql::exec(db, "INSERT INTO T021_QuickPrintB (QP_Report_Lei) VALUES ('SF')");
        QCOMPARE(count(db, "SELECT MAX(QP_Report_ID) FROM T021_QuickPrintB"), 3);
        // Keys compare without case on the server too.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_UserInfo WHERE user_no = 'ZHAO'"), 1);
    }

    void theProgramsLoginMayCreateBooksAndIsNoSuperuser()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine has no logins");
        }
        localstore::createDelivered(f->programFile(localstore::FileName));
        ensureProgramLogin();
        auto &server = dynamic_cast<sql::PostgresEngine &>(sql::engine());
        {
            QSqlDatabase admin = server.openAsAdmin("postgres", "admin_check");
            QSqlQuery role = sql::exec(admin,
                                       "SELECT rolcanlogin, rolcreatedb, rolsuper, rolcreaterole "
                                       "FROM pg_roles WHERE rolname = ?",
                                       {programLogin()});
            QVERIFY(role.next());
            QCOMPARE(role.value(0).toBool(), true);
            QCOMPARE(role.value(1).toBool(), true);
            QCOMPARE(role.value(2).toBool(), false);
            QCOMPARE(role.value(3).toBool(), false);
        }
        QSqlDatabase::removeDatabase("admin_check");
        // The stored login and password open the server and make a book from the template.
        const auto stored = localstore::connectionSettings();
        server.setLogin(stored->user, stored->password);
        QCOMPARE(restoreDatabase(f->programFile(book::EmptyBookTemplate), "D05", {}, 1, false),
                 QString());
        {
            sql::ScopedConnection d05("D05");
            QVERIFY(count(d05.db(), "SELECT COUNT(*) FROM T001_MENU") > 100);
        }
        server.setLogin(stored->user, "wrong");
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::ScopedConnection("D05"));
        server.setLogin(testengine::Login, testengine::Login);
    }

    void aRestoreEndsTheOtherSessionsOnTheBook()
    {
        if (!testengine::onServer()) {
            QSKIP("sessions of other computers are the server's");
        }
        const QSqlDatabase main = f->openSample();
        f->openBook("Dother", book::EmptyBookTemplate);
        session().currentDatabase = "Dsample";
        book::openBook("Dsample");
        const QString file = f->path("Norlo_DB_20240105093000.bak");
        QCOMPARE(backupDatabase(file, "Dsample", false), QString());
        sql::exec(main, "DELETE FROM T001_UserInfo WHERE user_id = 3");

        // An operator of another computer on the same book, and one on another book.
        const auto &server = dynamic_cast<sql::PostgresEngine &>(sql::engine()).server();
        auto otherComputer = [&](const char *database) {
            const QByteArray info = QString("host=%1 port=%2 dbname=%3 user=%4 password=%4")
                                        .arg(server.host)
                                        .arg(server.port)
                                        .arg(database, testengine::Login)
                                        .toUtf8();
            return std::unique_ptr<PGconn, void (*)(PGconn *)>(PQconnectdb(info.constData()),
                                                               PQfinish);
        };
        auto answers = [](PGconn *conn) {
            PGresult *r = PQexec(conn, "SELECT COUNT(*) FROM T001_UserInfo");
            const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
            return ok;
        };
        const auto colleague = otherComputer("Dsample");
        const auto elsewhere = otherComputer("Dother");
        QVERIFY(answers(colleague.get()));
        sql::ScopedConnection ownSecond("Dsample");

        // A dump that cannot be restored leaves the book and its sessions as they were.
        QFile broken(f->path("broken.bak"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("PGDMP\x01\x0e\0 torn off");
        broken.close();
        QVERIFY(!restoreDatabase(broken.fileName(), "Dsample", {}, 1, true).isEmpty());
        QVERIFY(answers(colleague.get()));
        QCOMPARE(count(main, "SELECT COUNT(*) FROM T001_UserInfo"), 2);

        QCOMPARE(restoreDatabase(file, "Dsample", {}, 1, true), QString());
        QVERIFY(!answers(colleague.get()));
        QVERIFY(answers(elsewhere.get()));
        // This process's connections to the book were reopened and read the restored book.
        QCOMPARE(count(sql::mainConnection(), "SELECT COUNT(*) FROM T001_UserInfo"), 3);
        QCOMPARE(count(ownSecond.db(), "SELECT COUNT(*) FROM T001_UserInfo"), 3);
        QCOMPARE(sql::engine().databases(), QStringList({"Dother", "Dsample"}));
    }

    // The server ended this program's sessions: it restarted, or another computer restored the
    // book. The next statement opens the connection again: a read is read again, a save made;
    // a book restored meanwhile is told in Chinese once (nothing saved), and work goes on in the
    // restored book. A sign-in, as after a log-out, opens the restored book without a word.
    void aFixturesBookIsWhatARestoreGives()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine's fixtures restore every book");
        }
        f->openSample();
        f->openBook("Dcopy", book::SampleBookTemplate);
        QCOMPARE(restoreDatabase(f->programFile(book::SampleBookTemplate), "Dreal", {}, 1, false),
                 QString());

        // The database itself, then what is in it.
        auto *server = dynamic_cast<sql::PostgresEngine *>(&sql::engine());
        auto describe = [&](const QString &database) {
            QStringList lines;
            const QString name = "norlo_test_describe";
            {
                QSqlDatabase admin = server->openAsAdmin("postgres", name);
                QSqlQuery q = sql::exec(
                    admin,
                    "SELECT pg_get_userbyid(datdba), pg_encoding_to_char(encoding), datcollate, "
                    "datctype, coalesce(datacl::text, '<none>'), datistemplate, datallowconn, "
                    "coalesce(shobj_description(oid, 'pg_database'), '<none>') FROM pg_database "
                    "WHERE datname = ?",
                    {database});
                QStringList cells;
                const bool found = q.next();
                for (int i = 0; found && i < 8; ++i) {
                    cells.append(q.value(i).toString());
                }
                lines.append(cells.join('|'));
            }
            QSqlDatabase::removeDatabase(name);
            const sql::ScopedConnection book(database);
            const QStringList catalog = {
                "SELECT c.relname || '|' || c.relkind::text || '|' || pg_get_userbyid(c.relowner) "
                "|| "
                "'|' || coalesce(c.relacl::text, '') FROM pg_class c JOIN pg_namespace n ON "
                "n.oid = c.relnamespace WHERE n.nspname = 'public'",
                "SELECT p.proname || '|' || pg_get_userbyid(p.proowner) || '|' || "
                "md5(pg_get_functiondef(p.oid)) FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                "p.pronamespace WHERE n.nspname = 'public' AND p.prokind IN ('f', 'p')",
                "SELECT viewname || '|' || md5(definition) FROM pg_views WHERE schemaname = "
                "'public'",
                "SELECT table_name || '|' || column_name || '|' || data_type || '|' || "
                "coalesce(column_default, '') FROM information_schema.columns WHERE "
                "table_schema = 'public'",
                "SELECT sequencename || '|' || coalesce(last_value::text, '') FROM pg_sequences",
                "SELECT extname || '|' || extversion FROM pg_extension",
                "SELECT tgname || '|' || tgrelid::regclass::text FROM pg_trigger WHERE NOT "
                "tgisinternal",
                "SELECT nspname || '|' || pg_get_userbyid(nspowner) || '|' || "
                "coalesce(nspacl::text, '') FROM pg_namespace WHERE nspname NOT LIKE 'pg_%temp_%'"};
            // A session's temporary schema stays behind under a number of the server's own
            // choosing; it holds nothing of the book.
            for (const QString &statement : catalog) {
                QSqlQuery q = sql::exec(book.db(), statement);
                QStringList rows;
                while (q.next()) {
                    rows.append(q.value(0).toString());
                }
                rows.sort();
                lines += rows;
            }
            // The identity is each book's own, and the scripts' times are those of the run
            // that made the book.
            for (QString table : book.db().tables()) {
                if (table.compare("TBook_Identity", Qt::CaseInsensitive) == 0) {
                    continue;
                }
                lines.append(table);
                if (table.compare("TSchema_Version", Qt::CaseInsensitive) == 0) {
                    QSqlQuery q = sql::exec(book.db(), "SELECT Version, Kind, Script FROM "
                                                       "TSchema_Version ORDER BY Version");
                    while (q.next()) {
                        lines.append(q.value(0).toString() + '|' + q.value(1).toString() + '|' +
                                     q.value(2).toString());
                    }
                } else {
                    lines += rowsOf(book.db(), table);
                }
            }
            return lines;
        };
        const QStringList copied = describe("Dcopy");
        const QStringList restored = describe("Dreal");
        QVERIFY(copied.size() > 1000);
        QCOMPARE(copied, restored);

        // Each book is one of its own: a backup of one is not restored over another.
        QSet<QString> identities;
        for (const char *database : {"Dsample", "Dcopy", "Dreal"}) {
            const sql::ScopedConnection book(database);
            identities.insert(book::bookIdentity(book.db()));
        }
        QCOMPARE(identities.size(), 3);
        QVERIFY(!identities.contains(QString()));

        // The kept restore is no book of the server's.
        QCOMPARE(sql::engine().databases(), QStringList({"Dcopy", "Dreal", "Dsample"}));
        sql::engine().recoverUnlisted([](const QString &) { return false; });
        QCOMPARE(sql::engine().databases(), QStringList({"Dcopy", "Dreal", "Dsample"}));

        // A book made by another login is that login's, as its restore makes it.
        localstore::createDelivered(f->programFile(localstore::FileName));
        ensureProgramLogin();
        const auto stored = localstore::connectionSettings();
        server->setLogin(stored->user, stored->password);
        f->openBook("Dother", book::SampleBookTemplate);
        server->setLogin(testengine::Login, testengine::Login);
        const QString name = "norlo_test_owner";
        {
            QSqlDatabase admin = server->openAsAdmin("postgres", name);
            QCOMPARE(sql::scalar(admin,
                                 "SELECT string_agg(DISTINCT pg_get_userbyid(datdba), ',') FROM "
                                 "pg_database WHERE datname = 'Dother'")
                         .toString(),
                     programLogin());
        }
        QSqlDatabase::removeDatabase(name);
    }

    void aSessionTheServerEndedIsOpenedAgain()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine's files have no sessions to end");
        }
        const QSqlDatabase main = f->openSample();
        const auto save = [&](const QString &account) {
            operators::Operator op;
            op.account = account;
            op.name = account;
            return operators::add(main, op, QString()).has_value();
        };
        testengine::endSessions("Dsample");
        QCOMPARE(count(main, "SELECT COUNT(*) FROM T001_UserInfo"), 3);
        testengine::endSessions("Dsample");
        QVERIFY(save("after_restart"));
        QCOMPARE(count(main, "SELECT COUNT(*) FROM T001_UserInfo"), 4);

        // Restored by another computer: every save is refused until the program signs in again,
        // saying what happened and no more; the first meets the session the restore ended.
        testengine::replaceAsAnotherComputer("Dsample");
        for (const char *account : {"lost", "lost_again"}) {
            try {
                save(account);
                QFAIL("saved into a book that was restored meanwhile");
            } catch (const sql::Error &e) {
                QCOMPARE(e.kind(), sql::Error::Kind::Replaced);
                QCOMPARE(e.message(),
                         QString("套帐已被其他电脑还原, 这次操作没有进行. 窗口中的数据已经过时: "
                                 "请注销后重新登录, 再继续工作."));
            }
        }
        QCOMPARE(count(main, "SELECT COUNT(*) FROM T001_UserInfo WHERE user_no LIKE 'lost%'"), 0);
        QCOMPARE(signin::signIn("admin", "admin"), signin::Result::SignedIn);
        QVERIFY(save("in_the_restored_book"));

        testengine::replaceAsAnotherComputer("Dsample");
        QCOMPARE(signin::signIn("admin", "admin"), signin::Result::SignedIn);
        QCOMPARE(count(main, "SELECT COUNT(*) FROM T001_UserInfo"), 5);
    }
};

NORLO_TEST(TestServerEngine)
#include "tst_serverengine.moc"
