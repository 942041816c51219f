#pragma once

// main() for a test program that needs no window: a fixed C locale and
// Qt's test-mode standard paths, so a test never reads or writes the user's
// own settings or files.
#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>

#define KORVAN_GUILESS_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QLocale::setDefault(QLocale::c());                                                         \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QCoreApplication app(argc, argv);                                                          \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
