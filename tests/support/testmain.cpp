#include "support/testmain.h"

#include "platform/messages.h"
#include "support/testengine.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <vector>

namespace {
struct Entry
{
    const char *name;
    testreg::Factory factory;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

int testreg::add(const char *name, Factory factory)
{
    registry().push_back({name, factory});
    return int(registry().size());
}

// Usage: <exe> [ClassName] [Qt Test options...]. Without a class name every class runs; CTest runs
// each class as a test of its own (cmake/Norlo.cmake).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (testengine::missingServer()) {
        qInfo("NORLO_TEST_ENGINE=pg without NORLO_TEST_PG: no server to run on, skipped");
        return 77;
    }
    QStandardPaths::setTestModeEnabled(true);
    msg::seam::enable();

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith('-')) {
        only = args.takeAt(1);
    }
    int failedClasses = 0;
    int ran = 0;
    for (const Entry &e : registry()) {
        if (!only.isEmpty() && only != QLatin1String(e.name)) {
            continue;
        }
        std::unique_ptr<QObject> test(e.factory());
        msg::seam::reset();
        if (QTest::qExec(test.get(), args) != 0) {
            ++failedClasses;
        }
        ++ran;
    }
    return failedClasses == 0 && ran > 0 ? 0 : 1;
}
