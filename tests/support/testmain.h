#pragma once

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QtTest>

// A test main for widget tests: settings and data folders in test mode (never
// the user's), the program's own names so QSettings finds the same store as
// the program, and the C locale so number texts do not depend on the machine.
#define KORVAN_TEST_MAIN(TestClass)                                       \
    int main(int argc, char** argv)                                       \
    {                                                                     \
        QStandardPaths::setTestModeEnabled(true);                         \
        QLocale::setDefault(QLocale::c());                                \
        QApplication app(argc, argv);                                     \
        QApplication::setApplicationName(QStringLiteral("Korvan"));      \
        QApplication::setOrganizationName(QStringLiteral("Korvan"));     \
        TestClass tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                        \
        return QTest::qExec(&tc, argc, argv);                             \
    }
