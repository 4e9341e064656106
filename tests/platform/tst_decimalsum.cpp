/*
 * Feeds lists of values to an exact decimal sum, then compares both the number it returns and its
 * text under a pattern. The rows cover decimals that doubles cannot hold, halves, cancelling
 * amounts and values that are no numbers.
 */
#include "support/testmain.h"

#include "platform/decimalsum.h"

#include <QTest>
#include <QVariant>

// Totals of many rows kept as exact decimals.
class TestDecimalSum : public QObject
{
    Q_OBJECT

private slots:
    void sums_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown"); // with ##0.00
        QVariantList tenths;
        for (int i = 0; i < 10; ++i) {
            tenths.append(0.1);
        }
        // Added as doubles, ten tenths make 0.9999999999999999.
        QTest::newRow("ten tenths") << tenths << 1.0 << "1.00";
        // The three add up to 0.015, which shows as 0.02. Rounded to cents row by row they would
        // give 0.03.
        QTest::newRow("halves of a cent, not rounded per row")
            << QVariantList{0.005, 0.005, 0.005} << 0.015 << "0.02";
        // 1/128 ends on a 5 in the seventh place: it counts as 0.007813, up.
        QTest::newRow("a sixth place exactly halfway")
            << QVariantList{0.0078125, 0.0078125, -0.0078125} << 0.007813 << "0.01";
        QTest::newRow("signs and large amounts")
            << QVariantList{12345678901.25, -0.75, -12345678900.5} << 0.0 << "0.00";
        // The text "2.5" counts as a number beside the integer 1, giving 3.5.
        QTest::newRow("null and words count as nothing")
            << QVariantList{QVariant(), QStringLiteral("abc"), QStringLiteral("2.5"), 1} << 3.5
            << "3.50";
        QTest::newRow("none") << QVariantList{} << 0.0 << "0.00";
    }

    void sums()
    {
        QFETCH(QVariantList, values);
        QFETCH(double, total);
        QFETCH(QString, shown);
        DecimalSum sum;
        for (const QVariant &v : values) {
            sum.add(v);
        }
        // Qt compares doubles with a relative tolerance, which leaves no room at 0: the cancelling
        // amounts must come out as exactly zero.
        QCOMPARE(sum.value(), total);
        QCOMPARE(sum.format(u"##0.00"), shown);
    }
};

NORLO_TEST(TestDecimalSum)
#include "tst_decimalsum.moc"
