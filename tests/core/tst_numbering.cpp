#include "support/testmain.h"

#include "book/stock/ledgerpost.h"
#include "core/company.h"
#include "core/displaytext.h"
#include "core/numbering.h"
#include "core/stock/otherdocuments.h"
#include "support/bookfixture.h"

#include <QPoint>
#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TestNumbering : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    void addNumbers(const QStringList &numbers)
    {
        for (const QString &no : numbers) {
            sql::exec(db, "INSERT INTO T002_TestA (TestA_ID, TestA_No) VALUES (?, ?)",
                      {nextId("T002_TestA", "TestA_ID"), no});
        }
    }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        // A document table as the document subsystems make them.
        sql::runScript(db, "CREATE TABLE T002_TestA (TestA_ID INTEGER NOT NULL PRIMARY KEY, "
                           "TestA_No {ci_text} NOT NULL UNIQUE)");
    }
    void cleanup()
    {
        db = QSqlDatabase();
        f.reset();
    }

    // One past the largest id the table was ever given or holds: an id freed by a delete is
    // not given again, whatever wrote the rows; an id taken in a transaction undone was never
    // stored, and is given again.
    void nextIdIsNeverGivenTwice()
    {
        QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(1));
        for (int id : {1, 2, 7}) {
            sql::exec(db, "INSERT INTO TFile_Bak (Bak_ID) VALUES (?)", {id});
        }
        QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(8));
        sql::exec(db, "INSERT INTO TFile_Bak (Bak_ID) VALUES (8)");
        sql::exec(db, "DELETE FROM TFile_Bak WHERE Bak_ID >= 7");
        QCOMPARE(nextId("tfile_bak", "bak_id"), qint64(9));
        {
            sql::Transaction undone(db);
            QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(10));
        }
        // A run of ids, and a run of none, which takes nothing.
        QCOMPARE(nextIds(db, "TFile_Bak", "Bak_ID", 3), qint64(10));
        QCOMPARE(nextIds(db, "TFile_Bak", "Bak_ID", 0), qint64(13));
        const NextIds both = nextIds(db, "T002_TestA", "TestA_ID", "TFile_Bak", "Bak_ID", 2, 1);
        QCOMPARE(both.header, qint64(1));
        QCOMPARE(both.line, qint64(13));
        QCOMPARE(nextId("T002_TestA", "TestA_ID"), qint64(2));
        QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(15));
        QVERIFY_THROWS_EXCEPTION(sql::Error, nextId("TFile_Bak; DROP TABLE TFile_Bak", "Bak_ID"));
        QVERIFY_THROWS_EXCEPTION(sql::Error, nextId("TNo_Such", "Bak_ID"));
    }

    // The other issues and entries that the unpacking, the split and the assembly write take
    // their ids past the marks too: the last ones deleted, the next written take none of theirs.
    void otherDocumentsTakeIdsPastTheMarks()
    {
        const stock::OtherDocumentTables &issue =
            stock::otherDocumentTables(QLatin1String(stock::OtherIssue));
        const auto write = [&](const QStringList &numbers) {
            QList<stock::OtherDocument> documents;
            for (const QString &number : numbers) {
                stock::OtherDocument d;
                d.kind = QLatin1String(stock::OtherIssue);
                d.number = number;
                d.date = QDate(2024, 3, 8);
                d.storeId = 1;
                d.lines = {{"G", 1, 0, 0, 3, 3, {}}, {"G", 2, 0, 0, 3, 6, {}}};
                documents.append(d);
            }
            sql::Transaction transaction(db);
            stock::writeOtherDocuments(db, documents);
            transaction.commit();
        };
        const auto largest = [&](const QString &column, const QString &table) {
            return sql::scalar(db, QString("SELECT MAX(%1) FROM %2").arg(column, table))
                .toLongLong();
        };
        write({"BOX-1", "BOX-2"});
        const qint64 header = largest(issue.id, issue.header);
        const qint64 line = largest(issue.lineId, issue.lines);
        sql::exec(db, QString("DELETE FROM %1 WHERE %2 = 'BOX-2'").arg(issue.header, issue.number));
        sql::exec(db,
                  QString("DELETE FROM %1 WHERE %2 = 'BOX-2'").arg(issue.lines, issue.lineNumber));
        write({"BOX-2"});
        QCOMPARE(largest(issue.id, issue.header), header + 1);
        QCOMPARE(largest(issue.lineId, issue.lines), line + 2);
        QCOMPARE(sql::scalar(db, QString("SELECT MIN(%1) FROM %2 WHERE %3 = 'BOX-2'")
                                     .arg(issue.lineId, issue.lines, issue.lineNumber))
                     .toLongLong(),
                 line + 1);
    }

    void documentNumbers_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList() << "P" << 4 << "P0001";
        QTest::newRow("after 0012") << QStringList{"P0003", "P0012"} << "P" << 4 << "P0013";
        QTest::newRow("past 9999") << QStringList{"P9999"} << "P" << 4 << "P10000";
        // Serial 10000 sorts below 9999 as text; the numeric maximum goes on.
        QTest::newRow("after 10000") << QStringList{"P9999", "P10000"} << "P" << 4 << "P10001";
        QTest::newRow("other prefixes")
            << QStringList{"Q0099", "RN-202401040007", "RN-202401050003"} << "RN-20240105" << 4
            << "RN-202401050004";
        QTest::newRow("prefix without case") << QStringList{"p0005"} << "P" << 4 << "P0006";
        QTest::newRow("wildcards are plain text")
            << QStringList{"AB1-0050", "A_1-0002"} << "A_1-" << 4 << "A_1-0003";
        QTest::newRow("serial with no number") << QStringList{"PX"} << "P" << 4 << "P0001";
        QTest::newRow("empty prefix") << QStringList() << "" << 30 << QString(29, '0') + "1";
    }

    void documentNumbers()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, prefix);
        QFETCH(int, digits);
        QFETCH(QString, next);
        addNumbers(stored);
        QCOMPARE(nextDocumentNo("T002_TestA", "TestA_No", prefix, digits), next);
    }

    // Past serial 9999 text order no longer tells the largest number: the saves go on from the
    // numeric largest, a deleted last number is taken again, and a save undone leaves no gap.
    void numbersPastTheDigitsGoOnAcrossSaves()
    {
        addNumbers({"P9998", "P9999"});
        const auto save = [&] {
            sql::Transaction transaction(db);
            const QString no = nextDocumentNo("T002_TestA", "TestA_No", "P", 4);
            addNumbers({no});
            transaction.commit();
            return no;
        };
        QCOMPARE(save(), QString("P10000"));
        QCOMPARE(save(), QString("P10001"));
        QCOMPARE(save(), QString("P10002"));
        sql::exec(db, "DELETE FROM T002_TestA WHERE TestA_No = 'P10002'");
        QCOMPARE(save(), QString("P10002"));
        {
            sql::Transaction undone(db);
            QCOMPARE(nextDocumentNo("T002_TestA", "TestA_No", "P", 4), QString("P10003"));
        }
        QCOMPARE(nextDocumentNo("T002_TestA", "TestA_No", "P", 4), QString("P10003"));
        QCOMPARE(save(), QString("P10003"));
        // Another day, and the first day's numbers brought in without their saves.
        addNumbers({"Q9999", "Q10000", "Q10001"});
        QCOMPARE(nextDocumentNo("T002_TestA", "TestA_No", "Q", 4), QString("Q10002"));
        addNumbers({"R0001", "R0007"});
        QCOMPARE(nextDocumentNo("T002_TestA", "TestA_No", "R", 4), QString("R0008"));
    }

    void anEmptyPrefixNumbersAnIdColumn()
    {
        for (int id : {1, 2, 7}) {
            sql::exec(db, "INSERT INTO TFile_Bak (Bak_ID) VALUES (?)", {id});
        }
        const QString no = nextDocumentNo("TFile_Bak", "Bak_ID", "", 30);
        QCOMPARE(no, QString(29, '0') + "8");
        QCOMPARE(no.toLongLong(), 8);
    }

    void nullsAndBlanksGiveTheDefault_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "-";
        QTest::newRow("null text") << QVariant(QString()) << "-";
        QTest::newRow("blanks") << QVariant("   ") << "-";
        QTest::newRow("untrimmed") << QVariant("  a ") << "  a ";
        QTest::newRow("number") << QVariant(0) << "0";
        QTest::newRow("no text form") << QVariant(QPoint(1, 2)) << "-";
    }

    void nullsAndBlanksGiveTheDefault()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(nullToText(value, "-"), text);
    }

    void companyDetailsComeFromTheProfileRow()
    {
        session().companyCnName = "kept";
        loadCompanyInfo();
        QCOMPARE(session().companyCnName, QString("kept"));
        sql::exec(db, "INSERT INTO T001_Company (Company_ID, Company_CN_Name, Company_Tel) "
                      "VALUES ('1', ' 甲公司 ', '020-1')");
        // The profile is the book's one row: a second one is refused.
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(db,
                      "INSERT INTO T001_Company (Company_ID, Company_CN_Name) VALUES ('2', '乙')"));
        loadCompanyInfo();
        QCOMPARE(session().companyCnName, QString(" 甲公司 "));
        QCOMPARE(session().companyTel, QString("020-1"));
        QCOMPARE(session().companyFax, QString());
    }

    // Two operators saving at once, each deleting a record it just saved: no id or number is
    // given to both, and no id of a deleted record is given again.
    void twoConnectionsSavingAtOnceNeverShareAnIdOrNumber()
    {
        constexpr int Saves = 60;
        std::atomic<int> failures{0};
        std::mutex takenLock;
        QList<qint64> taken;
        auto operatorSaving = [&] {
            try {
                sql::ScopedConnection conn("Dempty");
                for (int i = 0; i < Saves; ++i) {
                    sql::Transaction save(conn.db());
                    const QString no =
                        nextDocumentNo(conn.db(), "T002_TestA", "TestA_No", "RN-20240105", 4);
                    const qint64 id = nextId(conn.db(), "T002_TestA", "TestA_ID");
                    sql::exec(conn.db(),
                              "INSERT INTO T002_TestA (TestA_ID, TestA_No) VALUES (?, ?)",
                              {id, no});
                    sql::exec(conn.db(), "INSERT INTO TFile_Bak (Bak_ID) VALUES (?)",
                              {nextId(conn.db(), "TFile_Bak", "Bak_ID")});
                    save.commit();
                    // The last backup record deleted: its id is not given again.
                    const qint64 gone = nextId(conn.db(), "TFile_Bak", "Bak_ID");
                    sql::exec(conn.db(), "INSERT INTO TFile_Bak (Bak_ID) VALUES (?)", {gone});
                    sql::exec(conn.db(), "DELETE FROM TFile_Bak WHERE Bak_ID = ?", {gone});
                    const std::lock_guard lock(takenLock);
                    taken.append(gone);
                }
            } catch (const sql::Error &e) {
                qWarning() << e.message();
                ++failures;
            }
        };
        std::thread first(operatorSaving), second(operatorSaving);
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(sql::scalar(db, "SELECT COUNT(DISTINCT TestA_No) FROM T002_TestA").toInt(),
                 2 * Saves);
        QCOMPARE(sql::scalar(db, "SELECT COUNT(DISTINCT Bak_ID) FROM TFile_Bak").toInt(),
                 2 * Saves);
        // No id of a record deleted was given to another, and none twice: the ids run on.
        QCOMPARE(taken.size(), 2 * Saves);
        QSqlQuery kept = sql::exec(db, "SELECT Bak_ID FROM TFile_Bak");
        while (kept.next()) {
            QVERIFY(!taken.contains(kept.value(0).toLongLong()));
        }
        QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(4 * Saves + 1));
        QCOMPARE(sql::scalar(db, "SELECT MAX(TestA_No) FROM T002_TestA").toString(),
                 QString("RN-202401050120"));
    }
};

NORLO_TEST(TestNumbering)
#include "tst_numbering.moc"
