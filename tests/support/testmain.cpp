#include "support/testmain.h"

#include "platform/dates.h"
#include "platform/keyrouting.h"
#include "platform/messages.h"
#include "support/testengine.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
struct Entry
{
    const char *name;
    testreg::Factory factory;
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
} // namespace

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

int testreg::add(const char *name, Factory factory, bool namedOnly)
{
    registry().push_back({name, factory, namedOnly});
    return int(registry().size());
}

// Usage: <exe> [ClassName] [Qt Test options...]. Without a class name every class runs; CTest runs
// each class as a test of its own (cmake/Norlo.cmake).
int main(int argc, char **argv)
{
    // A server run takes the server of its slot when several were started (cmake/Norlo.cmake).
    const QByteArray slot = "NORLO_TEST_PG_" + qgetenv("NORLO_TEST_PG_SLOT");
    if (!qEnvironmentVariableIsEmpty("NORLO_TEST_PG_SLOT") &&
        !qEnvironmentVariableIsEmpty(slot.constData())) {
        qputenv("NORLO_TEST_PG", qgetenv(slot.constData()));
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
        std::unique_ptr<QObject> test(e.factory());
        msg::seam::reset();
        runningClass = e.name;
        leftOvers = 0;
        const int failed = QTest::qExec(test.get(), args);
        msg::seam::closeScope();
        if (failed != 0 || leftOvers != 0) {
            ++failedClasses;
        }
        ++ran;
    }
    return failedClasses == 0 && ran > 0 ? 0 : 1;
}
