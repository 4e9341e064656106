/*
 * Writes rows with sql::writeAll inside an sql::Transaction, reads them back through readBack and
 * compares them as text. init makes the table Test_Bulk in an empty book for each test, and
 * cleanup lets the database go. Rows that do not fit must raise sql::Error and leave the table
 * empty.
 */
#include "support/testmain.h"

#include "platform/sql/bulk.h"
#include "support/bookfixture.h"

#include <QTest>

#include <memory>

// A table's worth of rows written through each engine's own interface (the server's COPY text)
// and read back as they went in: texts that COPY escapes, an empty text for a null one, numbers
// exactly, and nothing written where a row does not fit.
class TestBulkRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    // Rows come back ordered by Bulk_Int, whatever order they were stored in, so the tests number
    // their rows upwards. A null text or date becomes "<null>" to stay apart from an empty text,
    // and 17 significant digits tell any two doubles apart: 0.1 + 0.2 reads 0.30000000000000004,
    // not 0.3.
    QList<QStringList> readBack()
    {
        QList<QStringList> rows;
        sql::readEach(
            db, "SELECT Bulk_Text, Bulk_Int, Bulk_Real, Bulk_Date FROM Test_Bulk ORDER BY Bulk_Int",
            {}, [&rows](const sql::BulkRow &row) {
                rows.append({row.isNull(0) ? "<null>" : row.toString(0),
                             QString::number(row.toInt(1)),
                             QString::number(row.toDouble(2), 'g', 17),
                             row.isNull(3) ? "<null>" : row.toString(3)});
            });
        return rows;
    }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        sql::runScript(db, "CREATE TABLE Test_Bulk (Bulk_Text TEXT, Bulk_Int BIGINT NOT NULL, "
                           "Bulk_Real DOUBLE PRECISION, Bulk_Date {date})");
    }
    void cleanup()
    {
        // The test's own handle is dropped first, so that it does not outlive the fixture that
        // opened the database.
        db = QSqlDatabase();
        f.reset();
    }

    void rowsComeBackAsTheyWentIn()
    {
        sql::Transaction rows(db);
        sql::writeAll(db, "Test_Bulk", {"Bulk_Text", "Bulk_Int", "Bulk_Real", "Bulk_Date"},
                      {{"tab\there", 1, 0.1 + 0.2, QDate(2024, 3, 10)},
                       {"line\nbreak\r\\N back\\slash", 2, -1234567.891, QVariant()},
                       {QString(), 3, 1e-7, QDate(2024, 12, 31)},
                       {"甲乙 丙", 4, 0.0, QVariant()},
                       {QVariant(), 9007199254740993LL, 5.0, QVariant()}});
        rows.commit();
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through one would
        // give ...992.
        const QList<QStringList> expected = {
            {"tab\there", "1", "0.30000000000000004", "2024-03-10"},
            {"line\nbreak\r\\N back\\slash", "2", "-1234567.8910000001", "<null>"},
            {"", "3", "9.9999999999999995e-08", "2024-12-31"},
            {"甲乙 丙", "4", "0", "<null>"},
            {"<null>", "9007199254740993", "5", "<null>"}};
        QCOMPARE(readBack(), expected);
    }

    void aRowThatDoesNotFitWritesNone()
    {
        // The first list has a row one value short, the second a null for the NOT NULL column.
        // Each begins with a good row, which must not stay behind either.
        for (const QList<QVariantList> &rows : {QList<QVariantList>{{"a", 1}, {"b"}},
                                                QList<QVariantList>{{"a", 1}, {"b", QVariant()}}}) {
            sql::Transaction transaction(db); // left without a commit: rolled back
            QVERIFY_THROWS_EXCEPTION(
                sql::Error, sql::writeAll(db, "Test_Bulk", {"Bulk_Text", "Bulk_Int"}, rows));
        }
        QCOMPARE(readBack(), QList<QStringList>());
    }
};

NORLO_TEST(TestBulkRows)
#include "tst_bulkrows.moc"
