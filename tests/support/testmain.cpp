#include "support/testmain.h"

#include "platform/dates.h"
#include "platform/keyrouting.h"
#include "platform/messages.h"
#include "support/testengine.h"

#include <QApplication>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {
struct Entry
{
    const char *name;
    testreg::Factory factory;
    const QMetaObject *meta;
    bool namedOnly;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

// The class running and how many of its test functions left an answer or a dialog callback
// unused: a check that sits in a callback no dialog called never ran, so its test fails.
const char *runningClass = "";
int leftOvers = 0;

void reportLeftOver(const QString &scope, const QStringList &left)
{
    ++leftOvers;
    for (const QString &what : left) {
        std::printf("FAIL!  : %s::%s left unused: %s\n", runningClass, qPrintable(scope),
                    qPrintable(what));
    }
    std::fflush(stdout);
}

// A dialog that found no callback queued was rejected for the test, which may have meant
// another answer and checks nothing of what it showed: the running test fails.
void reportUnanswered(const QString &what)
{
    if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        return;
    }
    ++leftOvers;
    std::printf("FAIL!  : %s %s\n", runningClass, qPrintable(what));
    std::fflush(stdout);
}

// The test functions of a class as QtTest finds them: its private slots without arguments,
// but the fixtures and the data functions.
QStringList testFunctions(const QMetaObject *meta)
{
    static const QStringList fixtures = {
        QStringLiteral("initTestCase"), QStringLiteral("initTestCase_data"),
        QStringLiteral("cleanupTestCase"), QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList names;
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private &&
            method.parameterCount() == 0 && !fixtures.contains(name) &&
            !name.endsWith(QLatin1String("_data")) && !names.contains(name)) {
            names.append(name);
        }
    }
    return names;
}

// Whether the arguments choose QtTest's output themselves (-o, or a format option): then the
// test main adds no log of its own.
bool choosesItsOutput(const QStringList &args)
{
    static const QStringList options = {
        QStringLiteral("-o"),        QStringLiteral("-txt"),      QStringLiteral("-csv"),
        QStringLiteral("-xml"),      QStringLiteral("-lightxml"), QStringLiteral("-junitxml"),
        QStringLiteral("-xunitxml"), QStringLiteral("-teamcity"), QStringLiteral("-tap")};
    for (const QString &arg : args) {
        if (options.contains(arg)) {
            return true;
        }
    }
    return false;
}

// What a run's text log says: the functions that came to an end (passed, failed, skipped)
// and the one QtTest caught an exception from.
struct RunLog
{
    QStringList ended;
    QString threw;
};

RunLog readRunLog(const QString &file, const char *className)
{
    RunLog log;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return log;
    }
    const QRegularExpression result(
        QStringLiteral("^(PASS|FAIL!|SKIP|XFAIL|XPASS|BPASS|BFAIL|BXPASS|BXFAIL)\\s*:\\s*%1::(\\w+)"
                       "\\(")
            .arg(QRegularExpression::escape(QLatin1String(className))));
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine());
        const QRegularExpressionMatch m = result.match(line);
        if (!m.hasMatch()) {
            continue;
        }
        log.ended.append(m.captured(2));
        if (line.contains(QLatin1String("Caught unhandled exception"))) {
            log.threw = m.captured(2);
        }
    }
    return log;
}

// Runs one class. QtTest ends a class's run at an exception from a test function (after
// failing the function) and throws it on: the class is run again, anew, with the functions
// that had not run, so that the exception fails that function alone. One from initTestCase
// or cleanupTestCase ends the class. True when the class passed.
bool runClass(const Entry &e, const QStringList &args)
{
    const QStringList functions = testFunctions(e.meta);
    QStringList options;
    QStringList remaining; // the functions the arguments name (with their data tags), else all
    for (const QString &arg : args.mid(1)) {
        if (!arg.startsWith(u'-') && functions.contains(arg.section(u':', 0, 0))) {
            remaining.append(arg);
        } else {
            options.append(arg);
        }
    }
    const bool named = !remaining.isEmpty();
    if (!named) {
        remaining = functions;
    }
    const bool ownLog = !choosesItsOutput(options);
    QTemporaryDir logFolder;
    const QString logFile = logFolder.filePath(QStringLiteral("run.txt"));
    bool passed = true;
    bool first = true;
    for (;;) {
        std::unique_ptr<QObject> test(e.factory());
        msg::seam::reset();
        runningClass = e.name;
        leftOvers = 0;
        QStringList run = QStringList{args.first()} + options;
        if (named || !first) {
            run += remaining;
        }
        if (ownLog) {
            run += {QStringLiteral("-o"), logFile + QStringLiteral(",txt"), QStringLiteral("-o"),
                    QStringLiteral("-,txt")};
        }
        first = false;
        QString what;
        try {
            const int failed = QTest::qExec(test.get(), run);
            msg::seam::closeScope();
            return passed && failed == 0 && leftOvers == 0;
        } catch (const std::exception &ex) {
            what = QString::fromUtf8(ex.what());
        } catch (...) {
            what = QStringLiteral("(not a std::exception)");
        }
        passed = false;
        msg::seam::reset(); // what the function queued dies with it
        const RunLog log = ownLog ? readRunLog(logFile, e.name) : RunLog{};
        std::printf("FAIL!  : %s::%s() threw: %s\n", e.name,
                    log.threw.isEmpty() ? "?" : qPrintable(log.threw), qPrintable(what));
        if (log.threw.isEmpty() || !functions.contains(log.threw)) {
            std::printf("FAIL!  : %s: its other functions did not run\n", e.name);
            std::fflush(stdout);
            return false;
        }
        remaining.removeIf(
            [&log](const QString &name) { return log.ended.contains(name.section(u':', 0, 0)); });
        if (remaining.isEmpty()) {
            std::fflush(stdout);
            return false;
        }
        std::printf("%s runs again for its functions that did not run: %s\n", e.name,
                    qPrintable(remaining.join(QLatin1String(", "))));
        std::fflush(stdout);
    }
}

} // namespace

