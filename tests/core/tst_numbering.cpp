#include "support/testmain.h"

#include "core/company.h"
#include "core/displaytext.h"
#include "core/numbering.h"
#include "support/bookfixture.h"

#include <QPoint>
#include <QTest>

#include <atomic>
#include <memory>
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

    void nextIdFollowsTheLargestId()
    {
        QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(1));
        for (int id : {1, 2, 7}) {
            sql::exec(db, "INSERT INTO TFile_Bak (Bak_ID) VALUES (?)", {id});
        }
        QCOMPARE(nextId("TFile_Bak", "Bak_ID"), qint64(8));
        QCOMPARE(nextId("tfile_bak", "bak_id"), qint64(8));
        QVERIFY_THROWS_EXCEPTION(sql::Error, nextId("TFile_Bak; DROP TABLE TFile_Bak", "Bak_ID"));
        QVERIFY_THROWS_EXCEPTION(sql::Error, nextId("TNo_Such", "Bak_ID"));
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

    void twoConnectionsSavingAtOnceNeverShareAnIdOrNumber()
    {
        constexpr int Saves = 60;
        std::atomic<int> failures{0};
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
        QCOMPARE(sql::scalar(db, "SELECT MAX(TestA_No) FROM T002_TestA").toString(),
                 QString("RN-202401050120"));
    }
};

NORLO_TEST(TestNumbering)
#include "tst_numbering.moc"
