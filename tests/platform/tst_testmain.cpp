#include "support/testmain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

// A class whose second function throws, run by TestTestMain only.
class ExampleOfAThrowingFunction : public QObject
{
    Q_OBJECT
private slots:
    void passesFirst() { QVERIFY(true); }
    void throwsOnTheWay() { throw std::runtime_error("the book is gone"); }
    void passesAfterwards() { QVERIFY(true); }
};

// A class whose set-up throws, so that none of its functions can run.
class ExampleOfAThrowingSetUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { throw std::runtime_error("no server"); }
    void neverRuns() { QFAIL("ran without its set-up"); }
};

// What a wait of 5 s comes to in a test.
class ExampleOfTheWaitFactor : public QObject
{
    Q_OBJECT
private slots:
    void saysIt()
    {
        qInfo("5 s waited as %d ms, a function stopped after %s ms", testwait::ms(5000),
              qgetenv("QTEST_FUNCTION_TIMEOUT").constData());
    }
};

namespace {

struct Run
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
};

// This executable run as ctest runs it, for one class.
Run runClass(const QString &testClass, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {testClass});
    Run run;
    if (process.waitForFinished(testwait::ms(60000))) {
        run.status = process.exitStatus();
        run.code = process.exitCode();
    }
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

Run runClass(const QString &testClass)
{
    return runClass(testClass, QProcessEnvironment::systemEnvironment());
}

} // namespace

// The test main as the suite meets it: an exception fails the function that threw and no
// other, a class name it does not have gets the list of those it has, and the waits follow
// the factor the suite sets.
class TestTestMain : public QObject
{
    Q_OBJECT
private slots:
    // The functions before and after the one that threw run once each and pass; the class
    // fails, naming the function and what it threw, and the process ends normally.
    void anExceptionFailsItsFunctionOnly()
    {
        const Run run = runClass(QStringLiteral("ExampleOfAThrowingFunction"));
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        const QString &out = run.output;
        QCOMPARE(out.count(QStringLiteral("PASS   : ExampleOfAThrowingFunction::passesFirst()")),
                 1);
        QVERIFY2(out.contains(QStringLiteral("FAIL!  : ExampleOfAThrowingFunction::"
                                             "throwsOnTheWay() Caught unhandled exception")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral(
                     "FAIL!  : ExampleOfAThrowingFunction::throwsOnTheWay() threw: the book is "
                     "gone")),
                 qPrintable(out));
        QCOMPARE(
            out.count(QStringLiteral("PASS   : ExampleOfAThrowingFunction::passesAfterwards()")),
            1);
    }

    // A set-up that throws fails the class: none of its functions runs.
    void anExceptionInTheSetUpFailsTheClass()
    {
        const Run run = runClass(QStringLiteral("ExampleOfAThrowingSetUp"));
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.output.contains(QStringLiteral(
                     "FAIL!  : ExampleOfAThrowingSetUp: its other functions did not run")),
                 qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("neverRuns")), qPrintable(run.output));
    }

    // A class it does not have: it says so and lists the classes it has.
    void anUnknownClassGetsTheClassesThereAre()
    {
        const Run run = runClass(QStringLiteral("NoSuchClass"));
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        for (const QString &line :
             {QStringLiteral("has no test class NoSuchClass. Its classes:"),
              QStringLiteral("\n  TestTestMain\n"),
              QStringLiteral("\n  ExampleOfAThrowingFunction  (an example, run by name only)\n")}) {
            QVERIFY2(run.output.contains(line), qPrintable(run.output));
        }
    }

    void theWaitsFollowTheFactor_data()
    {
        QTest::addColumn<QString>("factor");
        QTest::addColumn<int>("waited");
        QTest::addColumn<int>("watchdog");
        QTest::newRow("set") << "3" << 15000 << 900000;
        QTest::newRow("unset") << QString() << 5000 << 300000;
        QTest::newRow("zero") << "0" << 5000 << 300000;
        QTest::newRow("not a number") << "x" << 5000 << 300000;
        // The watchdog stays short of CTest's twenty minutes a class.
        QTest::newRow("large") << "10" << 50000 << 1140000;
    }

    // The waits and QtTest's watchdog on a function.
    void theWaitsFollowTheFactor()
    {
        QFETCH(QString, factor);
        QFETCH(int, waited);
        QFETCH(int, watchdog);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("NORLO_TEST_WAIT_FACTOR"));
        environment.remove(QStringLiteral("QTEST_FUNCTION_TIMEOUT"));
        if (!factor.isNull()) {
            environment.insert(QStringLiteral("NORLO_TEST_WAIT_FACTOR"), factor);
        }
        const Run run = runClass(QStringLiteral("ExampleOfTheWaitFactor"), environment);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.output.contains(QStringLiteral("5 s waited as %1 ms, a function stopped "
                                                    "after %2 ms")
                                         .arg(waited)
                                         .arg(watchdog)),
                 qPrintable(run.output));
    }
};

NORLO_TEST(TestTestMain)
NORLO_TEST_NAMED_ONLY(ExampleOfAThrowingFunction)
NORLO_TEST_NAMED_ONLY(ExampleOfAThrowingSetUp)
NORLO_TEST_NAMED_ONLY(ExampleOfTheWaitFactor)
#include "tst_testmain.moc"