int testwait::factor()
{
    bool ok = false;
    const int f = qEnvironmentVariableIntValue("NORLO_TEST_WAIT_FACTOR", &ok);
    return ok && f > 0 ? std::min(f, 100) : 1;
}

int testwait::ms(int idleMs)
{
    return idleMs * factor();
}

void testreg::watchTheSeam()
{
    msg::seam::setScope(
        [] {
            QString scope = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1String("()");
            if (const char *tag = QTest::currentDataTag()) {
                scope += QLatin1Char('(') + QString::fromUtf8(tag) + QLatin1Char(')');
            }
            return scope;
        },
        reportLeftOver);
    msg::seam::setUnanswered(reportUnanswered);
}

int testreg::add(const char *name, Factory factory, const QMetaObject *meta, bool namedOnly)
{
    registry().push_back({name, factory, meta, namedOnly});
    return int(registry().size());
}

// Usage: <exe> [ClassName] [Qt Test options...]. Without a class name every class runs; CTest runs
// each class as a test of its own (cmake/Norlo.cmake).
int main(int argc, char **argv)
{
    // A server run takes the server CTest handed it when several were started
    // (cmake/Norlo.cmake): "id:<n>,slots:1" names NORLO_TEST_PG_<n>, and NORLO_TEST_PG_SLOT
    // keeps <n> for a test that reads that server's folder.
    static const QRegularExpression handed(QStringLiteral("^id:([0-9]+),"));
    const QRegularExpressionMatch id =
        handed.match(qEnvironmentVariable("CTEST_RESOURCE_GROUP_0_PG_SERVER"));
    const QByteArray server = "NORLO_TEST_PG_" + id.captured(1).toLatin1();
    if (id.hasMatch() && !qEnvironmentVariableIsEmpty(server.constData())) {
        qputenv("NORLO_TEST_PG_SLOT", id.captured(1).toLatin1());
        qputenv("NORLO_TEST_PG", qgetenv(server.constData()));
    }
    // QtTest's watchdog ends a test function at five minutes: on a busy machine that is a wait
    // like any other, so it follows the factor, short of CTest's twenty minutes a class
    // (cmake/Norlo.cmake), so that a function that hangs is still named. A bound the test's
    // own registration sets stays.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        qputenv("QTEST_FUNCTION_TIMEOUT",
                QByteArray::number(std::min(testwait::ms(5 * 60 * 1000), 19 * 60 * 1000)));
    }
    QApplication app(argc, argv);
    if (testengine::missingServer()) {
        qInfo("NORLO_TEST_ENGINE=pg without NORLO_TEST_PG: no server to run on, skipped");
        return 77;
    }
    QStandardPaths::setTestModeEnabled(true);
    // The keyboard's rules, as the program has them.
    takeTypedDates();
    keys::routeReleasesToTheirPress();
    msg::seam::enable();
    testreg::watchTheSeam();

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        only = args.takeAt(1);
    }
    int failedClasses = 0;
    int ran = 0;
    for (const Entry &e : registry()) {
        if (only.isEmpty() ? e.namedOnly : only != QLatin1String(e.name)) {
            continue;
        }
        if (!runClass(e, args)) {
            ++failedClasses;
        }
        ++ran;
    }
    if (ran == 0) {
        // A name mistyped (or a class of another executable): say what there is.
        std::printf("%s has no test class %s. Its classes:\n", qPrintable(args.first()),
                    qPrintable(only));
        for (const Entry &e : registry()) {
            std::printf("  %s%s\n", e.name, e.namedOnly ? "  (an example, run by name only)" : "");
        }
        std::fflush(stdout);
    }
    return failedClasses == 0 && ran > 0 ? 0 : 1;
}
