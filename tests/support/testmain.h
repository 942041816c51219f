#pragma once

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// A test main for widget tests: settings and data folders in test mode under
// a home folder of the test's own (so no user file is touched and test
// programs running side by side never share a settings file or database),
// the program's own names so QSettings and the database find the same store
// as the program, and the C locale so number texts do not depend on the machine.
#define KORVAN_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir home;                                                                                            \
        if (!home.isValid())                                                                                           \
            return 1;                                                                                                  \
        qputenv("HOME", home.path().toLocal8Bit());                                                                    \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        QLocale::setDefault(QLocale::c());                                                                             \
        QApplication app(argc, argv);                                                                                  \
        QApplication::setApplicationName(QStringLiteral("Korvan"));                                                    \
        QApplication::setOrganizationName(QStringLiteral("Korvan"));                                                   \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
