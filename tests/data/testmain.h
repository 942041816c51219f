#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>

// A test main for the window-less data tests: C locale so number texts do
// not depend on the machine, and test-mode paths so no user file is touched.
#define KORVAN_DATA_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QLocale::setDefault(QLocale::c());                                                                             \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QCoreApplication app(argc, argv);                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
