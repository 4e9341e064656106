#include "support/testmain.h"

#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"
#include "platform/sql/sql.h"
#include "support/testengine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Statements with values, as every store runs them, on either engine. The server's are
// prepared once a session and run again with new values: values of every kind arrive as
// written, and a statement outlives neither its session nor a change of its table.
class TestStatements : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    sql::Engine *m_engine = nullptr;
    QSqlDatabase m_db;

    static const QString &insert()
    {
        static const QString statement =
            QStringLiteral("INSERT INTO v (id, t, n, i, d, dt, b) VALUES (?, ?, ?, ?, ?, ?, ?)");
        return statement;
    }

    // Rows 1 .. count: text "r" + id, the first half dated 2024-03-01 and the rest a day later,
    // n the parity of the id and a half.
    void fillRows(int count)
    {
        sql::exec(m_db,
                  sql::translate(m_db, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                       "FROM k WHERE i < ?) INSERT INTO v (id, t, n, d) SELECT "
                                       "i, 'r' || CAST(i AS TEXT), i % 2 + 0.5, CAST(CASE WHEN "
                                       "i <= ? THEN '2024-03-01' ELSE '2024-03-02' END AS "
                                       "{date}) FROM k"),
                  {count, count / 2});
    }

    // Every row left, its columns' texts joined by "|" (dates as yyyy-MM-dd).
    static QStringList texts(QSqlQuery &rows)
    {
        QStringList out;
        while (rows.next()) {
            QStringList cells;
            for (int c = 0; c < rows.record().count(); ++c) {
                const QVariant v = rows.value(c);
                cells.append(v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                                 ? sql::dateTime(v).toString("yyyy-MM-dd")
                                 : v.toString().left(10));
            }
            out.append(cells.join(u'|'));
        }
        return out;
    }

    // The server's sessions of the book that wait in a transaction, as another connection sees.
    static int transactionsLeftOpen(const QSqlDatabase &other)
    {
        return sql::scalar(other, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                  "current_database() AND state = 'idle in transaction'")
            .toInt();
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        auto engine = testengine::make(m_dir->filePath("data"));
        m_engine = engine.get();
        sql::setEngine(std::move(engine));
        m_engine->create("D01");
        m_db = m_engine->open("D01", sql::MainConnection);
        sql::runScript(m_db, "CREATE TABLE v (id INTEGER PRIMARY KEY, t TEXT, n DOUBLE PRECISION, "
                             "i BIGINT, d {date}, dt {datetime}, b {blob})");
    }

    void cleanup()
    {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(sql::MainConnection);
        sql::setEngine(nullptr);
        delete m_dir;
    }

    void valuesOfEveryKindArriveAsWritten_data()
    {
        QTest::addColumn<QVariantList>("values");
        const QDate day(2024, 2, 29);
        const QDateTime moment(QDate(2024, 3, 1), QTime(23, 59, 58));
        QTest::newRow("plain") << QVariantList{"华东", 1.25,   qint64(7),
                                               day,    moment, QByteArray("\x01\x02", 2)};
        QTest::newRow("quotes and backslashes") << QVariantList{
            "O'Brien \\ \"x\" '' --;", -0.5, qint64(-1), day, moment, QByteArray("'\\\0x", 4)};
        QTest::newRow("question marks and dollars") << QVariantList{
            "? $1 :1", 1e15, Q_INT64_C(9007199254740993), day, moment, QByteArray()};
        QTest::newRow("empty and null")
            << QVariantList{"", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    }

    // The same statements run for each row: prepared once, the values new every time.
    void valuesOfEveryKindArriveAsWritten()
    {
        QFETCH(QVariantList, values);
        for (int id = 1; id <= 3; ++id) {
            sql::exec(m_db, insert(), QVariantList{id} + values);
        }
        // Read as a store reads a row and as a list reads its rows (on the server through a
        // cursor, whose statement is bound apart).
        const QString read =
            QStringLiteral("SELECT t, n, i, d, dt, b FROM v WHERE id = ? AND t = ?");
        for (int n = 0; n < 6; ++n) {
            const int id = n % 3 + 1;
            QSqlQuery row = n < 3 ? sql::exec(m_db, read, {id, values.at(0)})
                                  : sql::openRows(m_db, read, {id, values.at(0)});
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toString(), values.at(0).toString());
            QVERIFY(!row.value(0).isNull()); // an empty text is no NULL
            for (int c = 1; c < values.size(); ++c) {
                const QVariant expected = values.at(c);
                const QVariant got = row.value(c);
                QCOMPARE(got.isNull() || (c == 5 && got.toByteArray().isEmpty()),
                         expected.isNull() || (c == 5 && expected.toByteArray().isEmpty()));
                if (expected.isNull()) {
                    continue;
                }
                switch (c) {
                case 1:
                    QCOMPARE(got.toDouble(), expected.toDouble());
                    break;
                case 2:
                    QCOMPARE(got.toLongLong(), expected.toLongLong());
                    break;
                case 3:
                case 4:
                    QCOMPARE(sql::dateTime(got), sql::dateTime(expected));
                    break;
                default:
                    QCOMPARE(got.toByteArray(), expected.toByteArray());
                }
            }
            QVERIFY(!row.next());
        }
        QCOMPARE(sql::scalar(m_db, "SELECT COUNT(*) FROM v WHERE t = ?", {values.at(0)}).toInt(),
                 3);
    }

    // A list of several batches read on demand: every row, in the statement's order, with
    // the values and column names a plain read gives, its dates bound as a document list
    // binds its range.
    void aListReadsEveryRowInOrder()
    {
        fillRows(3500);
        const QString list =
            sql::translate(m_db, "SELECT id, t, d, n FROM v WHERE d >= CAST(? AS {date}) AND "
                                 "d <= CAST(? AS {date}) AND t <> ? ORDER BY id DESC");
        const QVariantList range{QDate(2024, 3, 1), QDate(2024, 3, 2), "r7"};
        QSqlQuery rows = sql::openRows(m_db, list, range);
        QCOMPARE(rows.record().indexOf("t"), 1);
        const QStringList listed = texts(rows);
        QCOMPARE(listed.size(), 3499);
        QCOMPARE(listed.first(), "3500|r3500|2024-03-02|0.5");
        QCOMPARE(listed.last(), "1|r1|2024-03-01|1.5");
        QSqlQuery plain = sql::exec(m_db, list, range);
        QCOMPARE(listed, texts(plain));
    }

    // A list's rows on the server come from a cursor that is planned for its first rows and
    // never compiled: the settings hold while it is read, and not after.
    void aListIsPlannedForItsFirstRows()
    {
        if (!testengine::onServer()) {
            QSKIP("the embedded engine reads its rows as they are asked for");
        }
        QSqlQuery rows = sql::openRows(
            m_db, "SELECT current_setting('jit'), current_setting('cursor_tuple_fraction')");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), QString("off"));
        QCOMPARE(rows.value(1).toDouble(), 0.001);
        QVERIFY(!rows.next());
        QCOMPARE(sql::scalar(m_db, "SELECT current_setting('jit')").toString(), QString("on"));
    }

    // A small answer worked out from many rows (a report's grouped sums) is read whole from
    // one plain statement, which the server plans for all its rows with its parallel workers;
    // a cursor's plan has none. Neither is compiled. Its rows are those of the cursor's read.
    void aSmallAnswerIsReadWholeWithoutACursor()
    {
        if (!testengine::onServer()) {
            QSKIP("cursors are the server's");
        }
        fillRows(3000);
        const QString state =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM pg_cursors), current_setting('jit')");
        QSqlQuery onDemand = sql::openRows(m_db, state);
        QCOMPARE(texts(onDemand), QStringList{"1|off"});
        QSqlQuery whole = sql::openRows(m_db, state, {}, sql::Reading::Whole);
        QCOMPARE(texts(whole), QStringList{"0|off"});
        QCOMPARE(sql::scalar(m_db, "SELECT current_setting('jit')").toString(), QString("on"));
        const QString sums =
            QStringLiteral("SELECT n, COUNT(*), SUM(id) FROM v WHERE d >= ? GROUP BY n ORDER BY n");
        QSqlQuery read = sql::openRows(m_db, sums, {QDate(2024, 3, 1)}, sql::Reading::Whole);
        QSqlQuery cursor = sql::openRows(m_db, sums, {QDate(2024, 3, 1)});
        const QStringList rows = texts(read);
        QCOMPARE(rows, QStringList({"0.5|1500|2251500", "1.5|1500|2250000"}));
        QCOMPARE(texts(cursor), rows);
    }

    // Rows looked up here and there are read without the embedded book's file mapped (each
    // mapped lookup put the pages around it into the program's memory); the reader maps it
    // again for the next list, a report reading a million lines in order.
    void aReadOfLookupsLeavesTheFileUnmappedForItselfAlone()
    {
        if (testengine::onServer()) {
            QSKIP("the file is the embedded engine's");
        }
        for (int round = 0; round < 2; ++round) {
            QSqlQuery lookups = sql::openRows(m_db, "PRAGMA mmap_size", {}, sql::Reading::Lookups);
            QCOMPARE(texts(lookups), QStringList{"0"});
            QSqlQuery report = sql::openRows(m_db, "PRAGMA mmap_size");
            QCOMPARE(texts(report), QStringList{"268435456"});
        }
    }

    // A list leaves no transaction behind: read to its end or dropped half-way it ends its
    // own. It reads on a connection of its own: a save on the program's connection while the
    // list is half read is done and committed at once, without reading the list to its end
    // first, and the list then reads on to its end as it stood when it was opened; inside a
    // save it is read in the save's transaction.
    void aListLeavesNoTransactionOpen()
    {
        fillRows(2500);
        const QString list = QStringLiteral("SELECT id FROM v WHERE id > ? ORDER BY id");
        sql::ScopedConnection other(QStringLiteral("D01"));
        const auto openTransactions = [&other] { return transactionsLeftOpen(other.db()); };
        {
            QSqlQuery rows = sql::openRows(m_db, list, {0});
            QVERIFY(rows.next());
            if (testengine::onServer()) {
                QCOMPARE(openTransactions(), 1);
            }
        }
        if (testengine::onServer()) {
            QCOMPARE(openTransactions(), 0);
        }
        QSqlQuery whole = sql::openRows(m_db, list, {0});
        QCOMPARE(texts(whole).size(), 2500);
        if (testengine::onServer()) {
            QCOMPARE(openTransactions(), 0);
        }

        QSqlQuery rows = sql::openRows(m_db, list, {0});
        for (int n = 0; n < 5; ++n) {
            QVERIFY(rows.next());
        }
        // A second list open at the same time reads on its own as well.
        QSqlQuery second = sql::openRows(m_db, list, {2490});
        QVERIFY(second.next());
        {
            sql::Transaction save(m_db);
            sql::exec(m_db, insert(), {9001, "new", 1, 1, QVariant(), QVariant(), QVariant()});
            save.commit();
        }
        QCOMPARE(sql::scalar(other.db(), "SELECT t FROM v WHERE id = ?", {9001}).toString(), "new");
        int more = 0;
        while (rows.next()) {
            ++more;
        }
        QVERIFY2(!rows.lastError().isValid(), qPrintable(rows.lastError().text()));
        QCOMPARE(more, 2495);
        QCOMPARE(texts(second).size(), 9);
        // The next list sees the save.
        QSqlQuery after = sql::openRows(m_db, list, {2499});
        QCOMPARE(texts(after), QStringList({"2500", "9001"}));

        {
            sql::Transaction save(m_db);
            QSqlQuery inSave = sql::openRows(m_db, list, {2000});
            QCOMPARE(texts(inSave).size(), 501);
            sql::exec(m_db, insert(), {9002, "saved", 1, 1, QVariant(), QVariant(), QVariant()});
            save.commit();
        }
        QCOMPARE(sql::scalar(other.db(), "SELECT t FROM v WHERE id = ?", {9002}).toString(),
                 "saved");
    }

    // The lists a window shows side by side (the alert window's pages) read on the server in
    // one session and what the book held when the first was opened; each reads on to its end
    // whichever is read first, one that cannot be read leaves the others be, and the last read
    // to its end ends the transaction. The embedded engine reads each on its own, as before.
    void listsReadTogetherShareOneSessionAndSnapshot()
    {
        fillRows(1200);
        const QString list = QStringLiteral("SELECT id FROM v WHERE id > ? ORDER BY id");
        sql::ScopedConnection other(QStringLiteral("D01"));
        const auto openTransactions = [&other] { return transactionsLeftOpen(other.db()); };
        std::optional<QSqlQuery> first;
        std::optional<QSqlQuery> second;
        bool firstFinished = false;
        std::optional<sql::PendingRead> pending;
        {
            const sql::ReadingTogether together(m_db);
            first = sql::openRows(m_db, list, {0});
            QVERIFY(first->next());
            QCOMPARE(first->value(0).toInt(), 1);
            pending.emplace(*first, [&firstFinished] { firstFinished = true; });
            sql::exec(other.db(), insert(),
                      {9001, "new", 1, 1, QVariant(), QVariant(), QVariant()});
            QVERIFY_THROWS_EXCEPTION(sql::Error, sql::openRows(m_db, "SELECT no_such FROM v"));
            second = sql::openRows(m_db, list, {1100});
        }
        QVERIFY(!firstFinished);
        if (testengine::onServer()) {
            QCOMPARE(openTransactions(), 1);
        }
        const QStringList secondRows = texts(*second);
        QVERIFY2(!second->lastError().isValid(), qPrintable(second->lastError().text()));
        QCOMPARE(secondRows.size(), testengine::onServer() ? 100 : 101);
        QCOMPARE(secondRows.first(), "1101");
        const QStringList firstRows = texts(*first);
        QVERIFY2(!first->lastError().isValid(), qPrintable(first->lastError().text()));
        QCOMPARE(firstRows.size(), 1199);
        QCOMPARE(firstRows.last(), "1200");
        pending.reset();
        if (testengine::onServer()) {
            QCOMPARE(openTransactions(), 0);
        }
        QSqlQuery after = sql::openRows(m_db, list, {1199});
        QCOMPARE(texts(after), QStringList({"1200", "9001"}));
    }

    // A list read on a book of the embedded engine under a connection, then on a book of the
    // server under the same connection's name (a bench's books, one after the other): the
    // second reads the server's rows, not through the first's reader.
    void aListReadsOnTheEngineOfItsConnection()
    {
        if (!testengine::onServer()) {
            QSKIP("the server's run opens a book of either engine");
        }
        fillRows(3);
        const QString name = QStringLiteral("either_engine");
        // Both books stay, as a bench's do.
        sql::EmbeddedEngine embedded(m_dir->filePath("embedded"));
        embedded.create("E01");
        {
            QSqlDatabase db = embedded.open("E01", name);
            sql::runScript(db, "CREATE TABLE v (id INTEGER PRIMARY KEY); "
                               "INSERT INTO v (id) VALUES (7)");
            QSqlQuery rows = sql::openRows(db, "SELECT id FROM v ORDER BY id");
            QCOMPARE(texts(rows), QStringList{"7"});
        }
        QSqlDatabase::removeDatabase(name);
        {
            QSqlDatabase db = m_engine->open("D01", name);
            QSqlQuery rows = sql::openRows(db, "SELECT id FROM v ORDER BY id");
            QCOMPARE(texts(rows), (QStringList{"1", "2", "3"}));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // The program's connection is opened on the server after a list was read on the embedded
    // engine under the same name (the connection settings changed): its lists read the
    // server's book, not an empty file of the book's name that the embedded reader made.
    void aListReadsTheBookOfTheEngineItsConnectionIsOnNow()
    {
        if (!testengine::onServer()) {
            QSKIP("the name changes engine only when a server is set");
        }
        sql::exec(m_db, insert(), {1, "server", 1, 1, QVariant(), QVariant(), QVariant()});
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(sql::MainConnection);
        QTemporaryDir folder;
        const QString wasIn = QDir::currentPath();
        const auto back = qScopeGuard([&wasIn] { QDir::setCurrent(wasIn); });
        QDir::setCurrent(folder.path()); // where an embedded reader would make its file
        {
            sql::EmbeddedEngine embedded(folder.filePath("data"));
            embedded.create("E01");
            QSqlDatabase main = embedded.open("E01", sql::MainConnection);
            sql::runScript(main, "CREATE TABLE v (id INTEGER PRIMARY KEY, t TEXT)");
            sql::exec(main, "INSERT INTO v VALUES (1, 'embedded')");
            QSqlQuery rows = sql::openRows(main, "SELECT t FROM v");
            QCOMPARE(texts(rows), QStringList{"embedded"});
            main.close();
        }
        QSqlDatabase::removeDatabase(sql::MainConnection);
        m_db = m_engine->open("D01", sql::MainConnection);
        QSqlQuery rows = sql::openRows(m_db, "SELECT t FROM v");
        const QStringList read = texts(rows);
        QVERIFY2(!rows.lastError().isValid(), qPrintable(rows.lastError().text()));
        QCOMPARE(read, QStringList{"server"});
        QVERIFY(!QFile::exists(folder.filePath("D01")));
    }

    // A restore or a new connection setting reopens the connection: a new session, where
    // the statements are prepared again, inside a transaction too.
    void aReopenedConnectionPreparesItsStatementsAgain()
    {
        sql::exec(m_db, insert(), {1, "a", 1, 1, QVariant(), QVariant(), QVariant()});
        QCOMPARE(sql::scalar(m_db, "SELECT t FROM v WHERE id = ?", {1}).toString(), "a");
        m_db = m_engine->open("D01", sql::MainConnection);
        {
            sql::Transaction transaction(m_db);
            sql::exec(m_db, insert(), {2, "b", 2, 2, QVariant(), QVariant(), QVariant()});
            QCOMPARE(sql::scalar(m_db, "SELECT t FROM v WHERE id = ?", {2}).toString(), "b");
            transaction.commit();
        }
        QCOMPARE(sql::scalar(m_db, "SELECT t FROM v WHERE id = ?", {1}).toString(), "a");
    }

    // The server ends the session (a restart): a read sent again on the new session prepares
    // its statement there instead of running the name prepared on the dead one, and so does
    // every statement after it; a change sent when the session ended is refused, not doubled.
    void statementsOfAnEndedSessionArePreparedAgainInTheNext()
    {
        if (!testengine::onServer()) {
            QSKIP("one session of the embedded engine lasts as long as the program");
        }
        sql::exec(m_db, insert(), {1, "a", 1, 1, QVariant(), QVariant(), QVariant()});
        const QString read = QStringLiteral("SELECT t FROM v WHERE id = ?");
        QCOMPARE(sql::scalar(m_db, read, {1}).toString(), "a");

        testengine::endSessions("D01");
        QCOMPARE(sql::scalar(m_db, read, {1}).toString(), "a");
        sql::exec(m_db, insert(), {2, "b", 2, 2, QVariant(), QVariant(), QVariant()});
        QCOMPARE(sql::scalar(m_db, read, {2}).toString(), "b");

        testengine::endSessions("D01");
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(m_db, insert(), {3, "c", 3, 3, QVariant(), QVariant(), QVariant()}));
        sql::exec(m_db, insert(), {3, "c", 3, 3, QVariant(), QVariant(), QVariant()});
        QCOMPARE(sql::scalar(m_db, "SELECT COUNT(*) FROM v WHERE id > ?", {0}).toInt(), 3);
    }

    // A migration changes a table under a statement prepared before: the statement sees
    // the new columns, whether this program changed it or another one did.
    void aChangedTableIsReadWithItsNewColumns()
    {
        sql::exec(m_db, insert(), {1, "a", 1, 1, QVariant(), QVariant(), QVariant()});
        const QString everything = QStringLiteral("SELECT * FROM v WHERE id = ?");
        QCOMPARE(sql::exec(m_db, everything, {1}).record().count(), 7);
        sql::runScript(m_db, "ALTER TABLE v ADD COLUMN x1 TEXT");
        QCOMPARE(sql::exec(m_db, everything, {1}).record().count(), 8);
        if (!testengine::onServer()) {
            // (QSQLite itself does not survive a table changed by another connection under a
            // statement it prepared: one program at a time uses an embedded book.)
            return;
        }
        {
            sql::ScopedConnection other(QStringLiteral("D01"));
            sql::runScript(other.db(), "ALTER TABLE v ADD COLUMN x2 TEXT");
        }
        QCOMPARE(sql::exec(m_db, everything, {1}).record().count(), 9);

        // Inside a save the server can only refuse the stale statement; the save's next
        // attempt finds it prepared afresh.
        {
            sql::ScopedConnection other(QStringLiteral("D01"));
            sql::runScript(other.db(), "ALTER TABLE v ADD COLUMN x3 TEXT");
        }
        for (int attempt = 0;; ++attempt) {
            try {
                sql::Transaction save(m_db);
                QCOMPARE(sql::exec(m_db, everything, {1}).record().count(), 10);
                sql::exec(m_db, "UPDATE v SET x3 = ? WHERE id = ?", {"done", 1});
                save.commit();
                break;
            } catch (const sql::Error &) {
                QCOMPARE(attempt, 0);
            }
        }
        QCOMPARE(sql::scalar(m_db, "SELECT x3 FROM v WHERE id = ?", {1}).toString(), "done");
    }

    // Errors read as before, and a failed statement inside a savepoint leaves the outer
    // transaction going.
    void errorsAndSavepointsBehaveAsBefore()
    {
        try {
            sql::exec(m_db, "SELECT nothing FROM v WHERE id = ?", {1});
            QFAIL("no error");
        } catch (const sql::Error &e) {
            QVERIFY2(e.message().contains("nothing"), qPrintable(e.message()));
        }
        sql::Transaction outer(m_db);
        sql::exec(m_db, insert(), {1, "a", 1, 1, QVariant(), QVariant(), QVariant()});
        try {
            sql::Transaction inner(m_db);
            sql::exec(m_db, insert(), {1, "again", 1, 1, QVariant(), QVariant(), QVariant()});
            QFAIL("a second row of the same id");
        } catch (const sql::Error &) {
        }
        sql::exec(m_db, insert(), {2, "b", 1, 1, QVariant(), QVariant(), QVariant()});
        outer.commit();
        QCOMPARE(sql::scalar(m_db, "SELECT COUNT(*) FROM v WHERE t IN (?, ?)", {"a", "b"}).toInt(),
                 2);
    }
};

NORLO_TEST(TestStatements)
#include "tst_statements.moc"
