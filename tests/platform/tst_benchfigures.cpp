#include "support/testmain.h"

#include "bench/benchfigures.h"

#include <QTest>

#include <cstdlib>

// Bench cases as a bench runs them: this program again, in a process of its own, by name.
class ExampleBenchCasePasses : public QObject
{
    Q_OBJECT
private slots:
    void reports() { benchfigures::put("case_ms", 12.5); }
};

class ExampleBenchCaseFails : public QObject
{
    Q_OBJECT
private slots:
    void reportsThenFails()
    {
        benchfigures::put("case_ms", 12.5);
        QFAIL("the case's work failed");
    }
};

class ExampleBenchCaseCrashes : public QObject
{
    Q_OBJECT
private slots:
    void reportsThenCrashes()
    {
        benchfigures::put("case_ms", 12.5);
        std::abort();
    }
};

class TestBenchFigures : public QObject
{
    Q_OBJECT
private slots:
    // A case that fails or crashes shows "failed" beside its goal, never a figure of 0, and the
    // bench exits with 1; so does a case that did not report a figure asked of it.
    void aFailedCaseFailsTheBench()
    {
        using namespace benchfigures;
        failedCases().clear();
        const Figures passed = runCase({"ExampleBenchCasePasses"});
        QVERIFY(!passed.failed());
        QCOMPARE(number(passed.value("case_ms"), "ms"), QString("12.5 ms"));
        const Row row{"a case",  "1", "embedded", number(passed.value("case_ms"), "ms"),
                      "< 50 ms", "-"};
        QCOMPARE(printTable({row}), 0);

        const Figures failed = runCase({"ExampleBenchCaseFails"});
        const Figures crashed = runCase({"ExampleBenchCaseCrashes"});
        QVERIFY(failed.failed());
        QVERIFY(crashed.failed());
        QCOMPARE(number(failed.value("case_ms"), "ms"), QString("failed"));
        QCOMPARE(number(crashed.value("case_ms"), "ms"), QString("failed"));
        QCOMPARE(failedCases(), QStringList({"ExampleBenchCaseFails", "ExampleBenchCaseCrashes"}));
        QCOMPARE(printTable({row}), 1);

        failedCases().clear();
        QCOMPARE(number(passed.value("other_ms"), "ms"), QString("failed"));
        QCOMPARE(failedCases(), QStringList({"ExampleBenchCasePasses"}));
        QCOMPARE(printTable({row}), 1);
        failedCases().clear();
    }
};

NORLO_TEST(TestBenchFigures)
NORLO_TEST_NAMED_ONLY(ExampleBenchCasePasses)
NORLO_TEST_NAMED_ONLY(ExampleBenchCaseFails)
NORLO_TEST_NAMED_ONLY(ExampleBenchCaseCrashes)
#include "tst_benchfigures.moc"
