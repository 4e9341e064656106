// Registry of the Qt Test classes of one test executable: each tst_*.cpp ends with
// NORLO_TEST(ClassName), at the start of a line, which also registers the class with CTest.
#pragma once

#include <QObject>

namespace testreg {
using Factory = QObject *(*)();
int add(const char *name, Factory factory, bool namedOnly = false);
// Makes the running test function the scope of the message seam's queued answers and dialog
// callbacks, and fails the class when one is left unused (the test main does it at the start).
void watchTheSeam();
} // namespace testreg

#define NORLO_TEST(Class)                                                                          \
    static const int Class##_registered =                                                          \
        testreg::add(#Class, []() -> QObject * { return new Class; });

// A class that runs only when named on the command line: a test's example of a failing class.
#define NORLO_TEST_NAMED_ONLY(Class)                                                               \
    static const int Class##_registered = testreg::add(                                            \
        #Class, []() -> QObject * { return new Class; }, true);

// A class that needs a real X display (the window system's own painting): CTest runs it on a
// virtual display of its own (tests/support/ondisplay).
#define NORLO_TEST_ON_DISPLAY(Class) NORLO_TEST(Class)
