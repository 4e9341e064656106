// Registry of the Qt Test classes of one test executable: each tst_*.cpp ends with
// NORLO_TEST(ClassName), at the start of a line, which also registers the class with CTest.
#pragma once

#include <QObject>

namespace testreg {
using Factory = QObject *(*)();
int add(const char *name, Factory factory);
} // namespace testreg

#define NORLO_TEST(Class)                                                                          \
    static const int Class##_registered =                                                          \
        testreg::add(#Class, []() -> QObject * { return new Class; });
