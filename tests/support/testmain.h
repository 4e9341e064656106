// Registry of the Qt Test classes of one test executable: each tst_*.cpp ends with
// NORLO_TEST(ClassName), at the start of a line, which also registers the class with CTest.
// Every test file includes this first: it also makes QtTest's waits follow the machine (below).
#pragma once

#include <QObject>
#include <QTest>

namespace testreg {
using Factory = QObject *(*)();
int add(const char *name, Factory factory, const QMetaObject *meta, bool namedOnly = false);
// Makes the running test function the scope of the message seam's queued answers and dialog
// callbacks, and fails the class when one is left unused (the test main does it at the start).
void watchTheSeam();
} // namespace testreg

namespace testwait {
// How many times its idle-machine time a test waits for what the machine does at its own pace
// (a list read on, a fill, a process, a window coming up): NORLO_TEST_WAIT_FACTOR, which
// scripts/test sets for the suite, run beside other work; 1 when unset (at most 100). A wait ends
// as soon as its condition holds, so a larger factor costs a passing test nothing. QtTest's
// watchdog on a test function (five minutes) follows it too.
int factor();
// `idleMs` times the factor.
int ms(int idleMs);
} // namespace testwait

// QtTest's waits without a timeout of their own (5 s) follow the factor too.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, testwait::ms(5000))
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, testwait::ms(5000))
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, testwait::ms(5000))

#define NORLO_TEST(Class)                                                                          \
    static const int Class##_registered = testreg::add(                                            \
        #Class, []() -> QObject * { return new Class; }, &Class::staticMetaObject);

// A class that runs only when named on the command line: a test's example of a failing class.
#define NORLO_TEST_NAMED_ONLY(Class)                                                               \
    static const int Class##_registered = testreg::add(                                            \
        #Class, []() -> QObject * { return new Class; }, &Class::staticMetaObject, true);

// A class that needs a real X display (the window system's own painting): CTest runs it on a
// virtual display of its own (tests/support/ondisplay).
#define NORLO_TEST_ON_DISPLAY(Class) NORLO_TEST(Class)
