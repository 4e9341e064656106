#include "support/testmain.h"

#include "book/book.h"
#include "platform/sql/engine.h"
#include "support/testengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

#include <sys/stat.h>

// Creating, importing and restoring books on both engines when a task is stopped half-way (a
// killed program), when the file is no backup of that book, or when it is damaged.
class TestEngineTasks : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString data() const { return path("data"); }
    static QString programFile(const char *name)
    {
        return QDir(QStringLiteral(NORLO_PROGRAM_DIR)).filePath(QLatin1String(name));
    }

    // The accounts of the book's operators, in order.
    static QStringList operatorsOf(const QString &database)
    {
        sql::ScopedConnection book(database);
        QSqlQuery q = sql::exec(book.db(), "SELECT user_no FROM T001_UserInfo ORDER BY user_id");
        QStringList accounts;
        while (q.next()) {
            accounts.append(q.value(0).toString());
        }
        return accounts;
    }
    static void addOperator(const QString &database, int id, const QString &account)
    {
        sql::ScopedConnection book(database);
        sql::exec(book.db(),
                  "INSERT INTO T001_UserInfo (user_id, user_no, user_name) VALUES (?, ?, ?)",
                  {id, account, account});
    }

    // A book holding operator "before", its backup, and then operator "after" too.
    QString bookWithBackup(const QString &database)
    {
        book::restoreBackup(sql::engine(), programFile(book::EmptyBookTemplate), database, {},
                            false);
        addOperator(database, 1, "before");
        const QString file = path(database + ".bak");
        book::backupDatabase(sql::engine(), database, file, true);
        addOperator(database, 2, "after");
        return file;
    }

    // Stops the next task at the step, as if the program were killed there; then starts the
    // program again.
    QStringList stepsOf(const std::function<void()> &task)
    {
        QStringList steps;
        sql::setStepHook([&](const QString &step) { steps.append(step); });
        task();
        sql::setStepHook({});
        return steps;
    }
    void interruptAt(const QString &stop, const std::function<void()> &task)
    {
        sql::setStepHook([&](const QString &step) {
            if (step == stop) {
                throw sql::Interrupted{step};
            }
        });
        try {
            task();
            QFAIL(qPrintable("the task did not reach " + stop));
        } catch (const sql::Interrupted &) {
        }
        sql::setStepHook({});
        sql::setEngine(testengine::restart(data()));
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        sql::setEngine(testengine::make(data()));
    }

    void cleanup()
    {
        sql::setStepHook({});
        sql::setEngine(nullptr);
        delete m_dir;
    }

    // The book is never lost: before the swap the next start finds the book as it was, after it
    // the restored one, and nothing of the work is left.
    void aRestoreStoppedAtAnyStepLeavesTheBookWhole()
    {
        const QString file = bookWithBackup("D01");
        const auto restore = [&] { book::restoreBackup(sql::engine(), file, "D01", {}, true); };
        const QStringList steps = stepsOf(restore);
        QVERIFY2(steps.contains("checked") && steps.contains("swapped"),
                 qPrintable(steps.join(',')));
        QCOMPARE(operatorsOf("D01"), QStringList{"before"});
        for (const QString &step : steps) {
            addOperator("D01", 2, "after");
            interruptAt(step, restore);
            const bool swapped = steps.indexOf(step) >= steps.indexOf("checked") + 1;
            QVERIFY2(sql::engine().databases().contains("D01"), qPrintable(step));
            QCOMPARE(operatorsOf("D01"),
                     swapped ? QStringList{"before"} : QStringList({"before", "after"}));
            QCOMPARE(testengine::leftovers(data()), QStringList());
            QCOMPARE(sql::engine().databases(), QStringList{"D01"});
            if (!swapped) {
                restore(); // and the next restore works
                QCOMPARE(operatorsOf("D01"), QStringList{"before"});
            }
        }
    }

    // An interrupted creation or import never blocks its code: the next attempt makes the book.
    void aCreationStoppedAtAnyStepLeavesTheCodeFree_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::newRow("template") << programFile(book::EmptyBookTemplate);
        QTest::newRow("import of an embedded book") << "embedded";
    }
    void aCreationStoppedAtAnyStepLeavesTheCodeFree()
    {
        QFETCH(QString, backup);
        if (backup == "embedded") {
            // A book of another computer's embedded engine.
            sql::EmbeddedEngine other(path("other"));
            book::restoreBackup(other, programFile(book::SampleBookTemplate), "D09", {}, false);
            backup = path("other.bak");
            other.backup("D09", backup);
        }
        const auto create = [&] {
            book::restoreBackup(sql::engine(), backup, "D02", path("books"), false);
        };
        const QStringList steps = stepsOf(create);
        QVERIFY(steps.contains("built"));
        sql::engine().drop("D02");
        for (const QString &step : steps) {
            interruptAt(step, create);
            const bool made = sql::engine().exists("D02"); // the start's first task recovers
            QCOMPARE(testengine::leftovers(data(), {path("books")}), QStringList());
            if (made) {
                QVERIFY2(step == steps.last(), qPrintable(step)); // only once it had its name
                QVERIFY(sql::engine().databases().contains("D02"));
                sql::engine().drop("D02");
            }
            create();
            QCOMPARE(sql::engine().databases(), QStringList{"D02"});
            sql::engine().drop("D02");
        }
    }

    // A deletion stopped half-way leaves the code free for a new book.
    void aDeletionStoppedAtAnyStepLeavesTheCodeFree()
    {
        const QString empty = programFile(book::EmptyBookTemplate);
        const auto make = [&] {
            book::restoreBackup(sql::engine(), empty, "D03", path("books"), false);
        };
        make();
        addOperator("D03", 1, "old");
        const QStringList steps = stepsOf([] { sql::engine().drop("D03"); });
        for (const QString &step : steps) {
            make();
            addOperator("D03", 1, "old");
            interruptAt(step, [] { sql::engine().drop("D03"); });
            QVERIFY(!sql::engine().exists("D03"));
            make();
            QCOMPARE(operatorsOf("D03"), QStringList());
            sql::engine().drop("D03");
        }
        QCOMPARE(testengine::leftovers(data(), {path("books")}), QStringList());
    }

    // Work names are no names a user can give: a book whose code looks like one stays alone.
    void workNamesAreNoBookNames()
    {
        QVERIFY(!sql::isValidDatabaseName(sql::workName("D01", "new")));
        QString base;
        QVERIFY(sql::isWorkName("D01$old", &base));
        QCOMPARE(base, QString("D01"));
        QVERIFY(!sql::isWorkName("D01_restoring"));
        const QString file = bookWithBackup("D01");
        book::restoreBackup(sql::engine(), programFile(book::EmptyBookTemplate), "D01_restoring",
                            {}, false);
        addOperator("D01_restoring", 1, "other book");
        book::restoreBackup(sql::engine(), file, "D01", {}, true);
        QCOMPARE(operatorsOf("D01_restoring"), QStringList{"other book"});
        QCOMPARE(sql::engine().databases(), QStringList({"D01", "D01_restoring"}));
    }

    // A file that is no backup of a book is refused before the book is touched.
    void aBackupOfNoBookLeavesTheBookAlone()
    {
        bookWithBackup("D01");
        book::restoreBackup(sql::engine(), programFile(book::SystemTemplate), book::SystemDatabase,
                            {}, false);
        sql::engine().backup(book::SystemDatabase, path("system.bak"));
        sql::engine().create("Dforeign");
        {
            sql::ScopedConnection foreign("Dforeign");
            sql::exec(foreign.db(), "CREATE TABLE Other (x INTEGER)");
        }
        sql::engine().backup("Dforeign", path("foreign.bak"));
        sql::engine().create("Dempty");
        sql::engine().backup("Dempty", path("empty.bak"));
        const QStringList expected{"before", "after"};
        for (const char *name : {"system.bak", "foreign.bak", "empty.bak"}) {
            try {
                book::restoreBackup(sql::engine(), path(name), "D01", {}, true);
                QFAIL(name);
            } catch (const sql::Error &e) {
                const QString message = e.message();
                QVERIFY2(message.contains(QDir::toNativeSeparators(path(name))) &&
                             (message.contains("不是本系统的备份文件") ||
                              message.contains("不是套帐的备份")),
                         qPrintable(message));
            }
            QCOMPARE(operatorsOf("D01"), expected);
        }
        // A book's backup is no system database either.
        QVERIFY_THROWS_EXCEPTION(sql::Error, book::restoreBackup(sql::engine(), path("D01.bak"),
                                                                 book::SystemDatabase, {}, true));
        QCOMPARE(testengine::leftovers(data()), QStringList());
    }

    // A backup of another book is refused: the two books' backups never mix.
    void aBackupOfAnotherBookIsRefused()
    {
        bookWithBackup("D01");
        const QString other = bookWithBackup("D02");
        QVERIFY_THROWS_EXCEPTION(sql::Error,
                                 book::restoreBackup(sql::engine(), other, "D01", {}, true));
        QCOMPARE(operatorsOf("D01"), QStringList({"before", "after"}));
        // A book imported from a backup of D02 is a book of its own.
        book::restoreBackup(sql::engine(), other, "D03", {}, false);
        QVERIFY_THROWS_EXCEPTION(sql::Error,
                                 book::restoreBackup(sql::engine(), other, "D03", {}, true));
        // A backup an older build made carries no identity, and is taken.
        {
            sql::ScopedConnection d02("D02");
            sql::exec(d02.db(), "DELETE FROM TBook_Identity");
        }
        addOperator("D02", 3, "d02");
        sql::engine().backup("D02", path("old.bak"));
        book::restoreBackup(sql::engine(), path("old.bak"), "D01", {}, true);
        QCOMPARE(operatorsOf("D01"), QStringList({"before", "after", "d02"}));
    }

    // A backup damaged in the middle (its size intact) is refused before anything is touched.
    void aDamagedBackupIsRefused()
    {
        sql::EmbeddedEngine embedded(path("embedded"));
        book::restoreBackup(embedded, programFile(book::SampleBookTemplate), "D01", {}, false);
        const QString file = path("damaged.bak");
        embedded.backup("D01", file);
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        const QByteArray head = damaged.read(100);
        const int pageSize = (quint8(head.at(16)) << 8) | quint8(head.at(17));
        const qint64 size = damaged.size();
        QVERIFY(size > 8 * pageSize);
        damaged.seek(4 * pageSize);
        damaged.write(QByteArray(pageSize, '\x5a'));
        damaged.close();
        QCOMPARE(QFile(file).size(), size);

        const auto refused = [&](sql::Engine &engine, const QString &database, bool replace) {
            try {
                book::restoreBackup(engine, file, database, path("books"), replace);
                QFAIL("a damaged backup was restored");
            } catch (const sql::Error &e) {
                QVERIFY2(e.message().contains("已损坏"), qPrintable(e.message()));
            }
        };
        if (!testengine::onServer()) {
            refused(embedded, "D01", true);
            sql::ScopedConnection d01("D01", embedded);
            QCOMPARE(sql::scalar(d01.db(), "SELECT COUNT(*) FROM T001_UserInfo").toInt(), 3);
            QCOMPARE(sql::scalar(d01.db(), "PRAGMA integrity_check").toString(), QString("ok"));
        }
        refused(sql::engine(), "D05", false);
        QVERIFY(!sql::engine().exists("D05"));
        QCOMPARE(testengine::leftovers(data(), {path("books")}), QStringList());
    }

    // A restore ends the sessions of the program's login; those of other logins (the server's
    // own maintenance, an administrator) it may not end: it waits for them to leave, and when
    // they stay it gives up and leaves the book as it was.
    void aRestoreWaitsForSessionsItMayNotEnd()
    {
        if (!testengine::onServer()) {
            QSKIP("sessions of other logins are the server's");
        }
        const QString file = bookWithBackup("D01");
        auto &server = dynamic_cast<sql::PostgresEngine &>(sql::engine());
        const QByteArray info = QString("host=%1 port=%2 dbname=D01 user=%3")
                                    .arg(server.server().host)
                                    .arg(server.server().port)
                                    .arg(server.server().admin)
                                    .toUtf8();
        PGconn *admin = PQconnectdb(info.constData());
        QCOMPARE(PQstatus(admin), CONNECTION_OK);
        testengine::OtherProgram colleague(data(), "D01");

        server.setSessionWaitMs(300);
        try {
            book::restoreBackup(server, file, "D01", {}, true);
            QFAIL("restored under a session it may not end");
        } catch (const sql::Error &e) {
            QCOMPARE(e.kind(), sql::Error::Kind::InUse);
            QVERIFY2(e.message().startsWith("数据库正在被其他用户使用"), qPrintable(e.message()));
        }
        QCOMPARE(operatorsOf("D01"), QStringList({"before", "after"}));
        QCOMPARE(testengine::leftovers(data()), QStringList());

        // The administrator leaves while the restore waits.
        server.setSessionWaitMs(30000);
        std::thread leaving([admin] {
            QThread::msleep(1500);
            PQfinish(admin);
        });
        book::restoreBackup(server, file, "D01", {}, true);
        leaving.join();
        QCOMPARE(operatorsOf("D01"), QStringList{"before"});
        QVERIFY(!colleague.works()); // the program's own sessions were ended
    }

    // The embedded engine's data folder may move, and its catalog may be lost: every book is
    // found again from its file.
    void theCatalogFollowsItsBooks()
    {
        if (testengine::onServer()) {
            QSKIP("the embedded engine's catalog");
        }
        const QString empty = programFile(book::EmptyBookTemplate);
        book::restoreBackup(sql::engine(), programFile(book::SystemTemplate), book::SystemDatabase,
                            {}, false);
        book::restoreBackup(sql::engine(), empty, "D01", {}, false);
        book::restoreBackup(sql::engine(), empty, "D02", path("books/"), false);
        {
            book::SystemConnection cordel;
            sql::exec(cordel.db(), "INSERT INTO T0009 (T1, T2, t3) VALUES ('D02', '二', ?)",
                      {path("books/")});
        }
        // Files of the folder are kept relative to it; an older build kept them absolute.
        sql::setEngine(nullptr);
        {
            sql::ScopedConnection catalog(sql::SqliteFile{QDir(data()).filePath("catalog.sqlite")});
            QCOMPARE(sql::scalar(catalog.db(), "SELECT file FROM catalog WHERE name = 'D01'"),
                     QVariant("D01.db"));
            QCOMPARE(sql::scalar(catalog.db(), "SELECT file FROM catalog WHERE name = 'D02'"),
                     QVariant(path("books/D02.db")));
            sql::exec(catalog.db(), "UPDATE catalog SET file = ? WHERE name = 'cordel'",
                      {QDir(data()).filePath("cordel.db")});
        }
        QVERIFY(QDir().rename(data(), path("moved")));
        sql::setEngine(std::make_unique<sql::EmbeddedEngine>(path("moved")));
        QCOMPARE(sql::engine().databases(), QStringList({"cordel", "D01", "D02"}));
        QCOMPARE(operatorsOf("D01"), QStringList());
        {
            book::SystemConnection cordel;
        }

        // Lost: made again from the folder's files, and from the list for the books elsewhere.
        sql::setEngine(nullptr);
        QVERIFY(QFile::remove(path("moved/catalog.sqlite")));
        sql::setEngine(std::make_unique<sql::EmbeddedEngine>(path("moved")));
        QCOMPARE(sql::engine().databases(), QStringList({"cordel", "D01"}));
        {
            book::SystemConnection cordel;
        }
        QCOMPARE(sql::engine().databases(), QStringList({"cordel", "D01", "D02"}));
        QCOMPARE(operatorsOf("D02"), QStringList());
    }

    // The books and their backups hold the firm's data: no other user of the computer reads
    // them.
    void booksAndBackupsAreClosedToOthers()
    {
        const auto mode = [](const QString &file) {
            struct stat st
            {
            };
            return ::stat(QFile::encodeName(file).constData(), &st) == 0
                       ? QString::number(st.st_mode & 0777, 8)
                       : QString("missing");
        };
        const QString fileMode = "600";
        const QString folderMode = "700";

        bookWithBackup("D01");
        QCOMPARE(mode(path("D01.bak")), fileMode);
        book::restoreBackup(sql::engine(), programFile(book::EmptyBookTemplate), "D02",
                            path("new/books"), false);
        if (testengine::onServer()) {
            return; // the server keeps its files itself
        }
        sql::ScopedConnection open("D01"); // its journal files exist while it is open
        QStringList files{data() + "/catalog.sqlite", data() + "/D01.db", data() + "/D01.db-wal",
                          data() + "/D01.db-shm", path("new/books/D02.db")};
        for (const QString &file : std::as_const(files)) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QVERIFY2(mode(file) == fileMode, qPrintable(file + " " + mode(file)));
        }
        for (const QString &folder : {data(), path("new"), path("new/books")}) {
            QVERIFY2(mode(folder) == folderMode, qPrintable(folder + " " + mode(folder)));
        }
    }
};

NORLO_TEST(TestEngineTasks)
#include "tst_enginetasks.moc"
